#pragma once
// The line layout of a text field as scripts measure it (textWidth, textHeight, scroll
// limits, autoSize): device-font advances rounded to twips, lines broken at spaces when the
// field wraps, each line as high as its tallest run plus the paragraph's leading.

#include "flash/core/textContent.h"

#include <functional>
#include <vector>

namespace vedaris::flash::swf {
struct Font;
}

namespace vedaris::flash::core {

class EditTextInstance;

struct TextLine {
    int begin = 0, end = 0; // characters, the paragraph's '\r' not included
    double width = 0;       // pixels, trailing spaces included
    double ascent = 0, descent = 0;
    double height = 0;      // ascent + descent + leading
};

struct TextLayout {
    std::vector<TextLine> lines;
    double width = 0;  // the widest line
    double height = 0; // all lines
};

// The embedded font a format names, or null for a device font.
using EmbeddedFontLookup = std::function<const swf::Font *(const CharFormat &)>;

// `wrapWidth`: pixels available to a line, or negative for no wrapping.
TextLayout layoutText(const TextContent &c, const TextStyle &fallback, double wrapWidth,
                      const EmbeddedFontLookup &embedded = {});
TextLayout layoutField(const EditTextInstance *t);

// getTextExtent's measure: whole-pixel advances, ascent and descent.
struct TextExtent {
    double width = 0, height = 0, ascent = 0, descent = 0;
};
TextExtent measureExtent(const QString &s, const CharFormat &f, double wrapWidth);

// Field scrolling: the lines the box shows from the first visible one.
int visibleLines(const EditTextInstance *t, const TextLayout &l, int scroll);
int maxScroll(const EditTextInstance *t, const TextLayout &l);
int maxHScroll(const EditTextInstance *t, const TextLayout &l); // pixels

// An autoSize field takes the size of its text (keeping its left, centre or right edge).
void applyAutoSize(EditTextInstance *t);

} // namespace vedaris::flash::core
