#pragma once
// The line layout of a text field as scripts measure it (textWidth, textHeight, scroll
// limits, autoSize): device-font advances rounded to twips, lines broken at spaces when the
// field wraps, each line as high as its tallest run plus the paragraph's leading.

#include "flash/core/textContent.h"

#include <QPointF>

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

// Positions inside a field's text, for the caret and the mouse.
// The line holding the boundary before character `index` (a boundary where a wrapped line
// ends belongs to the next line, as the caret shows it).
int lineOfIndex(const TextLayout &l, int index);
// The boundary's distance from the left edge of the text area, in pixels: the line's
// alignment, indent and advances counted, the horizontal scroll not.
double xOfIndex(const EditTextInstance *t, const TextLayout &l, int index);
// The boundary nearest to a point of the field's own space (twips) at its current scroll:
// on the line under it (the first visible one above the text, the last below it).
int indexAtPoint(const EditTextInstance *t, const TextLayout &l, QPointF local);
// The boundary of the line nearest to `x` (pixels from the left edge of the text area).
int indexOnLine(const EditTextInstance *t, const TextLine &line, double x);
// The word around character `index` (letters, digits and '_'), or that character alone.
std::pair<int, int> wordAround(const QString &text, int index);
// Scrolls the field (laid out as `l`) the least that shows the boundary before character `index`.
void scrollToIndex(EditTextInstance *t, const TextLayout &l, int index);

} // namespace vedaris::flash::core
