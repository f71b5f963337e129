// Text field layout for metrics.

#include "flash/core/textMetrics.h"

#include "flash/core/displayObject.h"
#include "flash/core/player.h"
#include "flash/swf/deviceFont.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace vedaris::flash::core {

namespace {

constexpr double Gutter = 2;         // pixels between a field's box and its text, each side
constexpr int MaxLines = 100000;      // a megabyte of line breaks still lays out in bounded time
constexpr double DefaultTabStop = 40; // pixels between tab positions a paragraph does not set

// The tiny addition keeps a product such as 246.9999999 from losing a whole twip to floating-point
// error. 12.37 px is 247.4 twips, which floors to 247 and comes back as 12.35.
double floorTwips(double px) { return std::floor(px * 20 + 1e-6) / 20; }

// A run's font for measuring: an embedded font's glyph advances, else the device font's.
// A field that embeds fonts shows nothing in a font the movie lacks: it measures as empty.
struct MetricFont {
    // At most one of the two fonts is set. With both null every measure below is 0, which is how
    // text in a missing embedded font comes out empty.
    std::shared_ptr<const swf::DeviceFont> device;
    const swf::Font *embedded = nullptr;
    double size = 12;

    double ascent() const
    {
        // Embedded metrics are in units of the font's em square, so size / emSize turns them into
        // pixels. The device font gives its ascent for the size it was made with.
        return embedded ? embedded->ascent * size / embedded->emSize : device ? device->ascent() : 0;
    }
    double descent() const
    {
        return embedded ? embedded->descent * size / embedded->emSize : device ? device->descent() : 0;
    }
    double advance(QChar c) const
    {
        if (!embedded)
            return device ? device->twipAdvance(c) : 0;
        auto it = embedded->glyphForCode.constFind(c.unicode());
        // A character without a glyph, or a font without layout data, takes no room. The caller
        // still adds letter spacing to it.
        if (it == embedded->glyphForCode.constEnd() || !embedded->hasLayout)
            return 0;
        // Each advance is cut to whole twips before any are summed, so a line's width adds up
        // rounded values. An advance of 500 in an em of 1024 at size 12 is 5.859 px, or 117.19
        // twips, and counts as 5.85 px.
        return std::floor(embedded->glyphs[size_t(*it)].advance * size / embedded->emSize * 20 + 1e-9) / 20;
    }
};

const EmbeddedFontLookup &noEmbedded()
{
    // An empty function tests false, which sends fontOf to the device font.
    static const EmbeddedFontLookup none;
    return none;
}

MetricFont fontOf(const CharFormat &f, const EmbeddedFontLookup &lookup = noEmbedded())
{
    MetricFont m;
    // A size that is not finite counts as 0, so it can't spread NaN through the widths of an
    // embedded font.
    m.size = std::isfinite(f.size) ? std::clamp(f.size, 0.0, 10000.0) : 0;
    // Once a lookup is given its answer is final: a null result does not fall back to the device
    // font.
    if (lookup)
        m.embedded = lookup(f);
    else
        m.device = swf::DeviceFont::get(f.font, f.size, f.bold, f.italic);
    return m;
}

struct Glyph {
    double advance, ascent, descent;
};

// The font of the last format asked for: the runs of a text are few, its paragraphs many,
// and resolving a device font is not free.
struct FontMemo {
    // Held by reference, so the lookup must outlive the memo.
    const EmbeddedFontLookup &lookup;
    const CharFormat *format = nullptr;
    MetricFont font;
    const MetricFont &of(const CharFormat &f)
    {
        // Formats are compared by address, not by value. The runs must stay in place and unchanged
        // while the memo lives, and a returned reference holds the new font as soon as another
        // format is asked for.
        if (&f != format) {
            format = &f;
            font = fontOf(f, lookup);
        }
        return font;
    }
};

double nextTab(const ParaFormat &p, double x)
{
    // The first listed stop strictly past x wins, so the list is expected in ascending order. The
    // tolerance makes a tab that starts on a stop move on to the next one.
    for (double stop : p.tabStops)
        if (stop > x + 1e-9)
            return stop;
    // Default stops are multiples of 40: x = 39 gives 40, and x = 40 gives 80.
    return (std::floor(x / DefaultTabStop + 1e-9) + 1) * DefaultTabStop;
}

// The lines of one paragraph [begin, end).
void layoutParagraph(const TextContent &c, const TextStyle &fallback, int begin, int end, double wrapWidth,
                     FontMemo &fonts, std::vector<TextLine> &out)
{
    // A paragraph that starts at the very end of the text, after a final '\r', has no character of
    // its own and takes the style of the one before it.
    const TextStyle &first = c.styleAt(begin < c.size() ? begin : begin - 1, fallback);
    const ParaFormat &p = first.p;
    std::vector<Glyph> g;
    g.reserve(size_t(end - begin));
    {
        int pos = 0;
        size_t run = 0;
        const auto &runs = c.runs();
        // Moves to the run that holds `begin`. `pos` is the index where the current run starts,
        // and both only move forward from here, so the runs are walked once per paragraph.
        while (run < runs.size() && pos + runs[run].length <= begin)
            pos += runs[run++].length;
        for (int i = begin; i < end; ++i) {
            while (run < runs.size() && i >= pos + runs[run].length)
                pos += runs[run++].length;
            // Characters past the last run are measured in the fallback style.
            const TextStyle *s = run < runs.size() ? &runs[run].style : &fallback;
            const MetricFont &font = fonts.of(s->c);
            // A tab's entry here is only a placeholder: its real width depends on where it falls,
            // and the loop below works that out.
            g.push_back({font.advance(c.text().at(i)) + s->c.letterSpacing, font.ascent(), font.descent()});
        }
    }
    const QString &text = c.text();
    // Closes the line [b, e). The glyph list starts at the paragraph, hence the `- begin` in its
    // indices.
    auto addLine = [&](int b, int e, double width) {
        TextLine line{b, e, width};
        for (int i = b; i < e; ++i) {
            line.ascent = std::max(line.ascent, g[size_t(i - begin)].ascent);
            line.descent = std::max(line.descent, g[size_t(i - begin)].descent);
        }
        // A line without characters still needs a height, so it borrows the font at its position,
        // or of the character before it at the end of the text.
        if (b == e) {
            const MetricFont &f = fonts.of(c.styleAt(b < c.size() ? b : b - 1, fallback).c);
            line.ascent = f.ascent();
            line.descent = f.descent();
        }
        // Ascent and descent count in whole twips.
        line.ascent = floorTwips(line.ascent);
        line.descent = floorTwips(line.descent);
        line.height = line.ascent + line.descent + p.leading;
        out.push_back(line);
    };
    // The indent belongs to the first line only; after a wrap x starts again from 0.
    const double start = p.indent;
    int lineStart = begin;
    double x = start;
    // The index just past the last space or tab on the current line, or -1 while there is none.
    int breakAt = -1;
    double widthAtBreak = 0;
    for (int i = begin; i < end && int(out.size()) < MaxLines; ++i) {
        const QChar ch = text.at(i);
        double a = g[size_t(i - begin)].advance;
        if (ch == u'\t')
            a = nextTab(p, x) - x;
        const bool space = ch == u' ' || ch == u'\t';
        // Spaces and tabs don't start a new line; they hang past the edge. The last test leaves at
        // least one character on each line, so a width of 0 still moves forward. With 6 px
        // characters, no indent and a wrap width of 30, "abc defg" reaches 'e' at 30 + 6 and
        // breaks after the space: [0, 4) is 24 px wide and "defg" follows.
        if (wrapWidth >= 0 && !space && x + a > wrapWidth && i > lineStart) {
            if (breakAt > lineStart) {
                addLine(lineStart, breakAt, widthAtBreak);
                lineStart = breakAt;
            } else {
                // A word wider than the line has no space to break at, so it is cut before the
                // character that overflows.
                addLine(lineStart, i, x);
                lineStart = i;
            }
            x = 0;
            // Measures again the characters carried over to the new line. There is no tab among
            // them, since a tab would have moved breakAt past itself, so their plain advances are
            // right.
            for (int k = lineStart; k < i; ++k)
                x += g[size_t(k - begin)].advance;
            breakAt = -1;
        }
        x += a;
        if (space) {
            breakAt = i + 1;
            widthAtBreak = x;
        }
    }
    // Runs for an empty paragraph too, so each paragraph yields at least one line.
    addLine(lineStart, end, x);
}

} // namespace

TextLayout layoutText(const TextContent &c, const TextStyle &fallback, double wrapWidth,
                      const EmbeddedFontLookup &embedded)
{
    TextLayout l;
    FontMemo fonts{embedded};
    int begin = 0;
    while (int(l.lines.size()) < MaxLines) {
        // Only '\r' separates paragraphs. An empty text still makes one paragraph, and a text
        // ending in '\r' makes an empty last one.
        int end = int(c.text().indexOf(QLatin1Char('\r'), begin));
        const bool last = end < 0;
        if (last)
            end = c.size();
        layoutParagraph(c, fallback, begin, end, wrapWidth, fonts, l.lines);
        if (last)
            break;
        begin = end + 1;
    }
    // Leading separates lines: the last of several adds none (a single line keeps its own).
    for (size_t k = 0; k < l.lines.size(); ++k) {
        const TextLine &line = l.lines[k];
        l.width = std::max(l.width, line.width);
        // For two lines of ascent 10, descent 3 and leading 2 the height is 15 + 13 = 28, while a
        // single such line counts 15.
        l.height += k + 1 < l.lines.size() || k == 0 ? line.height : line.ascent + line.descent;
    }
    l.width = floorTwips(l.width);
    l.height = floorTwips(l.height);
    return l;
}

namespace {

double wrapWidthOf(const EditTextInstance *t)
{
    // Negative means no wrapping to layoutText.
    if (!t->props.wordWrap)
        return -1;
    // The first character's paragraph sets the margins for the whole field, because layoutText
    // takes a single wrap width.
    const ParaFormat &p = t->content.styleAt(0, t->newFormat).p;
    // Bounds are in twips, the rest in pixels. Margins wider than the box stop at 0, which breaks
    // after each character, where a negative result would turn wrapping off.
    return std::max(0.0, t->localBounds().width() / 20 - 2 * Gutter - p.leftMargin - p.rightMargin - p.blockIndent);
}

} // namespace

// The movie's font with the format's name and style (the name alone when no style matches).
const swf::Font *embeddedFont(const swf::Movie &movie, const CharFormat &f)
{
    const swf::Font *byName = nullptr;
    for (auto it = movie.dictionary.constBegin(); it != movie.dictionary.constEnd(); ++it) {
        const swf::Font *font = std::get_if<swf::Font>(&it->data);
        // A font without glyphs can't show anything, so the search passes it over even when the
        // name fits.
        if (!font || font->glyphs.empty() || font->name.compare(f.font, Qt::CaseInsensitive) != 0)
            continue;
        if (font->bold == f.bold && font->italic == f.italic)
            return font;
        // Remembers the first font of that name while the search goes on for one whose bold and
        // italic match as well.
        if (!byName)
            byName = font;
    }
    return byName;
}

namespace {

EmbeddedFontLookup fieldFonts(const EditTextInstance *t)
{
    EmbeddedFontLookup lookup;
    // Without embedFonts the lookup stays empty, which selects device fonts.
    if (t->props.embedFonts) {
        const swf::Movie &movie = t->definitions();
        // Captures the movie by reference, so the lookup must not outlive the field's definitions.
        lookup = [&movie](const CharFormat &f) { return embeddedFont(movie, f); };
    }
    return lookup;
}

} // namespace

TextLayout layoutField(const EditTextInstance *t)
{
    TextLayout l = layoutText(t->content, t->newFormat, wrapWidthOf(t), fieldFonts(t));
    // An empty field measures 0 by 0, yet its one line stays in the list with the font's height,
    // so position queries still have a line to work on.
    if (t->content.size() == 0)
        l.width = l.height = 0;
    return l;
}

TextExtent measureExtent(const QString &s, const CharFormat &f, double wrapWidth)
{
    // Wraps as layoutParagraph does, but with whole-pixel advances and with spaces as the only
    // break points; indent, letter spacing and leading play no part.
    const auto font = swf::DeviceFont::get(f.font, f.size, f.bold, f.italic);
    TextExtent e;
    e.ascent = std::round(font->ascent());
    e.descent = std::round(font->descent());
    double x = 0, widest = 0;
    int lines = 1;
    int lineStart = 0, breakAt = -1;
    double widthAtBreak = 0;
    for (int i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        const double a = font->pixelAdvance(ch);
        if (wrapWidth >= 0 && ch != u' ' && x + a > wrapWidth && i > lineStart) {
            ++lines;
            if (breakAt > lineStart) {
                widest = std::max(widest, widthAtBreak);
                lineStart = breakAt;
            } else {
                widest = std::max(widest, x);
                lineStart = i;
            }
            x = 0;
            for (int k = lineStart; k < i; ++k)
                x += font->pixelAdvance(s.at(k));
            breakAt = -1;
        }
        x += a;
        if (ch == u' ') {
            breakAt = i + 1;
            widthAtBreak = x;
        }
    }
    // x holds the last line, which no break has compared yet.
    e.width = std::max(widest, x);
    e.height = lines * (e.ascent + e.descent);
    return e;
}

int visibleLines(const EditTextInstance *t, const TextLayout &l, int scroll)
{
    const double room = t->localBounds().height() / 20 - 2 * Gutter;
    double used = 0;
    int n = 0;
    // Scroll positions count from 1, line indices from 0.
    for (size_t k = size_t(std::max(0, scroll - 1)); k < l.lines.size(); ++k) {
        // The text's last line counts without its leading. In 28 px of room, two last lines of 15
        // px with 2 px of leading take 15 + 13 and both fit; with a third below them the second
        // would need 30 and is not counted.
        used += l.lines[k].height - (k + 1 < l.lines.size() ? 0 : l.lines[k].height - l.lines[k].ascent - l.lines[k].descent);
        if (n > 0 && used > room + 1e-9)
            break;
        ++n;
    }
    return std::max(1, n);
}

int maxScroll(const EditTextInstance *t, const TextLayout &l)
{
    // The last scroll position that still fills the box from the bottom line up.
    const double room = t->localBounds().height() / 20 - 2 * Gutter;
    double used = 0;
    int n = 0;
    for (size_t k = l.lines.size(); k-- > 0;) {
        // Same rule as in visibleLines, so the two agree on what fits: only the bottom line drops
        // its leading.
        used += k + 1 == l.lines.size() ? l.lines[k].ascent + l.lines[k].descent : l.lines[k].height;
        if (n > 0 && used > room + 1e-9)
            break;
        ++n;
    }
    // With 10 lines of which the last 4 fit, the highest scroll is 7. An empty layout gives 1.
    return std::max(1, int(l.lines.size()) - std::max(1, n) + 1);
}

int maxHScroll(const EditTextInstance *t, const TextLayout &l)
{
    if (t->props.wordWrap)
        return 0;
    // Cut to whole pixels, as hscroll is an integer: text 154.6 px wider than the room scrolls by
    // up to 154.
    return std::max(0, int(std::floor(l.width - (t->localBounds().width() / 20 - 2 * Gutter))));
}

void applyAutoSize(EditTextInstance *t)
{
    const QString &mode = t->props.autoSize;
    if (mode == u"none")
        return;
    const TextLayout l = layoutField(t);
    QRectF box = t->localBounds();
    const double oldWidth = box.width();
    // A wrapping field keeps its width, which the layout above depended on, and only its height
    // follows the text.
    if (!t->props.wordWrap) {
        box.setWidth((l.width + 2 * Gutter) * 20);
        const double grow = box.width() - oldWidth;
        // Moving the field left by the growth holds the right edge, by half of it the centre. A
        // box growing from 1000 to 1200 twips moves 200 or 100; any other mode leaves the left
        // edge where it is.
        if (mode == u"center")
            t->matrix.tx -= std::round(grow / 2);
        else if (mode == u"right")
            t->matrix.tx -= grow;
    }
    box.setHeight((l.height + 2 * Gutter) * 20);
    t->scriptBounds = box;
    t->ownBox = true;
}

// ---------------------------------------------------------------- positions

int lineOfIndex(const TextLayout &l, int index)
{
    // The first line that ends past the index, or ends at it where its paragraph ends.
    const auto it = std::partition_point(l.lines.begin(), l.lines.end(), [index](const TextLine &line) { return line.end < index; });
    // An index past the text belongs to the last line. An empty layout gives 0 as well, so callers
    // have to check for lines before they use the result.
    if (it == l.lines.end())
        return std::max(0, int(l.lines.size()) - 1);
    const size_t k = size_t(it - l.lines.begin());
    // Lines [0, 4) and [4, 8) put index 4 on the second. In "ab\rcd" the lines are [0, 2) and [3,
    // 5), so index 2, before the '\r', stays on the first.
    if (it->end == index && k + 1 < l.lines.size() && l.lines[k + 1].begin == index)
        return int(k + 1); // a wrapped line's end is the next line's start
    return int(k);
}

namespace {

bool startsParagraph(const TextContent &c, int begin) { return begin == 0 || c.text().at(begin - 1) == u'\r'; }

// Where line `k` starts in the text area (pixels): margins and alignment.
double lineLeft(const EditTextInstance *t, const TextLine &line)
{
    // Read from the paragraph's first character, so that all its wrapped lines align alike,
    // whatever style they begin in.
    const ParaFormat &p = t->content.styleAt(t->content.paragraphAt(line.begin).first, t->newFormat).p;
    const double left = p.leftMargin + p.blockIndent;
    const double room = t->localBounds().width() / 20 - 2 * Gutter - p.leftMargin - p.rightMargin - p.blockIndent;
    switch (p.align) {
    // With 96 px of room and a 60 px line, right alignment adds 36 and centring 18.
    case ParaAlign::Right: return left + room - line.width;
    case ParaAlign::Center: return left + (room - line.width) / 2;
    default: return left;
    }
}

// The x of every boundary of the line from its start to `upTo` (pixels from the line's left),
// measured as the layout measured them.
std::vector<double> boundaries(const EditTextInstance *t, const TextLine &line, int upTo)
{
    const TextContent &c = t->content;
    // Kept in a local because the memo below only refers to it.
    const EmbeddedFontLookup lookup = fieldFonts(t);
    const ParaFormat &p = c.styleAt(c.paragraphAt(line.begin).first, t->newFormat).p;
    std::vector<double> xs;
    upTo = std::clamp(upTo, line.begin, line.end);
    xs.reserve(size_t(upTo - line.begin + 1));
    // The starting x has to match the layout's: the indent on a paragraph's first line, 0 on a
    // wrapped one.
    double x = startsParagraph(c, line.begin) ? p.indent : 0;
    // The first boundary goes in before any character, so the result has at least one entry.
    xs.push_back(x);
    const auto &runs = c.runs();
    size_t run = 0;
    int pos = 0;
    while (run < runs.size() && pos + runs[run].length <= line.begin)
        pos += runs[run++].length;
    FontMemo fonts{lookup};
    for (int i = line.begin; i < upTo; ++i) {
        while (run < runs.size() && i >= pos + runs[run].length)
            pos += runs[run++].length;
        const TextStyle &s = run < runs.size() ? runs[run].style : t->newFormat;
        const QChar ch = c.text().at(i);
        // Tabs jump to their stop and other characters add advance and spacing, as in
        // layoutParagraph. A change to one has to be made in both, or the caret drifts away from
        // the measured lines.
        x += ch == u'\t' ? nextTab(p, x) - x : fonts.of(s.c).advance(ch) + s.c.letterSpacing;
        xs.push_back(x);
    }
    return xs;
}

} // namespace

double xOfIndex(const EditTextInstance *t, const TextLayout &l, int index)
{
    if (l.lines.empty())
        return 0;
    const TextLine &line = l.lines[size_t(lineOfIndex(l, index))];
    // The last boundary asked for is the index itself, held within its line.
    return lineLeft(t, line) + boundaries(t, line, index).back();
}

int indexAtPoint(const EditTextInstance *t, const TextLayout &l, QPointF local)
{
    if (l.lines.empty())
        return 0;
    const QRectF box = t->localBounds();
    // From twips to pixels inside the gutter, then shifted by hscroll, since line positions don't
    // count the scroll.
    const double x = (local.x() - box.left()) / 20 - Gutter + t->props.hscroll;
    double y = (local.y() - box.top()) / 20 - Gutter;
    size_t k = size_t(std::clamp(t->props.scroll - 1, 0, int(l.lines.size()) - 1));
    // Starts at the first visible line, so a point above it has a negative y and stays there; a
    // point below the text ends on the last line.
    while (k + 1 < l.lines.size() && y >= l.lines[k].height) {
        y -= l.lines[k].height;
        ++k;
    }
    return indexOnLine(t, l.lines[k], x);
}

int indexOnLine(const EditTextInstance *t, const TextLine &line, double x)
{
    const std::vector<double> xs = boundaries(t, line, line.end);
    const double at = x - lineLeft(t, line);
    // The boundary past the middle of the character the point is over.
    size_t i = 0;
    // With boundaries 0, 6 and 12, a point at 8 is past the middle 3 but not past 9, so it picks
    // boundary 1.
    while (i + 1 < xs.size() && at > (xs[i] + xs[i + 1]) / 2)
        ++i;
    return line.begin + int(i);
}

std::pair<int, int> wordAround(const QString &text, int index)
{
    const int n = int(text.size());
    if (n == 0)
        return {0, 0};
    // An index at the end of the text takes the last character.
    index = std::clamp(index, 0, n - 1);
    auto word = [&](int i) { return text.at(i).isLetterOrNumber() || text.at(i) == u'_'; };
    // Ranges are half-open: in "ab_1 c" index 2 gives {0, 4}, and the space at 4 gives {4, 5}.
    if (!word(index))
        return {index, index + 1};
    int b = index, e = index;
    while (b > 0 && word(b - 1))
        --b;
    while (e < n && word(e))
        ++e;
    return {b, e};
}

void scrollToIndex(EditTextInstance *t, const TextLayout &l, int index)
{
    if (l.lines.empty())
        return;
    const int k = lineOfIndex(l, index);
    TextFieldProps &p = t->props;
    if (k + 1 < p.scroll) {
        p.scroll = k + 1;
    } else {
        // The first line from which the box still shows line k.
        const double room = t->localBounds().height() / 20 - 2 * Gutter;
        // Line k would be the bottom one, so it counts without leading; each line above it adds
        // its full height.
        double used = l.lines[size_t(k)].ascent + l.lines[size_t(k)].descent;
        int first = k;
        while (first > 0 && used + l.lines[size_t(first - 1)].height <= room + 1e-9)
            used += l.lines[size_t(--first)].height;
        // Scrolls down only if line k lies below the box; a scroll that already shows it stays.
        p.scroll = std::max(p.scroll, first + 1);
    }
    p.scroll = std::clamp(p.scroll, 1, maxScroll(t, l));
    if (!p.wordWrap) {
        const double x = xOfIndex(t, l, index);
        const double room = t->localBounds().width() / 20 - 2 * Gutter;
        // Rounding down on the left and up on the right keeps the boundary inside the box in whole
        // pixels.
        if (x < p.hscroll)
            p.hscroll = int(std::floor(x));
        else if (x > p.hscroll + room)
            p.hscroll = int(std::ceil(x - room));
        p.hscroll = std::clamp(p.hscroll, 0, maxHScroll(t, l));
    }
}

} // namespace vedaris::flash::core
