/*
 * Builds SWF data in memory as a run of tags kept in call order. BitWriter packs bit fields and
 * little-endian numbers, the free write functions encode shared structures (rectangles, matrices,
 * colour transforms, styles, shape records) into it, and a tag method hands the finished body to
 * TagStream::tag(), which prepends the header and appends to m_data. A plain TagStream holds
 * control tags and can serve as a sprite's body; SwfWriter adds the definition tags and finish(),
 * which wraps the collected tags in the file header and optionally compresses them. Order is not
 * rearranged, so a caller defines a character before placing it. Values are not range-checked: a
 * field keeps only the low bits that fit its width, so callers stay within the ranges given below.
 */
#pragma once

// SWF writer: builds small, bit-exact SWF files (test movies, the demo course's lessons).
// Header-only; inputs reuse the parser's value types so a test reads like the data it expects.
//
//   SwfWriter w(8, {0, 4000, 0, 3000}, 12);
//   w.setBackgroundColor({255, 255, 255});
//   w.defineShape(1, ShapeSpec::rectangle({0, 2000, 0, 1000}, solidFill({255, 0, 0})));
//   w.placeObject2({.depth = 1, .characterId = 1});
//   w.showFrame();
//   QByteArray swf = w.finish();          // FWS; finish(Compression::Zlib) for CWS

#include "flash/swf/swfFilters.h"
#include "flash/swf/swfTypes.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <QStringEncoder>

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace vedaris::flash::test {

using namespace vedaris::flash::swf;

// ------------------------------------------------------------------ bit level

class BitWriter {
public:
    // Appends the low `bits` bits of value, most significant first, filling each byte from its top
    // bit down. On a fresh writer ub(5, 3) sets bits 1, 0, 1 and leaves the byte 0xA0. A width of
    // 0 writes nothing, which zero-width style indexes and translations rely on.
    void ub(uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            // A position of 0 means no byte is open, so a new zero byte is started only when a bit
            // is really about to be written. Unset bits and padding are therefore zero without
            // further work.
            if (m_bitPos == 0)
                m_bytes.append('\0');
            if ((value >> i) & 1u)
                m_bytes[m_bytes.size() - 1] = char(uint8_t(m_bytes.back()) | (0x80u >> m_bitPos));
            m_bitPos = (m_bitPos + 1) & 7;
        }
    }
    // Masks the two's complement pattern to the field width: -5 in 4 bits becomes 1011. The 32-bit
    // case is separate because shifting a 32-bit value by 32 is undefined in C++.
    void sb(int32_t value, int bits) { ub(uint32_t(value) & (bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1)), bits); }
    // Closes the open byte, leaving its unused low bits zero. It adds no byte, so calling it
    // again, or on an already aligned writer, changes nothing.
    void align() { m_bitPos = 0; }
    // Aligns first, so byte-sized fields can follow bit fields directly without an explicit
    // align() in between. The wider integers inherit this because they are built on u8().
    void u8(uint8_t v) { align(); m_bytes.append(char(v)); }
    // SWF integers are little-endian: 0x1234 is stored as 34 12. Bit fields, by contrast, run from
    // the high bit down.
    void u16(uint16_t v) { u8(v & 0xFF); u8(v >> 8); }
    void s16(int16_t v) { u16(uint16_t(v)); }
    void u32(uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
    void bytes(const QByteArray &b) { align(); m_bytes.append(b); }
    // Writes the text followed by a zero byte, the terminator of an SWF string. The encoding
    // depends on the ansi flag at the time of the call, so set that flag before the first string.
    void string(const QString &s) { bytes(ansi ? toAnsi(s) : s.toUtf8()); u8(0); }
    // SWF 5 and older store text in the ANSI code page (Windows-1251 for our courses).
    static QByteArray toAnsi(const QString &s)
    {
        // Qt offers this converter only in some builds. Without it the text falls back to Latin-1,
        // which cannot represent Cyrillic, so output for old SWF versions can differ between Qt
        // builds.
        QStringEncoder enc("windows-1251");
        return enc.isValid() ? QByteArray(enc.encode(s)) : s.toLatin1();
    }
    // Off means UTF-8. defineFont() and defineEditText() switch it on for their own BitWriter when
    // the file version is below 6; the flag belongs to one writer and does not carry over to other
    // tags.
    bool ansi = false;
    void rgb(RGBA c) { u8(c.r); u8(c.g); u8(c.b); }
    void rgba(RGBA c) { rgb(c); u8(c.a); }
    // Returns a copy and does not clear the writer, so a second call gives the same bytes again
    // rather than an empty array.
    QByteArray take() { align(); return m_bytes; }

private:
    QByteArray m_bytes;
    // Next free bit in the last byte, counted from the top, 0..7. 0 means the last byte is
    // complete or nothing has been written yet.
    int m_bitPos = 0;
};

// Number of bits needed to hold v without a sign: 5 needs 3 and 0 needs 0. Applied to a style
// count it gives the width of a style index, because indexes run from 0 (no style) up to the count
// itself.
inline int unsignedBits(uint32_t v)
{
    int n = 0;
    while (v) { ++n; v >>= 1; }
    return n;
}
// Smallest two's complement width for v. Complementing a negative value gives the magnitude its
// bits must cover, then one sign bit is added: 2000 needs 11 + 1 = 12 bits, -5 becomes 4 and needs
// 3 + 1 = 4, and 0 or -1 needs 1.
inline int signedBits(int32_t v) { return unsignedBits(uint32_t(v < 0 ? ~v : v)) + 1; }
// Width that fits the widest of several values, for structures that store one size followed by
// fields sharing it. The result is at least 1, even for an empty list.
inline int signedBits(std::initializer_list<int32_t> values)
{
    int n = 1;
    for (int32_t v : values) n = std::max(n, signedBits(v));
    return n;
}

// Encodes a RECT: a 5-bit width, then four signed fields of that width in the order xMin, xMax,
// yMin, yMax. For {0, 2000, 0, 1000} the width is 12, so 5 + 48 = 53 bits are padded to 7 bytes.
// The size field holds at most 31.
inline void writeRect(BitWriter &w, const Rect &r)
{
    const int n = signedBits({r.xMin, r.xMax, r.yMin, r.yMax});
    w.align();
    w.ub(uint32_t(n), 5);
    w.sb(r.xMin, n); w.sb(r.xMax, n); w.sb(r.yMin, n); w.sb(r.yMax, n);
    w.align();
}

// 16.16 fixed point: 0.5 becomes 32768 and 1.0 becomes 65536. Results must fit 32 bits, so the
// input has to stay within about -32768..32768.
inline int32_t toFixed16(double v) { return int32_t(std::lround(v * 65536.0)); }

// Encodes a MATRIX with the optional parts left out where they equal the identity, so an identity
// matrix takes 7 zero bits padded to a single zero byte. Scale and rotation are 16.16 fixed point,
// while the translation is rounded to whole units. The aligns at both ends let byte fields stand
// on either side.
inline void writeMatrix(BitWriter &w, const Matrix &m)
{
    w.align();
    // The flag covers both axes, so a scale on one axis also writes 1.0 for the other. That value
    // is 65536 in fixed point and alone forces the shared width to at least 18 bits.
    const bool hasScale = m.a != 1 || m.d != 1;
    w.ub(hasScale, 1);
    if (hasScale) {
        const int32_t sx = toFixed16(m.a), sy = toFixed16(m.d);
        const int n = signedBits({sx, sy});
        w.ub(uint32_t(n), 5); w.sb(sx, n); w.sb(sy, n);
    }
    const bool hasRotate = m.b != 0 || m.c != 0;
    w.ub(hasRotate, 1);
    if (hasRotate) {
        const int32_t r0 = toFixed16(m.b), r1 = toFixed16(m.c);
        const int n = signedBits({r0, r1});
        w.ub(uint32_t(n), 5); w.sb(r0, n); w.sb(r1, n);
    }
    const int32_t tx = int32_t(std::lround(m.tx)), ty = int32_t(std::lround(m.ty));
    // Translation has no presence flag, unlike scale and rotation, so its 5-bit size is written in
    // any case. A size of 0 then stands for a zero translation, and the two sb() calls below write
    // nothing.
    const int n = (tx == 0 && ty == 0) ? 0 : signedBits({tx, ty});
    w.ub(uint32_t(n), 5); w.sb(tx, n); w.sb(ty, n);
    w.align();
}

// CXFORM (withAlpha = false, PlaceObject 1 / DefineButtonCxform) or CXFORMWITHALPHA.
inline void writeColorTransform(BitWriter &w, const ColorTransform &c, bool withAlpha = true)
{
    w.align();
    auto fx = [](double v) { return int32_t(std::lround(v * 256.0)); };
    auto ad = [](double v) { return int32_t(std::lround(v)); };
    // With withAlpha false the alpha terms neither set a flag nor get written, so an alpha change
    // in the input is dropped for the tags whose format has no room for it.
    const bool hasMult = c.rMult != 1 || c.gMult != 1 || c.bMult != 1 || (withAlpha && c.aMult != 1);
    const bool hasAdd = c.rAdd != 0 || c.gAdd != 0 || c.bAdd != 0 || (withAlpha && c.aAdd != 0);
    std::vector<int32_t> mult{fx(c.rMult), fx(c.gMult), fx(c.bMult)};
    std::vector<int32_t> add{ad(c.rAdd), ad(c.gAdd), ad(c.bAdd)};
    if (withAlpha) { mult.push_back(fx(c.aMult)); add.push_back(ad(c.aAdd)); }
    // One width serves both groups, but only groups that will be written count towards it. A
    // multiplier of 0.5 is 128 in 8.8 fixed point and needs 9 bits. The size field is 4 bits wide,
    // so terms must lie in -16384..16383, which keeps multipliers below 64.
    int n = 1;
    if (hasMult) for (int32_t v : mult) n = std::max(n, signedBits(v));
    if (hasAdd) for (int32_t v : add) n = std::max(n, signedBits(v));
    // The add flag comes before the multiply flag, yet the multiply terms are written before the
    // add terms. The format defines it this way, so do not reorder either half to match the other.
    w.ub(hasAdd, 1); w.ub(hasMult, 1); w.ub(uint32_t(n), 4);
    if (hasMult) for (int32_t v : mult) w.sb(v, n);
    if (hasAdd) for (int32_t v : add) w.sb(v, n);
    w.align();
}

inline QByteArray zlibCompress(const QByteArray &data)
{
    // compressBound() gives the worst-case size for this input, so the buffer is large enough even
    // for data that does not compress. compress2() then sets len to the size really used, and the
    // resize trims the rest.
    uLongf len = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(len), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &len,
              reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), 9);
    out.resize(qsizetype(len));
    return out;
}

// ------------------------------------------------------------------ styles and shapes

inline FillStyle solidFill(RGBA c)
{
    FillStyle f;
    f.type = FillType::Solid;
    f.color = c;
    return f;
}

// Collects the parts of a gradient fill. focal is written only for the focal radial type, and the
// records must number at most 15, because the count is stored in 4 bits.
inline FillStyle gradientFill(FillType type, const Matrix &m, std::vector<GradientRecord> records,
                              SpreadMode spread = SpreadMode::Pad, double focal = 0)
{
    FillStyle f;
    f.type = type;
    f.matrix = m;
    f.gradient.records = std::move(records);
    f.gradient.spread = spread;
    f.gradient.focalPoint = focal;
    return f;
}

// A gradient matrix that maps the gradient square (-16384..16384) onto `r`.
inline Matrix gradientBox(const Rect &r)
{
    Matrix m;
    // The square is 32768 units wide, so the scale is the target size over 32768 and the
    // translation is the target's centre. For xMin 0 and xMax 2000 the left edge maps to -16384 *
    // 2000 / 32768 + 1000 = 0 and the right edge to 2000.
    m.a = r.width() / 32768.0;
    m.d = r.height() / 32768.0;
    m.tx = (r.xMin + r.xMax) / 2.0;
    m.ty = (r.yMin + r.yMax) / 2.0;
    return m;
}

inline FillStyle bitmapFill(uint16_t bitmapId, const Matrix &m, FillType type = FillType::ClippedBitmap)
{
    FillStyle f;
    f.type = type;
    f.bitmapId = bitmapId;
    f.matrix = m;
    return f;
}

inline LineStyle lineStyle(uint16_t width, RGBA c)
{
    LineStyle l;
    l.width = width;
    l.color = c;
    return l;
}

// Shape records with absolute coordinates, encoded as deltas by the writer.
struct ShapeSpec {
    // Initial style arrays, in force until a record brings new ones. Style indexes in the records
    // are 1-based positions in these arrays.
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<ShapeRecord> records;

    // 1-based style indexes; std::nullopt leaves a style unchanged, 0 clears it.
    ShapeSpec &style(std::optional<uint32_t> fill0, std::optional<uint32_t> fill1,
                     std::optional<uint32_t> line)
    {
        // At least one argument must have a value. With none, the record would be written as six
        // zero bits, which is the same pattern as the end-of-shape record and would end the shape
        // early.
        ShapeRecord r;
        r.type = ShapeRecord::StyleChange;
        if (fill0) { r.hasFill0 = true; r.fill0 = *fill0; }
        if (fill1) { r.hasFill1 = true; r.fill1 = *fill1; }
        if (line) { r.hasLine = true; r.line = *line; }
        records.push_back(r);
        return *this;
    }
    ShapeSpec &moveTo(int32_t x, int32_t y)
    {
        ShapeRecord r;
        r.type = ShapeRecord::StyleChange;
        r.hasMove = true;
        r.to = {x, y};
        records.push_back(r);
        return *this;
    }
    // A style change with a move, as most authoring tools write it.
    ShapeSpec &moveStyle(int32_t x, int32_t y, std::optional<uint32_t> fill0,
                         std::optional<uint32_t> fill1, std::optional<uint32_t> line)
    {
        // Reuses the record style() has just appended, so the move and the style indexes end up in
        // one record. The move also keeps the record from looking like an end marker when the
        // three styles are all unset.
        style(fill0, fill1, line);
        records.back().hasMove = true;
        records.back().to = {x, y};
        return *this;
    }
    ShapeSpec &lineTo(int32_t x, int32_t y)
    {
        ShapeRecord r;
        r.type = ShapeRecord::StraightEdge;
        r.to = {x, y};
        records.push_back(r);
        return *this;
    }
    ShapeSpec &curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y)
    {
        ShapeRecord r;
        r.type = ShapeRecord::CurvedEdge;
        r.control = {cx, cy};
        r.to = {x, y};
        records.push_back(r);
        return *this;
    }
    // Fresh style arrays (DefineShape2+); indexes after this refer to the new arrays.
    ShapeSpec &newStyles(std::vector<FillStyle> f, std::vector<LineStyle> l)
    {
        // The new arrays get a record of their own, without indexes. Indexes in a record that also
        // carries new styles are written before those arrays, at the old width, so select the new
        // styles with a later style() or moveStyle() call.
        ShapeRecord r;
        r.type = ShapeRecord::StyleChange;
        r.hasNewStyles = true;
        r.newFillStyles = std::move(f);
        r.newLineStyles = std::move(l);
        records.push_back(r);
        return *this;
    }
    // A closed rectangle filled with fill style `fill1` (1-based) and stroked with `line`.
    ShapeSpec &rect(const Rect &r, uint32_t fill1, uint32_t line = 0)
    {
        // The path runs clockwise on screen, as y points down, so the inside lies to the right of
        // the edges, which is the side fill1 paints. fill0 is set to 0 explicitly to clear
        // whatever an earlier record selected, and the default line of 0 clears the stroke
        // likewise.
        moveStyle(r.xMin, r.yMin, 0, fill1, line);
        lineTo(r.xMax, r.yMin); lineTo(r.xMax, r.yMax); lineTo(r.xMin, r.yMax); lineTo(r.xMin, r.yMin);
        return *this;
    }
    static ShapeSpec rectangle(const Rect &r, const FillStyle &fill)
    {
        ShapeSpec s;
        s.fills.push_back(fill);
        s.rect(r, 1);
        return s;
    }
    // Extent of the points the path uses. Curve control points are included, so the box encloses a
    // curve but can be larger than its true extent. Line width is not added, and a shape without
    // moves or edges gives a default Rect.
    Rect bounds() const
    {
        // The box starts inside out so that the first point replaces all four sides. The any flag
        // keeps these extreme values from being returned when no point was added.
        Rect b{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
        bool any = false;
        auto add = [&](Point p) {
            any = true;
            b.xMin = std::min(b.xMin, p.x); b.xMax = std::max(b.xMax, p.x);
            b.yMin = std::min(b.yMin, p.y); b.yMax = std::max(b.yMax, p.y);
        };
        for (const ShapeRecord &r : records) {
            if (r.type != ShapeRecord::StyleChange || r.hasMove) add(r.to);
            if (r.type == ShapeRecord::CurvedEdge) add(r.control);
        }
        return any ? b : Rect{};
    }
};

inline void writeGradient(BitWriter &w, const Gradient &g, bool alpha)
{
    // Spread, interpolation and count share one byte: 2 + 2 + 4 bits. More than 15 records would
    // not fit the count, while the loop would still write them, leaving the data out of step for a
    // reader.
    w.ub(uint32_t(g.spread), 2);
    w.ub(uint32_t(g.interpolation), 2);
    w.ub(uint32_t(g.records.size()), 4);
    for (const GradientRecord &r : g.records) {
        w.u8(r.ratio);
        alpha ? w.rgba(r.color) : w.rgb(r.color);
    }
}

inline void writeFillStyle(BitWriter &w, const FillStyle &f, int shapeVersion)
{
    // Colours gained an alpha byte with DefineShape3, so for older versions the alpha of a solid
    // or gradient colour is left out. The same version number must be used for the whole shape, or
    // a reader will misjudge the size of its colours.
    const bool alpha = shapeVersion >= 3;
    w.u8(uint8_t(f.type));
    if (f.type == FillType::Solid) {
        alpha ? w.rgba(f.color) : w.rgb(f.color);
    } else if (f.isGradient()) {
        writeMatrix(w, f.matrix);
        writeGradient(w, f.gradient, alpha);
        if (f.type == FillType::FocalRadialGradient)
            w.s16(int16_t(std::lround(f.gradient.focalPoint * 256)));
    } else {
        w.u16(f.bitmapId);
        writeMatrix(w, f.matrix);
    }
}

inline void writeStyleCount(BitWriter &w, size_t n, int shapeVersion)
{
    // 0xFF in the count byte announces a 16-bit count: 300 is written as FF 2C 01. A count of
    // exactly 255 needs the long form too, since a plain FF would be read as the marker. Version 1
    // shapes have only the single byte.
    if (n >= 0xFF && shapeVersion >= 2) { w.u8(0xFF); w.u16(uint16_t(n)); }
    else w.u8(uint8_t(n));
}

inline void writeStyles(BitWriter &w, const std::vector<FillStyle> &fills,
                        const std::vector<LineStyle> &lines, int v)
{
    writeStyleCount(w, fills.size(), v);
    for (const FillStyle &f : fills) writeFillStyle(w, f, v);
    writeStyleCount(w, lines.size(), v);
    for (const LineStyle &l : lines) {
        w.u16(l.width);
        // Version 4 lines add 16 bits of cap, join and scaling flags after the width, then a miter
        // limit in 8.8 fixed point if the join is a miter. A fill replaces the colour when hasFill
        // is set, so the flag and the branch below must agree.
        if (v >= 4) {
            w.ub(uint32_t(l.startCap), 2); w.ub(uint32_t(l.join), 2); w.ub(l.hasFill, 1);
            w.ub(l.noHScale, 1); w.ub(l.noVScale, 1); w.ub(l.pixelHinting, 1);
            w.ub(0, 5); w.ub(l.noClose, 1); w.ub(uint32_t(l.endCap), 2);
            if (l.join == JoinStyle::Miter) w.u16(uint16_t(std::lround(l.miterLimit * 256)));
            if (l.hasFill) writeFillStyle(w, l.fill, v);
            else w.rgba(l.color);
        } else {
            v >= 3 ? w.rgba(l.color) : w.rgb(l.color);
        }
    }
}

// SHAPE records (after the style arrays). Glyph shapes pass fillBits 1 / lineBits 0.
inline void writeShapeRecords(BitWriter &w, const std::vector<ShapeRecord> &records, int v,
                              size_t fillCount, size_t lineCount)
{
    // Index widths follow from the style counts: 3 styles need 2 bits for the indexes 0..3, and 4
    // styles need 3. A count of 0 gives width 0, so an index is then announced by its flag but
    // takes no bits.
    int fillBits = unsignedBits(uint32_t(fillCount)), lineBits = unsignedBits(uint32_t(lineCount));
    w.ub(uint32_t(fillBits), 4);
    w.ub(uint32_t(lineBits), 4);
    // Last point reached, starting at the origin. Edges are stored as differences from it, whereas
    // moves are stored as the absolute position within the shape.
    Point pen;
    for (const ShapeRecord &r : records) {
        if (r.type == ShapeRecord::StyleChange) {
            w.ub(0, 1);
            // The flag order is fixed, and the data that follows uses another: move, fill0, fill1,
            // line, then new styles.
            w.ub(r.hasNewStyles, 1); w.ub(r.hasLine, 1); w.ub(r.hasFill1, 1); w.ub(r.hasFill0, 1);
            w.ub(r.hasMove, 1);
            if (r.hasMove) {
                const int n = signedBits({r.to.x, r.to.y});
                w.ub(uint32_t(n), 5); w.sb(r.to.x, n); w.sb(r.to.y, n);
                pen = r.to;
            }
            if (r.hasFill0) w.ub(r.fill0, fillBits);
            if (r.hasFill1) w.ub(r.fill1, fillBits);
            if (r.hasLine) w.ub(r.line, lineBits);
            if (r.hasNewStyles) {
                writeStyles(w, r.newFillStyles, r.newLineStyles, v);
                // Widths are recomputed only after the new arrays are written, because the indexes
                // in this same record still use the old widths. The two new widths follow in the
                // stream so that a reader can switch at the same point.
                fillBits = unsignedBits(uint32_t(r.newFillStyles.size()));
                lineBits = unsignedBits(uint32_t(r.newLineStyles.size()));
                w.ub(uint32_t(fillBits), 4);
                w.ub(uint32_t(lineBits), 4);
            }
        } else if (r.type == ShapeRecord::StraightEdge) {
            const int32_t dx = r.to.x - pen.x, dy = r.to.y - pen.y;
            // The format stores the width minus 2 in 4 bits, so widths run from 2 to 17 and a
            // difference must lie in -65536..65535. A longer line has to be split by the caller.
            const int n = std::max(2, signedBits({dx, dy}));
            w.ub(1, 1); w.ub(1, 1); w.ub(uint32_t(n - 2), 4);
            // General lines store both differences. Axis-parallel ones store a second flag (1 for
            // vertical) and a single difference. An edge of zero length takes the vertical branch
            // with a difference of 0, so it remains in the record list, which matters for morph
            // shapes that pair edges one by one.
            if (dx != 0 && dy != 0) { w.ub(1, 1); w.sb(dx, n); w.sb(dy, n); }
            else if (dx == 0) { w.ub(0, 1); w.ub(1, 1); w.sb(dy, n); }
            else { w.ub(0, 1); w.ub(0, 1); w.sb(dx, n); }
            pen = r.to;
        } else {
            const int32_t cx = r.control.x - pen.x, cy = r.control.y - pen.y;
            // The anchor is stored relative to the control point, not to the pen. From (0,0) with
            // control (10,0) and end (10,10), the four values are 10, 0, 0, 10.
            const int32_t ax = r.to.x - r.control.x, ay = r.to.y - r.control.y;
            const int n = std::max(2, signedBits({cx, cy, ax, ay}));
            w.ub(1, 1); w.ub(0, 1); w.ub(uint32_t(n - 2), 4);
            w.sb(cx, n); w.sb(cy, n); w.sb(ax, n); w.sb(ay, n);
            pen = r.to;
        }
    }
    w.ub(0, 6);  // EndShapeRecord
    w.align();
}

// ------------------------------------------------------------------ fonts and text

struct GlyphSpec {
    uint16_t code = 0;
    std::vector<ShapeRecord> records;  // em units (1024 per em; 20480 for DefineFont3), fill style 1
    int16_t advance = 0;
    Rect bounds;
};

// A square glyph filling [x0,x1]x[y0,y1] (em units, y down, baseline at 0).
inline GlyphSpec boxGlyph(uint16_t code, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int16_t advance)
{
    ShapeSpec s;
    // Rect lists both x values before both y values, unlike this function's parameters, hence the
    // reordering here and in the bounds below.
    s.rect({x0, x1, y0, y1}, 1);
    return {code, s.records, advance, {x0, x1, y0, y1}};
}

// Input for defineFont(). A glyph's position in the list is the index text records refer to. The
// ascent, descent, leading, advances and bounds reach the file only when hasLayout is set.
struct FontSpec {
    QString name = QStringLiteral("TestFont");
    bool bold = false, italic = false, hasLayout = true, wideCodes = true;
    int16_t ascent = 800, descent = 200, leading = 0;
    std::vector<GlyphSpec> glyphs;
};

// One run of glyphs in a static text. A member without a value clears its flag in the record, and
// a reader then keeps what the previous record set, so the first run normally needs a font and a
// colour.
struct TextRecordSpec {
    std::optional<uint16_t> fontId;
    std::optional<RGBA> color;
    std::optional<int16_t> x, y;
    uint16_t height = 0;  // with fontId
    std::vector<TextGlyph> glyphs;
};

// Input for defineEditText(). The optional members and a non-empty fontClass set their own
// presence flags, so there is no separate flag to keep in step. Margins, indent, leading and
// alignment are written only with hasLayout.
struct EditTextSpec {
    Rect bounds{0, 2000, 0, 400};
    bool wordWrap = false, multiline = false, password = false, readOnly = true, noSelect = false;
    bool border = false, html = false, useOutlines = false, autoSize = false, wasStatic = false;
    std::optional<uint16_t> fontId;
    QString fontClass;
    uint16_t fontHeight = 240;
    std::optional<RGBA> textColor;
    std::optional<uint16_t> maxLength;
    bool hasLayout = false;
    TextAlign align = TextAlign::Left;
    uint16_t leftMargin = 0, rightMargin = 0, indent = 0;
    int16_t leading = 0;
    QString variableName;
    std::optional<QString> initialText;
};

// ------------------------------------------------------------------ display list

// A FILTERLIST (PlaceObject3, DefineButton2 records) holding `filters` in the
// file's layout: the inverse of swf::decodeFilters. Angles are radians, blurs and
// distances pixels; a displacement map has no file form and is left out.
inline QByteArray filterList(const std::vector<Filter> &filters)
{
    BitWriter w;
    auto fixed16 = [&](double v) { w.u32(uint32_t(int32_t(std::lround(v * 65536)))); };
    auto fixed8 = [&](double v) { w.u16(uint16_t(int16_t(std::lround(v * 256)))); };
    // Copies the float's bit pattern into an integer, so it can be written as a little-endian IEEE
    // value without breaking C++ aliasing rules.
    auto real = [&](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        w.u32(bits);
    };
    auto geometry = [&](const Filter &f) {
        fixed16(f.blurX); fixed16(f.blurY); fixed16(f.angle); fixed16(f.distance); fixed8(f.strength);
    };
    // Packs exactly one byte: three flags and 5 bits of passes, or with hasOnTop four flags and 4
    // bits. Passes therefore top out at 31 or 15. hideObject is stored inverted, because the
    // file's bit says that the source object is drawn.
    auto flags = [&](const Filter &f, bool hasOnTop) {
        w.ub(f.inner, 1); w.ub(f.knockout, 1); w.ub(!f.hideObject, 1);
        if (hasOnTop) w.ub(f.onTop, 1);
        w.ub(uint32_t(f.passes), hasOnTop ? 4 : 5);
    };
    // Displacement maps are removed before counting, so that the count byte matches the filters
    // that follow. The count and the loop use the same limit, and filters beyond kMaxFilters are
    // dropped from the end.
    std::vector<const Filter *> kept;
    for (const Filter &f : filters)
        if (f.type != Filter::DisplacementMap) kept.push_back(&f);
    w.u8(uint8_t(std::min<size_t>(kept.size(), kMaxFilters)));
    for (size_t i = 0; i < kept.size() && i < kMaxFilters; ++i) {
        const Filter &f = *kept[i];
        // The enumerator value is written as the file's filter id, so renumbering Filter's types
        // would change the output.
        w.u8(f.type);
        switch (f.type) {
        case Filter::DropShadow: w.rgba(f.color); geometry(f); flags(f, false); break;
        case Filter::Blur: fixed16(f.blurX); fixed16(f.blurY); w.ub(uint32_t(f.passes), 5); w.ub(0, 3); break;
        case Filter::Glow:
            w.rgba(f.color); fixed16(f.blurX); fixed16(f.blurY); fixed8(f.strength); flags(f, false);
            break;
        case Filter::Bevel: w.rgba(f.highlight); w.rgba(f.color); geometry(f); flags(f, true); break;
        case Filter::GradientGlow:
        case Filter::GradientBevel:
            // The format groups the colours first and the ratios after them, unlike a shape
            // gradient, which alternates ratio and colour. Hence the two passes over the same
            // records.
            w.u8(uint8_t(f.gradient.size()));
            for (const GradientRecord &g : f.gradient) w.rgba(g.color);
            for (const GradientRecord &g : f.gradient) w.u8(g.ratio);
            geometry(f);
            flags(f, true);
            break;
        case Filter::Convolution:
            w.u8(uint8_t(f.matrixX)); w.u8(uint8_t(f.matrixY)); real(f.divisor); real(f.bias);
            // The matrix takes matrixX * matrixY values in the file whatever the vector holds.
            // Missing entries are written as 0 and surplus ones ignored, so the fields after it
            // stay in place. The colour matrix below does the same with a fixed 20 values.
            for (int k = 0; k < f.matrixX * f.matrixY; ++k) real(size_t(k) < f.matrix.size() ? f.matrix[size_t(k)] : 0.0f);
            w.rgba(f.color);
            w.ub(0, 6); w.ub(f.clamp, 1); w.ub(f.preserveAlpha, 1);
            break;
        case Filter::ColorMatrix:
            for (size_t k = 0; k < 20; ++k) real(k < f.matrix.size() ? f.matrix[k] : 0.0f);
            break;
        case Filter::DisplacementMap: break;
        }
    }
    return w.take();
}

// Input for placeObject2() and placeObject3(). A member that has a value, or a raw block that is
// not empty, sets its flag and is written. placeObject2() ignores the members of the PlaceObject3
// group.
struct PlaceSpec {
    uint16_t depth = 1;
    std::optional<uint16_t> characterId;
    bool move = false;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> cxform;
    std::optional<uint16_t> ratio;
    std::optional<QString> name;
    std::optional<uint16_t> clipDepth;
    QByteArray clipActions;  // raw CLIPACTIONS (written as is when not empty)
    // PlaceObject3
    std::optional<QString> className;
    std::optional<uint8_t> blendMode;
    std::optional<uint8_t> cacheAsBitmap;
    std::optional<bool> visible;
    std::optional<RGBA> backgroundColor;
    QByteArray filterList;  // raw FILTERLIST (count byte first), written when not empty
};

// ------------------------------------------------------------------ tag streams

enum class Compression { None, Zlib, Lzma };

// Collects tags as finished bytes, along with the number of frames shown. It has no file header or
// version, which is why it can also be the body passed to SwfWriter::defineSprite().
class TagStream {
public:
    // Raw tag. Long form is forced for the bitmap tags the format asks to write that way.
    void tag(uint16_t code, const QByteArray &body, bool forceLong = false)
    {
        BitWriter w;
        // The header packs the code above a 6-bit length: code 9 with a 3-byte body is 0x0243,
        // stored as 43 02. A length field of 0x3F marks the long form, so 62 bytes is the longest
        // body for the short one and 63 already needs the 32-bit length.
        if (body.size() < 0x3F && !forceLong) {
            w.u16(uint16_t(code << 6 | body.size()));
        } else {
            w.u16(uint16_t(code << 6 | 0x3F));
            w.u32(uint32_t(body.size()));
        }
        w.bytes(body);
        m_data.append(w.take());
        ++m_frameTags;
    }
    // A tag header claiming `declaredLength` bytes, followed by `body` (for broken-file tests).
    void rawTagHeader(uint16_t code, uint32_t declaredLength, const QByteArray &body)
    {
        BitWriter w;
        // Uses the long form whatever the size, so that the declared length can be any 32-bit
        // value and need not match the body. Nothing is padded or cut to make them agree.
        w.u16(uint16_t(code << 6 | 0x3F));
        w.u32(declaredLength);
        w.bytes(body);
        m_data.append(w.take());
    }

    // The count kept here becomes the default frame count of the file header or sprite. In
    // tag::ShowFrame the name before the :: is looked up among namespaces and types only, so it
    // does not clash with the method tag().
    void showFrame() { tag(tag::ShowFrame, {}); ++m_frames; }
    // finish() and defineSprite() append an End of their own, so this is needed only to place an
    // End elsewhere in the stream.
    void end() { tag(tag::End, {}); }
    void frameLabel(const QString &name, bool anchor = false)
    {
        BitWriter w;
        w.string(name);
        if (anchor) w.u8(1);
        tag(tag::FrameLabel, w.take());
    }
    void doAction(const QByteArray &actions) { tag(tag::DoAction, actions); }
    void removeObject(uint16_t characterId, uint16_t depth)
    {
        BitWriter w; w.u16(characterId); w.u16(depth);
        tag(tag::RemoveObject, w.take());
    }
    void removeObject2(uint16_t depth) { BitWriter w; w.u16(depth); tag(tag::RemoveObject2, w.take()); }

    void placeObject(uint16_t characterId, uint16_t depth, const Matrix &m,
                     std::optional<ColorTransform> cx = std::nullopt)
    {
        BitWriter w;
        w.u16(characterId); w.u16(depth);
        writeMatrix(w, m);
        // The colour transform is the optional last part of this tag and has no flag. A reader
        // knows it is present because the tag has bytes left after the matrix.
        if (cx) writeColorTransform(w, *cx, false);
        tag(tag::PlaceObject, w.take());
    }

    void placeObject2(const PlaceSpec &p) { tag(tag::PlaceObject2, placeBody(p, 2)); }
    void placeObject3(const PlaceSpec &p) { tag(tag::PlaceObject3, placeBody(p, 3)); }

    int frames() const { return m_frames; }
    const QByteArray &data() const { return m_data; }

protected:
    static QByteArray placeBody(const PlaceSpec &p, int version)
    {
        BitWriter w;
        // The flag bits run from high to low, and the field order below differs from them: ratio
        // comes before name, and name before clip depth. When adding a field, set its flag and its
        // place in the data separately.
        w.ub(!p.clipActions.isEmpty(), 1); w.ub(p.clipDepth.has_value(), 1);
        w.ub(p.name.has_value(), 1); w.ub(p.ratio.has_value(), 1); w.ub(p.cxform.has_value(), 1);
        w.ub(p.matrix.has_value(), 1); w.ub(p.characterId.has_value(), 1); w.ub(p.move, 1);
        if (version == 3) {
            w.ub(0, 1); w.ub(p.backgroundColor.has_value(), 1); w.ub(p.visible.has_value(), 1);
            w.ub(0, 1); w.ub(p.className.has_value(), 1); w.ub(p.cacheAsBitmap.has_value(), 1);
            w.ub(p.blendMode.has_value(), 1); w.ub(!p.filterList.isEmpty(), 1);
        }
        w.u16(p.depth);
        if (version == 3 && p.className) w.string(*p.className);
        if (p.characterId) w.u16(*p.characterId);
        if (p.matrix) writeMatrix(w, *p.matrix);
        if (p.cxform) writeColorTransform(w, *p.cxform, true);
        if (p.ratio) w.u16(*p.ratio);
        if (p.name) w.string(*p.name);
        if (p.clipDepth) w.u16(*p.clipDepth);
        if (version == 3) {
            if (!p.filterList.isEmpty()) w.bytes(p.filterList);
            if (p.blendMode) w.u8(*p.blendMode);
            if (p.cacheAsBitmap) w.u8(*p.cacheAsBitmap);
            if (p.visible) w.u8(*p.visible ? 1 : 0);
            if (p.backgroundColor) w.rgba(*p.backgroundColor);
        }
        if (!p.clipActions.isEmpty()) w.bytes(p.clipActions);
        return w.take();
    }

    QByteArray m_data;
    int m_frames = 0;
    int m_frameTags = 0;
};

class SwfWriter : public TagStream {
public:
    // The frame rate is kept in 8.8 fixed point: 12 becomes 3072, or 0x0C00, and is stored as 00
    // 0C. The default frame is 8000 by 6000 twips, which is 400 by 300 pixels at 20 twips each.
    // Versions below 6 also switch font and edit text strings to the ANSI code page.
    explicit SwfWriter(uint8_t version = 8, Rect frameSize = {0, 8000, 0, 6000}, double fps = 12)
        : m_version(version), m_frameSize(frameSize), m_frameRate(uint16_t(std::lround(fps * 256)))
    {
    }

    uint8_t version() const { return m_version; }

    void setBackgroundColor(RGBA c)
    {
        BitWriter w; w.rgb(c);
        tag(tag::SetBackgroundColor, w.take());
    }
    // The format expects this tag to be the first one from SWF 8 on. Since tags keep their call
    // order, call this before the other tag methods.
    void fileAttributes(uint32_t flags) { BitWriter w; w.u32(flags); tag(tag::FileAttributes, w.take()); }

    // DefineShape (1..4) from a shape description; bounds default to its extent.
    void defineShape(uint16_t id, const ShapeSpec &s, int version = 3, std::optional<Rect> bounds = {})
    {
        // The first entry is repeated so that the version can serve directly as an index. Clamping
        // keeps other version numbers inside the table.
        static const uint16_t codes[] = {tag::DefineShape, tag::DefineShape, tag::DefineShape2,
                                         tag::DefineShape3, tag::DefineShape4};
        BitWriter w;
        w.u16(id);
        const Rect b = bounds ? *bounds : s.bounds();
        writeRect(w, b);
        // DefineShape4 has a second rectangle for the bounds of the edges without strokes, and
        // then a flag byte. Both rectangles get the same value here; the computed bounds leave out
        // stroke width, so pass bounds when the strokes matter.
        if (version >= 4) {
            writeRect(w, b);
            w.u8(0);
        }
        writeStyles(w, s.fills, s.lines, version);
        writeShapeRecords(w, s.records, version, s.fills.size(), s.lines.size());
        tag(codes[std::clamp(version, 1, 4)], w.take());
    }

    // DefineMorphShape (version 1) or DefineMorphShape2. Start records carry the styles; end
    // records only moves and edges, paired one by one with the start's edges.
    void defineMorphShape(uint16_t id, const std::vector<MorphFillStyle> &fills, const std::vector<MorphLineStyle> &lines,
                          const ShapeSpec &start, const ShapeSpec &end, int version = 1)
    {
        auto writeMorphFill = [](BitWriter &w, const MorphFillStyle &f) {
            w.u8(uint8_t(f.type));
            if (f.type == FillType::Solid) {
                w.rgba(f.startColor); w.rgba(f.endColor);
            } else if ((uint8_t(f.type) & 0xF0) == 0x10) {
                writeMatrix(w, f.startMatrix); writeMatrix(w, f.endMatrix);
                w.u8(uint8_t(f.startGradient.size()));
                // Start and end records are stored in pairs under one count, so endGradient must
                // have at least as many entries as startGradient.
                for (size_t i = 0; i < f.startGradient.size(); ++i) {
                    w.u8(f.startGradient[i].ratio); w.rgba(f.startGradient[i].color);
                    w.u8(f.endGradient[i].ratio); w.rgba(f.endGradient[i].color);
                }
            } else {
                w.u16(f.bitmapId); writeMatrix(w, f.startMatrix); writeMatrix(w, f.endMatrix);
            }
        };
        BitWriter styles;
        writeStyleCount(styles, fills.size(), 3);
        for (const MorphFillStyle &f : fills) writeMorphFill(styles, f);
        writeStyleCount(styles, lines.size(), 3);
        for (const MorphLineStyle &l : lines) {
            styles.u16(l.startWidth); styles.u16(l.endWidth);
            if (version == 2) {
                styles.ub(uint32_t(l.startCap), 2); styles.ub(uint32_t(l.join), 2); styles.ub(l.hasFill, 1);
                styles.ub(l.noHScale, 1); styles.ub(l.noVScale, 1); styles.ub(l.pixelHinting, 1);
                styles.ub(0, 5); styles.ub(l.noClose, 1); styles.ub(uint32_t(l.endCap), 2);
                if (l.join == JoinStyle::Miter) styles.u16(uint16_t(std::lround(l.miterLimit * 256)));
            }
            // Version 1 has no line fills, so it writes the two colours even when hasFill is set.
            if (l.hasFill && version == 2) writeMorphFill(styles, l.fill);
            else { styles.rgba(l.startColor); styles.rgba(l.endColor); }
        }
        BitWriter startEdges;
        writeShapeRecords(startEdges, start.records, 3, fills.size(), lines.size());
        BitWriter endEdges;
        // Zero counts give zero-width indexes, so style flags in the end records cost no index
        // bits. An end shape built with rect() therefore works, its styles being taken from the
        // start shape.
        writeShapeRecords(endEdges, end.records, 3, 0, 0);
        const QByteArray st = styles.take(), se = startEdges.take();
        BitWriter t;
        t.u16(id);
        writeRect(t, start.bounds());
        writeRect(t, end.bounds());
        if (version == 2) { writeRect(t, start.bounds()); writeRect(t, end.bounds()); t.u8(0); }
        // Distance from just after this field to the end edges, which lets a reader jump to them.
        // With 30 bytes of styles and 20 bytes of start edges it is 50. This is why both parts are
        // built in writers of their own before the tag body.
        t.u32(uint32_t(st.size() + se.size()));
        t.bytes(st); t.bytes(se); t.bytes(endEdges.take());
        tag(version == 2 ? tag::DefineMorphShape2 : tag::DefineMorphShape, t.take());
    }

    // DefineBitsLossless (alpha = false) or DefineBitsLossless2. format 3 = colour-mapped (up to
    // 256 colours of the image), 4 = 15-bit (Lossless only), 5 = 24/32-bit.
    void defineBitsLossless(uint16_t id, const QImage &source, int format = 5, bool alpha = false)
    {
        // One known format with straight, unmultiplied alpha. The branches below can then multiply
        // the colours by alpha themselves, as the format wants for images with alpha.
        const QImage img = source.convertToFormat(QImage::Format_ARGB32);
        const int w = img.width(), h = img.height();
        BitWriter pixels;
        BitWriter t;
        t.u16(id); t.u8(uint8_t(format)); t.u16(uint16_t(w)); t.u16(uint16_t(h));
        auto px = [&](int x, int y) { return img.pixel(x, y); };
        if (format == 3) {
            std::vector<QRgb> palette;
            std::map<QRgb, int> index;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (!index.count(px(x, y)) && palette.size() < 256) {
                        index[px(x, y)] = int(palette.size());
                        palette.push_back(px(x, y));
                    }
            // The table size is stored minus one, so 256 colours fit a byte as 255. The image must
            // have at least one pixel for this to hold.
            t.u8(uint8_t(palette.size() - 1));
            for (QRgb c : palette) {
                if (alpha) {
                    const int a = qAlpha(c);
                    // Colour is stored multiplied by alpha: red 200 at alpha 128 becomes 200 * 128
                    // / 255 = 100, rounded down.
                    pixels.u8(uint8_t(qRed(c) * a / 255)); pixels.u8(uint8_t(qGreen(c) * a / 255));
                    pixels.u8(uint8_t(qBlue(c) * a / 255)); pixels.u8(uint8_t(a));
                } else {
                    pixels.u8(uint8_t(qRed(c))); pixels.u8(uint8_t(qGreen(c))); pixels.u8(uint8_t(qBlue(c)));
                }
            }
            // Rows are padded to a multiple of 4 bytes: a width of 5 gives a stride of 8, with
            // zeros in the last three.
            const int stride = (w + 3) & ~3;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < stride; ++x)
                    pixels.u8(x < w ? uint8_t(index[px(x, y)]) : 0);
        } else if (format == 4) {
            // The same 4-byte padding counted in 2-byte pixels: a width of 3 is 6 bytes, padded to
            // 8, so the stride is 4 pixels. The extra pixel is written as zero.
            const int stride = ((w * 2 + 3) & ~3) / 2;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < stride; ++x) {
                    const QRgb c = x < w ? px(x, y) : 0;
                    pixels.ub(0, 1); pixels.ub(uint32_t(qRed(c) >> 3), 5);
                    pixels.ub(uint32_t(qGreen(c) >> 3), 5); pixels.ub(uint32_t(qBlue(c) >> 3), 5);
                }
        } else {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const QRgb c = px(x, y);
                    const int a = alpha ? qAlpha(c) : 255;
                    // Without alpha the first byte is a zero filler and a is 255, so the
                    // multiplication below leaves the colours unchanged.
                    pixels.u8(alpha ? uint8_t(a) : 0);
                    pixels.u8(uint8_t(qRed(c) * a / 255)); pixels.u8(uint8_t(qGreen(c) * a / 255));
                    pixels.u8(uint8_t(qBlue(c) * a / 255));
                }
        }
        t.bytes(zlibCompress(pixels.take()));
        tag(alpha ? tag::DefineBitsLossless2 : tag::DefineBitsLossless, t.take(), true);
    }

    static QByteArray encodeJpeg(const QImage &img, int quality = 95)
    {
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        QImageWriter writer(&buf, "jpeg");
        writer.setQuality(quality);
        // RGB32 has no alpha, so transparency is dropped here. defineBitsJPEG3() reads alpha
        // separately from the original image.
        writer.write(img.convertToFormat(QImage::Format_RGB32));
        return out;
    }

    // DefineBitsJPEG2; `erroneousHeader` prefixes the FF D9 FF D8 sequence old tools wrote.
    void defineBitsJPEG2(uint16_t id, const QImage &img, bool erroneousHeader = false, int quality = 95)
    {
        BitWriter t;
        t.u16(id);
        if (erroneousHeader) t.bytes(QByteArray::fromHex("FFD9FFD8"));
        t.bytes(encodeJpeg(img, quality));
        tag(tag::DefineBitsJPEG2, t.take(), true);
    }

    // DefineBitsJPEG3: colour as JPEG, the image's alpha channel as zlib data.
    void defineBitsJPEG3(uint16_t id, const QImage &img, int quality = 95, bool zeroOffset = false)
    {
        const QByteArray jpeg = encodeJpeg(img, quality);
        QByteArray alpha;
        const QImage a = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) alpha.append(char(qAlpha(a.pixel(x, y))));
        BitWriter t;
        t.u16(id);
        // Length of the JPEG data, which tells a reader where the compressed alpha starts.
        // zeroOffset writes 0 but leaves the data as it is, producing a tag whose offset does not
        // match its content.
        t.u32(zeroOffset ? 0 : uint32_t(jpeg.size()));
        t.bytes(jpeg);
        t.bytes(zlibCompress(alpha));
        tag(tag::DefineBitsJPEG3, t.take(), true);
    }

    // JPEGTables + DefineBits: the encoding tables go into JPEGTables, the frame and scan into
    // DefineBits (each wrapped in SOI..EOI as the format describes).
    void jpegTablesAndDefineBits(uint16_t id, const QImage &img, bool tablesAlreadyWritten = false)
    {
        const QByteArray jpeg = encodeJpeg(img);
        QByteArray tables("\xFF\xD8", 2), image("\xFF\xD8", 2);
        // Skips the two-byte start marker, as both outputs already begin with one. The loop then
        // walks marker segments, needing 4 bytes for the marker and its length.
        qsizetype i = 2;
        while (i + 4 <= jpeg.size()) {
            const uint8_t marker = uint8_t(jpeg[i + 1]);
            // From the start of the scan on, the data is entropy-coded and has no segment lengths
            // to follow, so the rest is taken whole. It includes the JPEG's own end marker, which
            // is why only the tables get one appended.
            if (marker == 0xDA) { image.append(jpeg.mid(i)); break; }
            const int len = (uint8_t(jpeg[i + 2]) << 8) | uint8_t(jpeg[i + 3]);
            // The stored length counts its own two bytes but not the marker: a length of 67 means
            // a segment of 69 bytes. Quantisation (DB) and Huffman (C4) tables go to the shared
            // tag, other segments stay with the image.
            const QByteArray segment = jpeg.mid(i, len + 2);
            (marker == 0xDB || marker == 0xC4 ? tables : image).append(segment);
            i += len + 2;
        }
        tables.append("\xFF\xD9", 2);
        // A file has one JPEGTables tag serving its DefineBits images. Skipping it is right only
        // if the tables written earlier are the same as the ones this image was encoded with.
        if (!tablesAlreadyWritten) tag(tag::JPEGTables, tables, true);
        BitWriter t;
        t.u16(id);
        t.bytes(image);
        tag(tag::DefineBits, t.take(), true);
    }

    // DefineFont (v1) glyph outlines only; names and codes come from DefineFontInfo.
    void defineFont1(uint16_t id, const std::vector<GlyphSpec> &glyphs)
    {
        std::vector<QByteArray> shapes = glyphShapes(glyphs, 1);
        BitWriter t;
        t.u16(id);
        // Offsets count from the start of the offset table, so the first glyph begins right after
        // it: with 3 glyphs at 2 bytes each that is 6. A reader can derive the glyph count from
        // this first offset. All offsets must fit 16 bits.
        uint32_t offset = uint32_t(glyphs.size() * 2);
        for (const QByteArray &s : shapes) { t.u16(uint16_t(offset)); offset += uint32_t(s.size()); }
        for (const QByteArray &s : shapes) t.bytes(s);
        tag(tag::DefineFont, t.take());
    }
    void defineFontInfo(uint16_t id, const QString &name, const std::vector<GlyphSpec> &glyphs,
                        int version = 1, bool wideCodes = true)
    {
        BitWriter t;
        t.u16(id);
        const QByteArray n = name.toUtf8();
        t.u8(uint8_t(n.size())); t.bytes(n);
        t.ub(0, 2); t.ub(0, 1); t.ub(0, 1); t.ub(0, 1); t.ub(0, 1); t.ub(0, 1); t.ub(wideCodes, 1);
        if (version == 2) t.u8(1);
        // The codes pair with the font's glyphs by position, so pass the same list in the same
        // order as to defineFont1().
        for (const GlyphSpec &g : glyphs) wideCodes ? t.u16(g.code) : t.u8(uint8_t(g.code));
        tag(version == 2 ? tag::DefineFontInfo2 : tag::DefineFontInfo, t.take());
    }

    // DefineFont2 (version 2) or DefineFont3 (version 3; glyph coordinates 20x finer).
    void defineFont(uint16_t id, const FontSpec &f, int version = 2)
    {
        std::vector<QByteArray> shapes = glyphShapes(f.glyphs, 1);
        qsizetype total = 0;
        for (const QByteArray &s : shapes) total += s.size();
        // Decided before the offsets are computed, since the entry size shifts them all. The test
        // assumes 4-byte entries, the larger case, so the short form is chosen only when the
        // offsets surely fit 16 bits.
        const bool wideOffsets = total + 4 * (f.glyphs.size() + 1) > 0xFFFF;
        const bool wideCodes = version == 3 || f.wideCodes;
        BitWriter t;
        t.ansi = m_version < 6;
        t.u16(id);
        t.ub(f.hasLayout, 1); t.ub(0, 1); t.ub(0, 1); t.ub(0, 1); t.ub(wideOffsets, 1);
        t.ub(wideCodes, 1); t.ub(f.italic, 1); t.ub(f.bold, 1);
        t.u8(0);
        const QByteArray n = t.ansi ? BitWriter::toAnsi(f.name) : f.name.toUtf8();
        t.u8(uint8_t(n.size())); t.bytes(n);
        t.u16(uint16_t(f.glyphs.size()));
        const uint32_t entry = wideOffsets ? 4 : 2;
        // The table has one entry more than there are glyphs, the last pointing at the code table.
        // For two glyphs of 10 and 12 bytes with 2-byte entries, the offsets are 6 and 16, and the
        // code table is at 28.
        uint32_t offset = uint32_t((f.glyphs.size() + 1) * entry);
        auto put = [&](uint32_t v) { wideOffsets ? t.u32(v) : t.u16(uint16_t(v)); };
        for (const QByteArray &s : shapes) { put(offset); offset += uint32_t(s.size()); }
        put(offset);  // CodeTableOffset
        for (const QByteArray &s : shapes) t.bytes(s);
        for (const GlyphSpec &g : f.glyphs) {
            if (wideCodes) t.u16(g.code);
            else if (t.ansi) t.u8(uint8_t(BitWriter::toAnsi(QString(QChar(g.code))).at(0)));
            else t.u8(uint8_t(g.code));
        }
        if (f.hasLayout) {
            t.s16(f.ascent); t.s16(f.descent); t.s16(f.leading);
            for (const GlyphSpec &g : f.glyphs) t.s16(g.advance);
            for (const GlyphSpec &g : f.glyphs) writeRect(t, g.bounds);
            t.u16(0);  // no kerning
        }
        tag(version == 3 ? tag::DefineFont3 : tag::DefineFont2, t.take());
    }

    // DefineText (version 1, RGB) or DefineText2 (RGBA).
    void defineText(uint16_t id, const Rect &bounds, const Matrix &m,
                    const std::vector<TextRecordSpec> &records, int version = 1)
    {
        // The tag stores one index width and one advance width for all its runs, so the whole text
        // is scanned first. A highest index of 5 and a widest advance of 240 give 3 and 9 bits.
        int glyphBits = 1, advanceBits = 1;
        for (const TextRecordSpec &r : records)
            for (const TextGlyph &g : r.glyphs) {
                glyphBits = std::max(glyphBits, unsignedBits(g.index));
                advanceBits = std::max(advanceBits, signedBits(g.advance));
            }
        BitWriter t;
        t.u16(id);
        writeRect(t, bounds);
        writeMatrix(t, m);
        t.u8(uint8_t(glyphBits)); t.u8(uint8_t(advanceBits));
        for (const TextRecordSpec &r : records) {
            // The flags name y before x, but the x offset is written first. The height comes after
            // both offsets even though it belongs to the font.
            t.ub(1, 1); t.ub(0, 3); t.ub(r.fontId.has_value(), 1); t.ub(r.color.has_value(), 1);
            t.ub(r.y.has_value(), 1); t.ub(r.x.has_value(), 1);
            if (r.fontId) t.u16(*r.fontId);
            if (r.color) version >= 2 ? t.rgba(*r.color) : t.rgb(*r.color);
            if (r.x) t.s16(*r.x);
            if (r.y) t.s16(*r.y);
            if (r.fontId) t.u16(r.height);
            // The count is one byte, so a run holds at most 255 glyphs; longer text has to be
            // split into several records.
            t.u8(uint8_t(r.glyphs.size()));
            for (const TextGlyph &g : r.glyphs) { t.ub(g.index, glyphBits); t.sb(g.advance, advanceBits); }
            t.align();
        }
        // Ends the records. A real record begins with a 1 bit, so a zero byte cannot be mistaken
        // for one.
        t.u8(0);
        tag(version >= 2 ? tag::DefineText2 : tag::DefineText, t.take());
    }

    void defineEditText(uint16_t id, const EditTextSpec &e)
    {
        BitWriter t;
        t.ansi = m_version < 6;
        t.u16(id);
        writeRect(t, e.bounds);
        t.ub(e.initialText.has_value(), 1); t.ub(e.wordWrap, 1); t.ub(e.multiline, 1);
        t.ub(e.password, 1); t.ub(e.readOnly, 1); t.ub(e.textColor.has_value(), 1);
        t.ub(e.maxLength.has_value(), 1); t.ub(e.fontId.has_value(), 1);
        t.ub(!e.fontClass.isEmpty(), 1); t.ub(e.autoSize, 1); t.ub(e.hasLayout, 1);
        t.ub(e.noSelect, 1); t.ub(e.border, 1); t.ub(e.wasStatic, 1); t.ub(e.html, 1);
        t.ub(e.useOutlines, 1);
        if (e.fontId) t.u16(*e.fontId);
        if (!e.fontClass.isEmpty()) t.string(e.fontClass);
        // One height serves either way of naming the font, and it is left out when there is
        // neither an id nor a class.
        if (e.fontId || !e.fontClass.isEmpty()) t.u16(e.fontHeight);
        if (e.textColor) t.rgba(*e.textColor);
        if (e.maxLength) t.u16(*e.maxLength);
        if (e.hasLayout) {
            t.u8(uint8_t(e.align)); t.u16(e.leftMargin); t.u16(e.rightMargin); t.u16(e.indent);
            t.s16(e.leading);
        }
        t.string(e.variableName);
        if (e.initialText) t.string(*e.initialText);
        tag(tag::DefineEditText, t.take());
    }

    // DefineButton (version 1: one action list, run on release) or DefineButton2 (condition
    // actions; ButtonCondAction::conditions as the parser reports it).
    void defineButton(uint16_t id, const std::vector<ButtonRecord> &records, const QByteArray &actions)
    {
        BitWriter t;
        t.u16(id);
        writeButtonRecords(t, records, 1);
        t.bytes(actions);
        tag(tag::DefineButton, t.take());
    }
    void defineButton2(uint16_t id, const std::vector<ButtonRecord> &records,
                       const std::vector<ButtonCondAction> &actions, bool trackAsMenu = false)
    {
        BitWriter rec;
        writeButtonRecords(rec, records, 2);
        const QByteArray r = rec.take();
        BitWriter t;
        t.u16(id);
        t.u8(trackAsMenu ? 1 : 0);
        // Counted from this offset field itself, so its own 2 bytes are added to the records,
        // whose size includes their terminating zero byte. 0 says that there are no actions.
        t.u16(actions.empty() ? 0 : uint16_t(r.size() + 2));
        t.bytes(r);
        for (size_t i = 0; i < actions.size(); ++i) {
            const ButtonCondAction &a = actions[i];
            const bool last = i + 1 == actions.size();
            // Distance to the next condition block: 2 bytes for this field, 2 for the conditions,
            // then the actions, so 10 bytes of actions give 14. The last block is marked by 0 and
            // runs to the end of the tag.
            t.u16(last ? 0 : uint16_t(a.actions.size() + 4));
            t.u8(uint8_t(a.conditions >> 8));
            t.u8(uint8_t(a.conditions & 0xFF));
            t.bytes(a.actions);
        }
        tag(tag::DefineButton2, t.take());
    }

    void doInitAction(uint16_t spriteId, const QByteArray &actions)
    {
        BitWriter t; t.u16(spriteId); t.bytes(actions);
        tag(tag::DoInitAction, t.take());
    }

    void exportAssets(const std::vector<std::pair<uint16_t, QString>> &names)
    {
        BitWriter t;
        t.u16(uint16_t(names.size()));
        for (const auto &[id, name] : names) { t.u16(id); t.string(name); }
        tag(tag::ExportAssets, t.take());
    }

    // DefineSprite with the given body; an End tag is appended to it. frameCount defaults to the
    // body's ShowFrame count.
    void defineSprite(uint16_t id, const TagStream &body, std::optional<uint16_t> frameCount = {})
    {
        BitWriter t;
        t.u16(id);
        t.u16(frameCount ? *frameCount : uint16_t(body.frames()));
        // Copies the body's bytes as they are now; tags added to the body afterwards do not reach
        // this sprite.
        t.bytes(body.data());
        t.u16(0);  // End
        tag(tag::DefineSprite, t.take());
    }

    // The complete file: header, tags, End. FileLength is the uncompressed length (plus
    // `lengthSlack`, to mimic writers that get it wrong).
    QByteArray finish(Compression c = Compression::None, int lengthSlack = 0,
                      std::optional<uint16_t> frameCount = {}) const
    {
        // The writer itself is not changed, and the End tag goes only into this local body.
        // finish() can therefore be called again, for instance with another compression, or after
        // adding more tags.
        BitWriter body;
        writeRect(body, m_frameSize);
        body.u16(m_frameRate);
        body.u16(frameCount ? *frameCount : uint16_t(m_frames));
        body.bytes(m_data);
        body.u16(0);  // End
        const QByteArray b = body.take();
        BitWriter out;
        out.bytes(c == Compression::None ? "FWS" : c == Compression::Zlib ? "CWS" : "ZWS");
        out.u8(m_version);
        // The 8 bytes are the part in front of the body: signature 3, version 1 and this length 4.
        // They stay uncompressed in all three forms, and compression starts right after them.
        out.u32(uint32_t(b.size() + 8 + lengthSlack));
        if (c == Compression::None) {
            out.bytes(b);
        } else if (c == Compression::Zlib) {
            out.bytes(zlibCompress(b));
        } else {
            const QByteArray lz = lzmaAlone(b);  // props(5) + size(8) + data
            // ZWS wants the compressed size, then the 5 property bytes, then the data. The 13
            // bytes taken off are the properties and the 8-byte size of the stand-alone LZMA
            // header; that size is dropped because the file header already gives the uncompressed
            // length.
            out.u32(uint32_t(lz.size() - 13));
            out.bytes(lz.left(5));
            out.bytes(lz.mid(13));
        }
        return out.take();
    }

    static QByteArray lzmaAlone(const QByteArray &data)
    {
        lzma_options_lzma opt;
        lzma_lzma_preset(&opt, 6);
        lzma_stream s = LZMA_STREAM_INIT;
        if (lzma_alone_encoder(&s, &opt) != LZMA_OK) return {};
        // Half again the input plus 1024 bytes leaves room for data that does not compress and for
        // the header. The encoder gets all input and output space at once, so no refilling is
        // needed in the loop.
        QByteArray out(data.size() + data.size() / 2 + 1024, '\0');
        s.next_in = reinterpret_cast<const uint8_t *>(data.constData());
        s.avail_in = size_t(data.size());
        s.next_out = reinterpret_cast<uint8_t *>(out.data());
        s.avail_out = size_t(out.size());
        lzma_ret r;
        // LZMA_FINISH tells the encoder that no more input will come. The loop runs until it
        // reports something other than LZMA_OK, which is the end of the stream in the normal case.
        // lzma_end() then frees the encoder's memory.
        do { r = lzma_code(&s, LZMA_FINISH); } while (r == LZMA_OK);
        out.resize(qsizetype(s.total_out));
        lzma_end(&s);
        return out;
    }

private:
    static std::vector<QByteArray> glyphShapes(const std::vector<GlyphSpec> &glyphs, int version)
    {
        std::vector<QByteArray> shapes;
        for (const GlyphSpec &g : glyphs) {
            BitWriter s;
            // Counts of 1 and 0 give one bit for a fill index and none for a line index, so glyph
            // records may use only fill 0 or 1. A separate writer per glyph makes each shape start
            // on a byte boundary and gives the size needed for the offset table.
            writeShapeRecords(s, g.records, version, 1, 0);
            shapes.push_back(s.take());
        }
        return shapes;
    }

    static void writeButtonRecords(BitWriter &t, const std::vector<ButtonRecord> &records, int version)
    {
        for (const ButtonRecord &b : records) {
            t.ub(0, 2); t.ub(0, 1); t.ub(0, 1);
            // A record needs at least one state set. The four bits above are zero, so without a
            // state the byte would be 0, which is the end marker written after the loop.
            t.ub(b.stateHitTest, 1); t.ub(b.stateDown, 1); t.ub(b.stateOver, 1); t.ub(b.stateUp, 1);
            t.u16(b.characterId);
            t.u16(b.depth);
            writeMatrix(t, b.matrix);
            if (version == 2) writeColorTransform(t, b.colorTransform, true);
        }
        t.u8(0);
    }

    uint8_t m_version;
    Rect m_frameSize;
    uint16_t m_frameRate;
};

}  // namespace vedaris::flash::test
