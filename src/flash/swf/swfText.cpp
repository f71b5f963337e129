// Fonts (DefineFont 1-3, DefineFontInfo 1-2), static text (DefineText 1-2) and DefineEditText.

#include "flash/swf/swfDecoders.h"

#include <algorithm>

namespace vedaris::flash::swf::detail {

namespace {

// Glyph outlines are SHAPEs with one implicit fill style; keep only the filled regions.
bool decodeGlyph(const QByteArray &shape, const DecodeContext &ctx, Glyph &g)
{
    BitReader r(shape);
    std::vector<ShapeRecord> records;
    if (!readShapeRecords(r, 1, recordAllowance(ctx), records)) return false;
    spendRecords(ctx, records.size());
    std::vector<FillStyle> fills(1);
    std::vector<LineStyle> lines;
    std::vector<ShapePath> paths;
    buildShapePaths(records, fills, lines, paths);
    // A glyph may yield several fill paths; they are joined into one outline in their drawing
    // order, and strokes are dropped.
    for (ShapePath &p : paths)
        if (p.kind == ShapePath::Fill)
            g.outline.insert(g.outline.end(), p.commands.begin(), p.commands.end());
    return true;
}

QString fontName(const QByteArray &raw, int version)
{
    // The stored length may count terminating NULs, so trailing ones are removed before decoding.
    QByteArray n = raw;
    while (n.endsWith('\0')) n.chop(1);
    return BitReader::decodeString(n.constData(), n.size(), version);
}

// 8-bit code tables of SWF 5 and older are in the ANSI code page; glyphs are looked up by Unicode.
void widenCodes(Font &f, bool wide, int swfVersion)
{
    // Wide codes, SWF 6+ and Shift-JIS fonts keep their codes as stored. Otherwise a byte such as
    // 0xC0 becomes U+0410 when Windows-1251 is available.
    if (wide || swfVersion >= 6 || f.shiftJIS) return;
    for (Glyph &g : f.glyphs)
        if (g.code < 0x100) g.code = ansiToUnicode(uint8_t(g.code));
}

// Rebuilds the map from scratch, since decodeFontInfo can replace codes that were already indexed.
// Walking backwards lets the lowest glyph index win for a duplicate code: if glyphs 2 and 5 share
// one, 5 is inserted first and 2 then overwrites it.
void indexCodes(Font &f)
{
    f.glyphForCode.clear();
    for (int i = int(f.glyphs.size()) - 1; i >= 0; --i) f.glyphForCode.insert(f.glyphs[size_t(i)].code, i);
}

}  // namespace

bool decodeFont1(BitReader &r, const DecodeContext &ctx, uint16_t &id, Font &f)
{
    f.version = 1;
    f.emSize = 1024;
    id = r.u16();
    const qsizetype base = r.position();
    const qsizetype tableSize = r.remaining();
    if (tableSize == 0) return !r.failed();  // a font without glyphs
    const uint16_t first = r.u16();
    // No glyph count is stored. The first outline starts right after the table of 16-bit offsets,
    // so its offset is also the table's size in bytes: 6 means 3 glyphs.
    const int count = first / 2;
    if (r.failed() || count == 0 || first > tableSize || count > ctx.limits->maxGlyphs) return false;
    std::vector<uint32_t> offsets{first};
    for (int i = 1; i < count; ++i) offsets.push_back(r.u16());
    // The end of the data closes the last glyph, so every glyph i spans offsets[i] to offsets[i +
    // 1].
    offsets.push_back(uint32_t(tableSize));
    if (r.failed()) return false;
    for (int i = 0; i < count; ++i) {
        const uint32_t a = offsets[size_t(i)], b = offsets[size_t(i) + 1];
        if (a > b || b > tableSize) return false;
        r.seek(base + a);
        Glyph g;
        // This tag carries no character codes, so the glyph index stands in until decodeFontInfo
        // supplies them.
        g.code = uint16_t(i);
        if (!decodeGlyph(r.bytes(b - a), ctx, g)) return false;
        f.glyphs.push_back(std::move(g));
    }
    indexCodes(f);
    return !r.failed();
}

bool decodeFont23(BitReader &r, uint16_t code, const DecodeContext &ctx, uint16_t &id, Font &f)
{
    f.version = code == tag::DefineFont3 ? 3 : 2;
    // DefineFont3 uses an em square 20 times finer: 1024 * 20 = 20480.
    f.emSize = f.version == 3 ? 20480 : 1024;
    id = r.u16();
    f.hasLayout = r.flag();
    f.shiftJIS = r.flag();
    f.smallText = r.flag();
    f.ansi = r.flag();
    f.wideOffsets = r.flag();
    f.wideCodes = r.flag();
    f.italic = r.flag();
    f.bold = r.flag();
    f.languageCode = r.u8();
    const int nameLen = r.u8();
    f.name = fontName(r.bytes(nameLen), ctx.version);
    const int count = r.u16();
    if (r.failed()) return false;
    if (count == 0) return true;  // a device font; what follows (if anything) carries no glyphs
    if (count > ctx.limits->maxGlyphs) return false;
    const qsizetype base = r.position();
    std::vector<uint32_t> offsets;
    // One more entry than there are glyphs: the last is the offset of the code table, which also
    // ends the last outline. With two glyphs and 16-bit offsets 6, 20 and 50, the outlines take 14
    // and 30 bytes and the codes start 50 bytes after base.
    for (int i = 0; i <= count; ++i) offsets.push_back(f.wideOffsets ? r.u32() : r.u16());
    if (r.failed()) return false;
    // Measured from base, as the offsets are, so the two can be compared directly.
    const qsizetype tagEnd = r.size() - base;
    for (int i = 0; i < count; ++i) {
        const uint32_t a = offsets[size_t(i)], b = offsets[size_t(i) + 1];
        if (a > b || b > tagEnd) return false;
        r.seek(base + a);
        Glyph g;
        if (!decodeGlyph(r.bytes(b - a), ctx, g)) return false;
        f.glyphs.push_back(std::move(g));
    }
    r.seek(base + offsets.back());
    // Version 3 reads 16-bit codes whatever its wideCodes flag says.
    const bool wide = f.version == 3 || f.wideCodes;
    for (Glyph &g : f.glyphs) g.code = wide ? r.u16() : r.u8();
    if (r.failed()) return false;
    widenCodes(f, wide, ctx.version);
    if (f.hasLayout) {
        f.ascent = r.s16();
        f.descent = r.s16();
        f.leading = r.s16();
        for (Glyph &g : f.glyphs) g.advance = r.s16();
        for (Glyph &g : f.glyphs) g.bounds = readRect(r);
        // Kerning is not needed for drawing; a truncated layout block keeps what was read.
        if (r.failed()) {
            // Only advances equal to 0 are replaced, by half an em (512, or 10240 for version 3),
            // and that includes a zero that was really stored. The font is still accepted, because
            // its outlines and codes were read before the layout.
            for (Glyph &g : f.glyphs) if (g.advance == 0) g.advance = int32_t(f.emSize / 2);
        }
    }
    indexCodes(f);
    return true;
}

// Completes a font whose glyphs are already decoded: the table has no count of its own, so exactly
// one code is read per entry in f.glyphs, in glyph order. The flags come in a different order from
// those of decodeFont23.
bool decodeFontInfo(BitReader &r, uint16_t code, const DecodeContext &ctx, Font &f)
{
    const int nameLen = r.u8();
    f.name = fontName(r.bytes(nameLen), ctx.version);
    r.ub(2);
    f.smallText = r.flag();
    f.shiftJIS = r.flag();
    f.ansi = r.flag();
    f.italic = r.flag();
    f.bold = r.flag();
    f.wideCodes = r.flag();
    if (code == tag::DefineFontInfo2) f.languageCode = r.u8();
    for (Glyph &g : f.glyphs) g.code = f.wideCodes ? r.u16() : r.u8();
    if (r.failed()) return false;
    widenCodes(f, f.wideCodes, ctx.version);
    // Replaces the index built from the earlier codes, which for DefineFont were just glyph
    // numbers.
    indexCodes(f);
    return true;
}

bool decodeText(BitReader &r, uint16_t code, const DecodeContext &ctx, uint16_t &id, StaticText &t)
{
    Q_UNUSED(ctx);
    t.version = code == tag::DefineText2 ? 2 : 1;
    id = r.u16();
    t.bounds = readRect(r);
    t.matrix = readMatrix(r);
    const int glyphBits = r.u8();
    const int advanceBits = r.u8();
    // The widths come from the file, while TextGlyph holds the index and advance in 32 bits each.
    if (glyphBits > 32 || advanceBits > 32) return false;
    // Carries font, colour, height and pen position from one record to the next, so a record that
    // omits a field still ends up with a resolved value.
    TextRecord state;
    while (!r.failed()) {
        const uint8_t flags = r.u8();
        if (flags == 0) break;  // EndOfRecordsFlag
        TextRecord rec;
        rec.fontId = state.fontId;
        rec.color = state.color;
        rec.height = state.height;
        rec.x = state.x;
        rec.y = state.y;
        int count = 0;
        if (flags & 0x80) {
            // Bit 0x08 covers both font and height, but the height is stored last, after colour
            // and offsets. Moving its read up here would misalign everything between.
            if (flags & 0x08) rec.fontId = r.u16();
            if (flags & 0x04) rec.color = t.version == 2 ? readRGBA(r) : readRGB(r);
            if (flags & 0x01) rec.x = r.s16();
            if (flags & 0x02) rec.y = r.s16();
            if (flags & 0x08) rec.height = r.u16();
            count = r.u8();
        } else {
            // The original glyph record (type bit 0, 7-bit glyph count) that some writers still
            // emit after a style record with no glyphs.
            count = flags & 0x7F;
        }
        // The pen starts at the record's x and adds up the advances: x = 100 with advances 200 and
        // 150 ends at 450, where the next record starts unless it sets its own x.
        int32_t pen = rec.x;
        for (int i = 0; i < count && !r.failed(); ++i) {
            TextGlyph g;
            g.index = r.ub(glyphBits);
            g.advance = r.sb(advanceBits);
            pen += g.advance;
            rec.glyphs.push_back(g);
        }
        // Glyph entries are packed without padding, and the next record's flags start on a byte
        // boundary.
        r.align();
        state = rec;
        // rec.x must stay the start of this record, so the end position goes only into the carried
        // state.
        state.x = pen;
        state.glyphs.clear();
        t.records.push_back(std::move(rec));
    }
    return !r.failed();
}

// Reads all sixteen flags first, then the optional fields they announce, in fixed order. Fields
// that are absent keep the defaults of EditText.
bool decodeEditText(BitReader &r, const DecodeContext &ctx, uint16_t &id, EditText &e)
{
    id = r.u16();
    e.bounds = readRect(r);
    e.hasText = r.flag();
    e.wordWrap = r.flag();
    e.multiline = r.flag();
    e.password = r.flag();
    e.readOnly = r.flag();
    e.hasTextColor = r.flag();
    e.hasMaxLength = r.flag();
    e.hasFont = r.flag();
    e.hasFontClass = r.flag();
    e.autoSize = r.flag();
    e.hasLayout = r.flag();
    e.noSelect = r.flag();
    e.border = r.flag();
    e.wasStatic = r.flag();
    e.html = r.flag();
    e.useOutlines = r.flag();
    if (e.hasFont) e.fontId = r.u16();
    if (e.hasFontClass) e.fontClass = r.string(ctx.version);
    // One height field serves both ways of naming a font, so it is read once even if both flags
    // are set.
    if (e.hasFont || e.hasFontClass) e.fontHeight = r.u16();
    if (e.hasTextColor) e.textColor = readRGBA(r);
    if (e.hasMaxLength) e.maxLength = r.u16();
    if (e.hasLayout) {
        // Clamping keeps the value within TextAlign: a stored 7 becomes 3, Justify.
        e.align = TextAlign(std::min<uint8_t>(r.u8(), 3));
        e.leftMargin = r.u16();
        e.rightMargin = r.u16();
        e.indent = r.u16();
        e.leading = r.s16();
    }
    // The variable name has no flag and is read every time; skipping it would make the initial
    // text start at the wrong place.
    e.variableName = r.string(ctx.version);
    if (e.hasText) e.initialText = r.string(ctx.version);
    return !r.failed();
}

}  // namespace vedaris::flash::swf::detail
