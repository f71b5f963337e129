// Shapes, styles, morph shapes and the conversion of edge records into fillable paths.

#include "flash/swf/swfDecoders.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vedaris::flash::swf {
namespace detail {

// One 5-bit prefix gives the width of all four signed fields, stored as x pair, then y pair. The
// closing align drops the padding bits so that the next structure starts on a byte boundary.
Rect readRect(BitReader &r)
{
    r.align();
    const int n = int(r.ub(5));
    Rect rect;
    rect.xMin = r.sb(n);
    rect.xMax = r.sb(n);
    rect.yMin = r.sb(n);
    rect.yMax = r.sb(n);
    r.align();
    return rect;
}

// The a/d and b/c pairs are optional, each behind its own flag and with its own bit width; a
// missing pair keeps Matrix's defaults. The translation has no flag and is read every time.
Matrix readMatrix(BitReader &r)
{
    r.align();
    Matrix m;
    if (r.flag()) {
        const int n = int(r.ub(5));
        m.a = r.fb(n);
        m.d = r.fb(n);
    }
    if (r.flag()) {
        const int n = int(r.ub(5));
        m.b = r.fb(n);
        m.c = r.fb(n);
    }
    const int n = int(r.ub(5));
    m.tx = r.sb(n);
    m.ty = r.sb(n);
    r.align();
    return m;
}

// The add flag precedes the multiply flag, yet the multipliers are stored first, so the two blocks
// must stay in this order. Multipliers are 8.8 fixed point: a raw 128 becomes 0.5.
ColorTransform readColorTransform(BitReader &r, bool withAlpha)
{
    r.align();
    ColorTransform c;
    const bool hasAdd = r.flag();
    const bool hasMult = r.flag();
    const int n = int(r.ub(4));
    if (hasMult) {
        c.rMult = r.sb(n) / 256.0;
        c.gMult = r.sb(n) / 256.0;
        c.bMult = r.sb(n) / 256.0;
        if (withAlpha) c.aMult = r.sb(n) / 256.0;
    }
    if (hasAdd) {
        c.rAdd = r.sb(n);
        c.gAdd = r.sb(n);
        c.bAdd = r.sb(n);
        if (withAlpha) c.aAdd = r.sb(n);
    }
    r.align();
    return c;
}

RGBA readRGB(BitReader &r)
{
    RGBA c;
    c.r = r.u8();
    c.g = r.u8();
    c.b = r.u8();
    return c;
}

RGBA readRGBA(BitReader &r)
{
    RGBA c = readRGB(r);
    c.a = r.u8();
    return c;
}

// Spread, interpolation and record count share one byte (2 + 2 + 4 bits), so there are at most 15
// records. `alpha` has to match the file's layout, as it decides whether a record takes four or
// five bytes.
static void readGradient(BitReader &r, bool alpha, Gradient &g)
{
    // Codes beyond the known modes fall back to the highest one: a spread of 3 becomes 2.
    g.spread = SpreadMode(std::min<uint32_t>(r.ub(2), 2));
    g.interpolation = InterpolationMode(std::min<uint32_t>(r.ub(2), 1));
    const int n = int(r.ub(4));
    for (int i = 0; i < n && !r.failed(); ++i) {
        GradientRecord rec;
        rec.ratio = r.u8();
        rec.color = alpha ? readRGBA(r) : readRGB(r);
        g.records.push_back(rec);
    }
}

// An unknown type returns false because its length is unknown too, so nothing behind it could be
// located. Colours carry an alpha byte from shape version 3 on.
bool readFillStyle(BitReader &r, int shapeVersion, FillStyle &f)
{
    const bool alpha = shapeVersion >= 3;
    const uint8_t type = r.u8();
    switch (type) {
    case 0x00:
        f.type = FillType::Solid;
        f.color = alpha ? readRGBA(r) : readRGB(r);
        break;
    case 0x10:
    case 0x12:
    case 0x13:
        f.type = FillType(type);
        f.matrix = readMatrix(r);
        readGradient(r, alpha, f.gradient);
        // Only the focal type stores this value, and it comes after the gradient records.
        if (type == 0x13) f.gradient.focalPoint = std::clamp(r.fixed8(), -1.0, 1.0);
        break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        f.type = FillType(type);
        f.bitmapId = r.u16();
        f.matrix = readMatrix(r);
        break;
    default:
        return false;
    }
    return !r.failed();
}

// The byte 0xFF announces a 16-bit count from version 2 on, while in version 1 it simply means 255
// styles. In version 2 the bytes FF 2C 01 give 300. Morph shapes pass 2 to get the extended form.
static uint32_t readStyleCount(BitReader &r, int shapeVersion)
{
    uint32_t n = r.u8();
    if (n == 0xFF && shapeVersion >= 2) n = r.u16();
    return n;
}

// Up to version 3 a line is just a width and a colour. Version 4 puts caps, join and flags into
// two bytes between them, and may replace the colour with a whole fill style.
static bool readLineStyle(BitReader &r, int shapeVersion, LineStyle &l)
{
    l.width = r.u16();
    if (shapeVersion < 4) {
        l.color = shapeVersion >= 3 ? readRGBA(r) : readRGB(r);
        return !r.failed();
    }
    l.startCap = CapStyle(std::min<uint32_t>(r.ub(2), 2));
    l.join = JoinStyle(std::min<uint32_t>(r.ub(2), 2));
    l.hasFill = r.flag();
    l.noHScale = r.flag();
    l.noVScale = r.flag();
    l.pixelHinting = r.flag();
    // Unused bits, read so that the flags behind them line up.
    r.ub(5);
    l.noClose = r.flag();
    l.endCap = CapStyle(std::min<uint32_t>(r.ub(2), 2));
    // Present in the stream only for miter joins; reading it for another join would shift
    // everything after it. A raw 768 means a limit of 3.0.
    if (l.join == JoinStyle::Miter) l.miterLimit = r.u16() / 256.0;
    if (l.hasFill) {
        if (!readFillStyle(r, shapeVersion, l.fill)) return false;
        // Lets code that looks only at `color` draw a solid fill correctly; with a gradient or
        // bitmap fill `color` keeps its default.
        if (l.fill.type == FillType::Solid) l.color = l.fill.color;
    } else {
        l.color = readRGBA(r);
    }
    return !r.failed();
}

// Appends to both vectors. On failure they keep the styles read so far, and the reader stands
// somewhere inside the arrays, so the caller has to give up on the tag.
bool readStyleArrays(BitReader &r, int shapeVersion, std::vector<FillStyle> &fills,
                     std::vector<LineStyle> &lines)
{
    const uint32_t nf = readStyleCount(r, shapeVersion);
    // Has to come before reserve: a 16-bit count can claim 65535 styles when only a few bytes are
    // left.
    if (nf > uint32_t(r.remaining())) return false;  // each style takes at least one byte
    fills.reserve(fills.size() + nf);
    for (uint32_t i = 0; i < nf; ++i) {
        FillStyle f;
        if (!readFillStyle(r, shapeVersion, f)) return false;
        fills.push_back(std::move(f));
    }
    const uint32_t nl = readStyleCount(r, shapeVersion);
    if (nl > uint32_t(r.remaining())) return false;
    lines.reserve(lines.size() + nl);
    for (uint32_t i = 0; i < nl; ++i) {
        LineStyle l;
        if (!readLineStyle(r, shapeVersion, l)) return false;
        lines.push_back(std::move(l));
    }
    return !r.failed();
}

// Turns the bit-packed stream into records with absolute coordinates by adding each edge's deltas
// to `pen`. Returns false on a read error, a bad style array or too many records; `out` then holds
// the records decoded up to that point.
bool readShapeRecords(BitReader &r, int shapeVersion, int maxRecords, std::vector<ShapeRecord> &out)
{
    r.align();
    int fillBits = int(r.ub(4));
    int lineBits = int(r.ub(4));
    Point pen;
    while (!r.failed()) {
        // Tested before the next record is read, the end marker included, so a shape passes only
        // with fewer than maxRecords records.
        if (int(out.size()) >= maxRecords) return false;
        ShapeRecord rec;
        if (!r.flag()) {
            const uint32_t flags = r.ub(5);
            if (flags == 0) break;  // EndShapeRecord
            rec.type = ShapeRecord::StyleChange;
            rec.hasNewStyles = flags & 0x10;
            rec.hasLine = flags & 0x08;
            rec.hasFill1 = flags & 0x04;
            rec.hasFill0 = flags & 0x02;
            rec.hasMove = flags & 0x01;
            if (rec.hasMove) {
                const int n = int(r.ub(5));
                rec.to.x = r.sb(n);
                rec.to.y = r.sb(n);
                // A move is measured from the shape's origin, not from the previous point, so it
                // replaces the pen instead of being added to it.
                pen = rec.to;
            } else {
                rec.to = pen;
            }
            // The indices use the old bit widths even if this same record brings new styles; the
            // widths read below apply from the next record on. They stay 1-based here, with 0 for
            // no style.
            if (rec.hasFill0) rec.fill0 = r.ub(fillBits);
            if (rec.hasFill1) rec.fill1 = r.ub(fillBits);
            if (rec.hasLine) rec.line = r.ub(lineBits);
            if (rec.hasNewStyles) {
                if (!readStyleArrays(r, shapeVersion, rec.newFillStyles, rec.newLineStyles))
                    return false;
                fillBits = int(r.ub(4));
                lineBits = int(r.ub(4));
            }
        } else if (r.flag()) {
            rec.type = ShapeRecord::StraightEdge;
            // The stored width is two less than the real one: 0 means 2 bits, 15 means 17.
            const int n = int(r.ub(4)) + 2;
            int32_t dx = 0, dy = 0;
            // The first flag marks a line with both deltas. Without it, a second flag tells a
            // vertical line (dy only) from a horizontal one (dx only).
            if (r.flag()) {
                dx = r.sb(n);
                dy = r.sb(n);
            } else if (r.flag()) {
                dy = r.sb(n);
            } else {
                dx = r.sb(n);
            }
            pen.x += dx;
            pen.y += dy;
            rec.to = pen;
        } else {
            rec.type = ShapeRecord::CurvedEdge;
            const int n = int(r.ub(4)) + 2;
            // The control point is relative to the pen, the end point to the control point. From
            // (100, 100), the deltas (20, 0) and (0, 20) give control (120, 100) and end (120,
            // 120).
            const int32_t cx = r.sb(n), cy = r.sb(n), ax = r.sb(n), ay = r.sb(n);
            rec.control = {pen.x + cx, pen.y + cy};
            pen = {rec.control.x + ax, rec.control.y + ay};
            rec.to = pen;
        }
        out.push_back(std::move(rec));
    }
    r.align();
    return !r.failed();
}

// Leaves `s` with both the raw records and the paths built from them. Path style indices refer to
// the style arrays as they are after buildShapePaths has appended the NewStyles groups.
bool decodeShape(BitReader &r, uint16_t code, const DecodeContext &ctx, uint16_t &id, Shape &s)
{
    s.version = code == tag::DefineShape ? 1 : code == tag::DefineShape2 ? 2 : code == tag::DefineShape3 ? 3 : 4;
    id = r.u16();
    s.bounds = readRect(r);
    if (s.version == 4) {
        s.edgeBounds = readRect(r);
        // Skips the upper five bits of the flag byte; the three flags fill the rest of it.
        r.ub(5);
        s.usesFillWindingRule = r.flag();
        s.usesNonScalingStrokes = r.flag();
        s.usesScalingStrokes = r.flag();
    } else {
        s.edgeBounds = s.bounds;
    }
    if (!readStyleArrays(r, s.version, s.fillStyles, s.lineStyles)) return false;
    if (!readShapeRecords(r, s.version, recordAllowance(ctx), s.records)) return false;
    spendRecords(ctx, s.records.size());
    buildShapePaths(s.records, s.fillStyles, s.lineStyles, s.paths);
    return true;
}

// ---------------------------------------------------------------- morph shapes

static bool readMorphFillStyle(BitReader &r, MorphFillStyle &f)
{
    // Morph colours have alpha in both versions, so no version argument is needed. Every value
    // that can change is stored as a start and end pair.
    const uint8_t type = r.u8();
    f.type = FillType(type);
    switch (type) {
    case 0x00:
        f.startColor = readRGBA(r);
        f.endColor = readRGBA(r);
        break;
    case 0x10:
    case 0x12:
    case 0x13: {
        f.startMatrix = readMatrix(r);
        f.endMatrix = readMatrix(r);
        // Same packing as in readGradient, taken apart by hand: 0x53 means spread 1, interpolation
        // 1 and three records.
        const uint8_t head = r.u8();
        f.spread = SpreadMode(std::min(head >> 6, 2));
        f.interpolation = InterpolationMode(std::min((head >> 4) & 3, 1));
        const int n = head & 0x0F;
        // Start and end records alternate in the stream. Pushing them in pairs keeps both vectors
        // equally long, and morphFill matches them by index.
        for (int i = 0; i < n && !r.failed(); ++i) {
            GradientRecord s, e;
            s.ratio = r.u8();
            s.color = readRGBA(r);
            e.ratio = r.u8();
            e.color = readRGBA(r);
            f.startGradient.push_back(s);
            f.endGradient.push_back(e);
        }
        if (type == 0x13) {
            f.startFocalPoint = std::clamp(r.fixed8(), -1.0, 1.0);
            f.endFocalPoint = std::clamp(r.fixed8(), -1.0, 1.0);
        }
        break;
    }
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        f.bitmapId = r.u16();
        f.startMatrix = readMatrix(r);
        f.endMatrix = readMatrix(r);
        break;
    default:
        return false;
    }
    return !r.failed();
}

// Reads one list of paired styles and two separate outlines. No paths are built here, since they
// depend on the ratio; morphShapeAt does that on demand.
bool decodeMorphShape(BitReader &r, uint16_t code, const DecodeContext &ctx, uint16_t &id, MorphShape &m)
{
    m.version = code == tag::DefineMorphShape2 ? 2 : 1;
    id = r.u16();
    m.startBounds = readRect(r);
    m.endBounds = readRect(r);
    if (m.version == 2) {
        m.startEdgeBounds = readRect(r);
        m.endEdgeBounds = readRect(r);
        // The flag byte is not kept, but it must be consumed to reach the offset.
        r.u8();
    } else {
        m.startEdgeBounds = m.startBounds;
        m.endEdgeBounds = m.endBounds;
    }
    const uint32_t offset = r.u32();
    // The offset counts from the end of its own field, so the target has to be worked out now,
    // before the styles move the reader on.
    const qsizetype endEdgesAt = r.position() + qsizetype(offset);
    uint32_t nf = readStyleCount(r, 2);
    if (nf > uint32_t(r.remaining())) return false;
    for (uint32_t i = 0; i < nf; ++i) {
        MorphFillStyle f;
        if (!readMorphFillStyle(r, f)) return false;
        m.fillStyles.push_back(std::move(f));
    }
    uint32_t nl = readStyleCount(r, 2);
    if (nl > uint32_t(r.remaining())) return false;
    for (uint32_t i = 0; i < nl; ++i) {
        MorphLineStyle l;
        l.startWidth = r.u16();
        l.endWidth = r.u16();
        if (m.version == 2) {
            l.startCap = CapStyle(std::min<uint32_t>(r.ub(2), 2));
            l.join = JoinStyle(std::min<uint32_t>(r.ub(2), 2));
            l.hasFill = r.flag();
            l.noHScale = r.flag();
            l.noVScale = r.flag();
            l.pixelHinting = r.flag();
            r.ub(5);
            l.noClose = r.flag();
            l.endCap = CapStyle(std::min<uint32_t>(r.ub(2), 2));
            if (l.join == JoinStyle::Miter) l.miterLimit = r.u16() / 256.0;
        }
        if (l.hasFill) {
            if (!readMorphFillStyle(r, l.fill)) return false;
            l.startColor = l.fill.startColor;
            l.endColor = l.fill.endColor;
        } else {
            l.startColor = readRGBA(r);
            l.endColor = readRGBA(r);
        }
        if (r.failed()) return false;
        m.lineStyles.push_back(std::move(l));
    }
    // The 3 matters only for style arrays inside the records, whose colours are then read with
    // alpha.
    if (!readShapeRecords(r, 3, recordAllowance(ctx), m.startRecords)) return false;
    spendRecords(ctx, m.startRecords.size());
    // With an offset of 0 the end records are taken from right behind the start records; otherwise
    // the jump skips whatever lies between.
    if (offset != 0) r.seek(endEdgesAt);
    if (r.failed()) return false;
    if (!readShapeRecords(r, 3, recordAllowance(ctx), m.endRecords)) return false;
    spendRecords(ctx, m.endRecords.size());
    return true;
}

}  // namespace detail

// ---------------------------------------------------------------- records -> paths

namespace {

// Keeps its own start point because linkEdges visits edges out of drawing order, where no running
// pen could supply it.
struct Edge {
    Point from, control, to;
    bool curve = false;
};

// The casts through uint32_t keep a negative y from spreading its sign bits into the half that
// holds x.
inline quint64 pointKey(Point p) { return (quint64(uint32_t(p.x)) << 32) | uint32_t(p.y); }

// Joins directed edges into contours: each contour follows edges end to start until it closes or
// runs out, so that fills made of edges in arbitrary order still produce closed regions.
void linkEdges(const std::vector<Edge> &edges, std::vector<PathCommand> &out)
{
    QHash<quint64, std::vector<int>> byStart;
    byStart.reserve(qsizetype(edges.size()));
    // Filled from the last edge to the first because `take` pops from the back: if edges 2 and 5
    // leave the same point, the list is 5, 2 and edge 2 is followed first, as drawn.
    for (int i = int(edges.size()) - 1; i >= 0; --i) byStart[pointKey(edges[size_t(i)].from)].push_back(i);
    std::vector<bool> used(edges.size(), false);
    // Returns an unused edge that starts at `at`, or -1. Edges that opened a contour were never
    // popped from their list, hence the `used` test.
    auto take = [&](Point at) -> int {
        auto it = byStart.find(pointKey(at));
        if (it == byStart.end()) return -1;
        auto &list = it.value();
        while (!list.empty()) {
            const int i = list.back();
            list.pop_back();
            if (!used[size_t(i)]) return i;
        }
        return -1;
    };
    for (size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        used[first] = true;
        const Point start = edges[first].from;
        out.push_back({PathCommand::MoveTo, {}, start});
        int i = int(first);
        while (i >= 0) {
            const Edge &e = edges[size_t(i)];
            out.push_back({e.curve ? PathCommand::CurveTo : PathCommand::LineTo, e.control, e.to});
            // Ends the contour at the first return to its start. Other edges through that point
            // are left for the outer loop, which opens a new contour for them.
            if (e.to == start) break;
            i = take(e.to);
            if (i >= 0) used[size_t(i)] = true;
        }
    }
}

}  // namespace

void buildShapePaths(const std::vector<ShapeRecord> &records, std::vector<FillStyle> &fillStyles,
                     std::vector<LineStyle> &lineStyles, std::vector<ShapePath> &paths)
{
    // The bases turn an index within the current style group into one for the whole array. With
    // three initial fills, the second fill of the first NewStyles group becomes 3 + 1 = 4.
    size_t fillBase = 0, lineBase = 0;
    size_t groupFills = fillStyles.size(), groupLines = lineStyles.size();
    std::vector<std::vector<Edge>> fillEdges(groupFills);
    std::vector<std::vector<PathCommand>> strokes(groupLines);
    std::vector<Point> strokeEnd(groupLines);
    long fill0 = -1, fill1 = -1, line = -1;  // group-relative 0-based, -1 = none
    Point pen;

    // Emits one path per used style of the current group, fills before strokes. Drawn in list
    // order, lines then cover the fills of their group, and later groups cover earlier ones.
    auto flush = [&]() {
        for (size_t i = 0; i < fillEdges.size(); ++i) {
            if (fillEdges[i].empty()) continue;
            ShapePath p;
            p.kind = ShapePath::Fill;
            p.style = uint32_t(fillBase + i);
            linkEdges(fillEdges[i], p.commands);
            paths.push_back(std::move(p));
        }
        for (size_t i = 0; i < strokes.size(); ++i) {
            if (strokes[i].empty()) continue;
            paths.push_back({ShapePath::Stroke, uint32_t(lineBase + i), std::move(strokes[i])});
        }
    };
    // Maps 0 and out-of-range indices to -1, which makes edges skip that role. With two styles, 2
    // becomes 1 and 3 becomes -1, so the vectors below are never indexed past their end.
    auto styleIndex = [](uint32_t oneBased, size_t count) -> long {
        return oneBased == 0 || oneBased > count ? -1 : long(oneBased) - 1;
    };

    for (const ShapeRecord &r : records) {
        if (r.type == ShapeRecord::StyleChange) {
            if (r.hasNewStyles) {
                // Must run before the bases change, as it uses them to number the old group's
                // paths.
                flush();
                fillBase = fillStyles.size();
                lineBase = lineStyles.size();
                fillStyles.insert(fillStyles.end(), r.newFillStyles.begin(), r.newFillStyles.end());
                lineStyles.insert(lineStyles.end(), r.newLineStyles.begin(), r.newLineStyles.end());
                groupFills = r.newFillStyles.size();
                groupLines = r.newLineStyles.size();
                fillEdges.assign(groupFills, {});
                strokes.assign(groupLines, {});
                strokeEnd.assign(groupLines, {});
                // The old selections pointed into the replaced group. Indices in this same record
                // are applied afterwards and refer to the new one.
                fill0 = fill1 = line = -1;
            }
            if (r.hasFill0) fill0 = styleIndex(r.fill0, groupFills);
            if (r.hasFill1) fill1 = styleIndex(r.fill1, groupFills);
            if (r.hasLine) line = styleIndex(r.line, groupLines);
            if (r.hasMove) pen = r.to;
            continue;
        }
        Edge e{pen, r.control, r.to, r.type == ShapeRecord::CurvedEdge};
        // fill1 lies on the right of the edge as drawn, fill0 on its left: walking fill0's edges
        // backwards gives every region the same orientation.
        if (fill1 >= 0) fillEdges[size_t(fill1)].push_back(e);
        if (fill0 >= 0 && fill0 != fill1) fillEdges[size_t(fill0)].push_back({e.to, e.control, e.from, e.curve});
        if (line >= 0) {
            auto &cmds = strokes[size_t(line)];
            // A run goes on if the pen is where this line style last stopped, even when edges of
            // other styles came in between; otherwise a new subpath starts.
            if (cmds.empty() || !(strokeEnd[size_t(line)] == pen))
                cmds.push_back({PathCommand::MoveTo, {}, pen});
            cmds.push_back({e.curve ? PathCommand::CurveTo : PathCommand::LineTo, e.control, e.to});
            strokeEnd[size_t(line)] = e.to;
        }
        pen = r.to;
    }
    // The last group has no NewStyles record behind it to trigger this.
    flush();
}

// ---------------------------------------------------------------- morph interpolation

namespace {

double lerp(double a, double b, double t) { return a + (b - a) * t; }
// Rounds to the nearest integer, halves away from zero: 10 to 15 at t = 0.5 gives 12.5, stored as
// 13.
int32_t lerpI(int32_t a, int32_t b, double t) { return int32_t(std::lround(lerp(a, b, t))); }
Point lerpP(Point a, Point b, double t) { return {lerpI(a.x, b.x, t), lerpI(a.y, b.y, t)}; }
// The bounds are long literals because lround returns long and clamp needs one common type.
uint8_t lerpU8(uint8_t a, uint8_t b, double t) { return uint8_t(std::clamp(std::lround(lerp(a, b, t)), 0L, 255L)); }
RGBA lerpC(RGBA a, RGBA b, double t)
{
    return {lerpU8(a.r, b.r, t), lerpU8(a.g, b.g, t), lerpU8(a.b, b.b, t), lerpU8(a.a, b.a, t)};
}
// Blends the six entries one by one, not as angle and scale. Halfway between no rotation and a
// half turn, `a` goes from 1 to -1 and is 0.
Matrix lerpM(const Matrix &a, const Matrix &b, double t)
{
    return {lerp(a.a, b.a, t), lerp(a.b, b.b, t), lerp(a.c, b.c, t),
            lerp(a.d, b.d, t), lerp(a.tx, b.tx, t), lerp(a.ty, b.ty, t)};
}
Rect lerpR(const Rect &a, const Rect &b, double t)
{
    return {lerpI(a.xMin, b.xMin, t), lerpI(a.xMax, b.xMax, t), lerpI(a.yMin, b.yMin, t), lerpI(a.yMax, b.yMax, t)};
}

// Blends every field whatever the type is; those the type doesn't use were left at their defaults
// by readMorphFillStyle.
FillStyle morphFill(const MorphFillStyle &m, double t)
{
    FillStyle f;
    f.type = m.type;
    f.color = lerpC(m.startColor, m.endColor, t);
    f.matrix = lerpM(m.startMatrix, m.endMatrix, t);
    f.bitmapId = m.bitmapId;
    f.gradient.spread = m.spread;
    f.gradient.interpolation = m.interpolation;
    f.gradient.focalPoint = lerp(m.startFocalPoint, m.endFocalPoint, t);
    for (size_t i = 0; i < m.startGradient.size() && i < m.endGradient.size(); ++i)
        f.gradient.records.push_back({lerpU8(m.startGradient[i].ratio, m.endGradient[i].ratio, t),
                                      lerpC(m.startGradient[i].color, m.endGradient[i].color, t)});
    return f;
}

// A straight edge as a curve, so it can pair with a curved edge of the other shape.
Point controlOf(const ShapeRecord &r, Point from)
{
    if (r.type == ShapeRecord::CurvedEdge) return r.control;
    // With the midpoint as control, the curve runs along the same straight line. Integer division
    // drops a half unit: 0 and 5 give 2.
    return {(from.x + r.to.x) / 2, (from.y + r.to.y) / 2};
}

}  // namespace

// Walks the start records and uses `j` to draw the matching end records along. Style selections
// come from the start outline alone; the end outline contributes only positions.
Shape morphShapeAt(const MorphShape &morph, uint16_t ratio)
{
    const double t = ratio / 65535.0;
    Shape s;
    s.version = 3;
    s.bounds = lerpR(morph.startBounds, morph.endBounds, t);
    s.edgeBounds = lerpR(morph.startEdgeBounds, morph.endEdgeBounds, t);
    for (const MorphFillStyle &f : morph.fillStyles) s.fillStyles.push_back(morphFill(f, t));
    for (const MorphLineStyle &m : morph.lineStyles) {
        LineStyle l;
        l.width = uint16_t(std::clamp(std::lround(lerp(m.startWidth, m.endWidth, t)), 0L, 65535L));
        l.color = lerpC(m.startColor, m.endColor, t);
        l.startCap = m.startCap;
        l.endCap = m.endCap;
        l.join = m.join;
        l.miterLimit = m.miterLimit;
        l.noHScale = m.noHScale;
        l.noVScale = m.noVScale;
        l.noClose = m.noClose;
        l.hasFill = m.hasFill;
        if (m.hasFill) l.fill = morphFill(m.fill, t);
        s.lineStyles.push_back(l);
    }
    const auto &a = morph.startRecords;
    const auto &b = morph.endRecords;
    size_t j = 0;
    // The pens follow the two original outlines, not the blended one, because controlOf needs the
    // true start of each edge.
    Point penA, penB;
    for (const ShapeRecord &ra : a) {
        ShapeRecord out = ra;
        if (ra.type == ShapeRecord::StyleChange) {
            // Paired style changes are consumed together, so that the end outline's move is
            // already in penB when the start's move is blended. Moves to (0, 0) and (100, 40) give
            // (50, 20) at t = 0.5.
            if (j < b.size() && b[j].type == ShapeRecord::StyleChange) {
                if (b[j].hasMove) penB = b[j].to;
                ++j;
            }
            if (ra.hasMove) {
                penA = ra.to;
                out.to = lerpP(penA, penB, t);
            }
            // Keeps buildShapePaths from opening a new group, so the indices go on referring to
            // the blended styles above.
            out.hasNewStyles = false;
            s.records.push_back(std::move(out));
            continue;
        }
        // The end outline may have style changes with no partner. They are passed over to reach
        // its next edge, but their moves still count.
        while (j < b.size() && b[j].type == ShapeRecord::StyleChange) {
            if (b[j].hasMove) penB = b[j].to;
            ++j;
        }
        // Edges pair up one to one; once the end outline runs out, the remaining start records are
        // dropped.
        if (j >= b.size()) break;
        const ShapeRecord &rb = b[j++];
        if (ra.type == ShapeRecord::StraightEdge && rb.type == ShapeRecord::StraightEdge) {
            out.to = lerpP(ra.to, rb.to, t);
        } else {
            // One curved side is enough to make the result a curve; controlOf supplies a control
            // point for a straight partner.
            out.type = ShapeRecord::CurvedEdge;
            out.control = lerpP(controlOf(ra, penA), controlOf(rb, penB), t);
            out.to = lerpP(ra.to, rb.to, t);
        }
        penA = ra.to;
        penB = rb.to;
        s.records.push_back(std::move(out));
    }
    // Needs the blended styles in place, since their number decides which indices count as valid.
    buildShapePaths(s.records, s.fillStyles, s.lineStyles, s.paths);
    return s;
}

}  // namespace vedaris::flash::swf
