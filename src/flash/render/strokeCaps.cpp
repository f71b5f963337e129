#include "flash/render/strokeCaps.h"

#include <QPainterPathStroker>

#include <cmath>

namespace vedaris::flash::render {

namespace {

// Twice the signed area of the polygon through a path's points, subpaths closed:
// its sign is the path's turning sense (control points stand in for curves).
double signedArea(const QPainterPath &path)
{
    double sum = 0;
    QPointF first, prev;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p(e.x, e.y);
        if (e.isMoveTo()) {
            sum += prev.x() * first.y() - first.x() * prev.y();
            first = p;
        } else {
            sum += prev.x() * p.y() - p.x() * prev.y();
        }
        prev = p;
    }
    return sum + prev.x() * first.y() - first.x() * prev.y();
}

// What a cap adds beyond a flat end at `at`, `outward` pointing away from the
// stroke: a half disc (round) or a half-width box (square); it meets the flat end
// along the end line without overlapping it.
QPainterPath capBeyond(QPointF at, QPointF outward, double half, Qt::PenCapStyle cap)
{
    QPainterPath shape;
    const double len = std::hypot(outward.x(), outward.y());
    if (cap == Qt::FlatCap || !(len > 0)) return shape;
    const QPointF u = outward / len * half, n(-u.y(), u.x());
    shape.moveTo(at + n);
    if (cap == Qt::RoundCap) {
        constexpr double k = 0.5522847498;  // two cubic quarter circles
        shape.cubicTo(at + n + u * k, at + u + n * k, at + u);
        shape.cubicTo(at + u - n * k, at - n + u * k, at - n);
    } else {
        shape.lineTo(at + n + u);
        shape.lineTo(at - n + u);
        shape.lineTo(at - n);
    }
    shape.closeSubpath();
    return shape;
}

}  // namespace

QPainterPath strokeWithCaps(const QPainterPath &path, double width, const QPen &pen, Qt::PenCapStyle start,
                            Qt::PenCapStyle end)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(pen.joinStyle());
    stroker.setMiterLimit(pen.miterLimit());
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    const int count = path.elementCount();
    for (int first = 0; first < count;) {
        int last = first + 1;
        while (last < count && !path.elementAt(last).isMoveTo()) ++last;
        // [first, last) is one subpath, stroked alone so that its outline is one loop.
        QPainterPath sub;
        const QPointF p0 = path.elementAt(first), pn = path.elementAt(last - 1);
        sub.moveTo(p0);
        for (int i = first + 1; i < last; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isCurveTo() && i + 2 < last) {
                sub.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
                i += 2;
            } else {
                sub.lineTo(e);
            }
        }
        const QPainterPath outline = stroker.createStroke(sub);
        out.addPath(outline);
        if (last - first > 1 && pn != p0) {  // open: it has ends
            // Directions at the ends: towards the nearest point that differs (a
            // curve's control point gives its tangent).
            QPointF into = p0, from = pn;
            for (int i = first + 1; i < last && into == p0; ++i) into = path.elementAt(i);
            for (int i = last - 2; i >= first && from == pn; --i) from = path.elementAt(i);
            // Each cap turns the way the outline does: where they meet, the winding
            // rule sees one area, with no seam and nothing drawn twice.
            const bool sense = signedArea(outline) > 0;
            for (QPainterPath cap : {capBeyond(p0, p0 - into, width / 2, start), capBeyond(pn, pn - from, width / 2, end)}) {
                if (cap.isEmpty()) continue;
                if ((signedArea(cap) > 0) != sense) cap = cap.toReversed();
                out.addPath(cap);
            }
        }
        first = last;
    }
    return out;
}

}  // namespace vedaris::flash::render
