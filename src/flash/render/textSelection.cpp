// What the player drew over a focused text field and a focused button: the selection as its
// text inverted on black, the caret as a one-pixel bar in the text's colour, and the yellow
// rectangle around what Tab reached.

#include "flash/render/renderPrivate.h"
#include "flash/render/textLayout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vedaris::flash::render {

using namespace swf;

namespace {

// A rectangle of field space drawn whole device pixels wide and high, without anti-aliasing,
// so that the caret and the highlight's edges are crisp at any position.
QRectF snapped(const QPainter &p, const QRectF &r, double minWidth)
{
    const QRectF d = p.transform().mapRect(r);
    const double left = std::round(d.left()), top = std::round(d.top());
    const double right = std::max(std::round(d.right()), left + minWidth);
    return QRectF(QPointF(left, top), QPointF(right, std::max(std::round(d.bottom()), top + 1)));
}

// The colour of the character before the boundary (else the one after it) on the line.
RGBA colorAt(const LaidOutLine &line, int index, RGBA fallback)
{
    const LaidOutRun *found = nullptr;
    for (const LaidOutRun &run : line.runs) {
        if (run.start < 0) continue;
        if (!found || run.start < index) found = &run;
    }
    return found ? found->format.color : fallback;
}

}  // namespace

void Renderer::Private::drawFieldSelection(QPainter &p, const RenderNode &node, const FieldLayout &layout,
                                           QPointF offset, const QRectF &box, const ColorTransform &cx)
{
    const int from = std::min(node.selectionBegin, node.selectionEnd), to = std::max(node.selectionBegin, node.selectionEnd);
    const int alpha = cx.apply(RGBA{0, 0, 0, 255}).a;
    if (from < to) {
        // Device rectangles of the selection on every line in view, filled black, then the
        // text drawn again inside them in inverted colours.
        QPainterPath highlight;
        for (const LaidOutLine &line : layout.lines) {
            const double top = line.baseline - line.ascent + offset.y(), bottom = line.baseline + line.descent + offset.y();
            if (top > box.bottom()) break;
            if (bottom < box.top()) continue;
            const int lo = std::max(from, line.begin), hi = std::min(to, line.end);
            if (lo >= hi) continue;
            const double x0 = xOfIndex(line, lo) + offset.x(), x1 = xOfIndex(line, hi) + offset.x();
            highlight.addRect(snapped(p, QRectF(QPointF(x0, top), QPointF(x1, bottom)), 1));
        }
        if (!highlight.isEmpty()) {
            p.save();
            const QTransform fieldSpace = p.transform();
            p.resetTransform();
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillPath(highlight, QColor(0, 0, 0, alpha));
            p.setClipPath(highlight, Qt::IntersectClip);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setTransform(fieldSpace);
            drawFieldLines(p, layout, offset, box, [&](RGBA c) {
                const RGBA shown = cx.apply(c);
                return QColor(255 - shown.r, 255 - shown.g, 255 - shown.b, shown.a);
            });
            p.restore();
        }
    }
    if (!node.caretVisible) return;
    const int k = lineOfIndex(layout, node.caret);
    if (k < 0) return;
    const LaidOutLine &line = layout.lines[size_t(k)];
    const double x = xOfIndex(line, node.caret) + offset.x();
    const QRectF bar(QPointF(x, line.baseline - line.ascent + offset.y()), QPointF(x, line.baseline + line.descent + offset.y()));
    const RGBA fallback = node.field ? node.field->textColor : node.hasTextColorOverride ? node.textColorOverride : RGBA{0, 0, 0, 255};
    const QRectF device = snapped(p, bar, 1);
    p.save();
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(device, toQColor(cx.apply(colorAt(line, node.caret, fallback))));
    p.restore();
}

void Renderer::Private::drawFocusRect(QPainter &p, const QRectF &rect, const QTransform &stage)
{
    // Two device pixels of yellow just inside the object's bounds.
    const QRectF d = stage.mapRect(rect);
    const QRectF outer(QPointF(std::round(d.left()), std::round(d.top())), QPointF(std::round(d.right()), std::round(d.bottom())));
    if (outer.width() < 1 || outer.height() < 1) return;
    p.save();
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath frame;
    frame.addRect(outer);
    frame.addRect(outer.adjusted(2, 2, -2, -2));
    frame.setFillRule(Qt::OddEvenFill);
    p.fillPath(frame, QColor(255, 255, 0));
    p.restore();
}

}  // namespace vedaris::flash::render
