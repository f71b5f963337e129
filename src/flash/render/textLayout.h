#pragma once

// Text field content: the HTML subset of SWF edit text parsed into paragraphs of formatted spans,
// and the line layout the renderer draws.

#include "flash/scene/renderNode.h"
#include "flash/swf/swfTypes.h"

#include <QFont>
#include <QString>

#include <functional>
#include <vector>

namespace vedaris::flash::render {

struct TextFormat {
    QString face;           // font name as written ("_sans", an embedded font's name, ...)
    double size = 240;      // twips
    swf::RGBA color{0, 0, 0, 255};
    bool bold = false, italic = false, underline = false;
    QString url;            // inside <a href>
    bool operator==(const TextFormat &) const = default;
};

struct TextSpan {
    QString text;
    TextFormat format;
};

struct TextParagraph {
    swf::TextAlign align = swf::TextAlign::Left;
    bool bullet = false;
    std::vector<TextSpan> spans;
    QString plainText() const;
};

// Plain text: one paragraph per line break (CR, LF or CRLF). HTML: <p align>, <br>, <li>,
// <font face size color>, <b>, <i>, <u>, <a href>; other tags are ignored, entities decoded.
std::vector<TextParagraph> parseFieldText(const QString &text, bool html, const TextFormat &base,
                                          swf::TextAlign baseAlign);

// A field's characters (paragraphs end at '\r') in the formats of its runs: one paragraph per
// line break, the last one kept even when empty (the caret stands there after a break).
std::vector<TextParagraph> paragraphsOfRuns(const QString &text, const std::vector<RenderNode::FieldRun> &runs,
                                            const TextFormat &base, swf::TextAlign baseAlign);

// The Qt font for a device font name: _sans, _serif and _typewriter map to the generic families.
QFont deviceFont(const TextFormat &f);

struct LaidOutRun {
    QString text;
    TextFormat format;
    double x = 0;              // twips, field space
    double width = 0;
    const swf::Font *embedded = nullptr;  // drawn from glyph outlines when set
    uint16_t fontId = 0;
    int start = -1;            // index of its first character in the field's text; -1: a bullet
};

struct LaidOutLine {
    double baseline = 0;       // twips, field space
    double ascent = 0, descent = 0;
    double width = 0;
    std::vector<LaidOutRun> runs;
    double x = 0;              // twips, field space: where the line's text starts
    int begin = 0, end = 0;    // its characters in the field's text (paragraph breaks count one)
    bool paragraphEnd = false; // the last line of its paragraph
};

struct FieldLayout {
    std::vector<LaidOutLine> lines;
    double height = 0;         // of all lines
};

// Picks the embedded font for a format (or none for a device font).
using FontLookup = std::function<const swf::Font *(const TextFormat &, uint16_t &fontId)>;

// Lays out paragraphs in `field`'s box (margins, indent, leading, 2-pixel gutter), wrapping at
// word boundaries when the field word-wraps.
FieldLayout layoutField(const std::vector<TextParagraph> &paragraphs, const swf::EditText &field,
                        const FontLookup &lookup);

// The line showing the boundary before character `index` (a wrapped line's end shows on the
// next line), -1 when no line holds it.
int lineOfIndex(const FieldLayout &layout, int index);
// The boundary's x on that line (twips, field space), clamped into the line.
double xOfIndex(const LaidOutLine &line, int index);

}  // namespace vedaris::flash::render
