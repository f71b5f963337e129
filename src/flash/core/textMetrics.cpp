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

double floorTwips(double px) { return std::floor(px * 20 + 1e-6) / 20; }

// A run's font for measuring: an embedded font's glyph advances, else the device font's.
// A field that embeds fonts shows nothing in a font the movie lacks: it measures as empty.
struct MetricFont {
    std::shared_ptr<const swf::DeviceFont> device;
    const swf::Font *embedded = nullptr;
    double size = 12;

    double ascent() const
    {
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
        if (it == embedded->glyphForCode.constEnd() || !embedded->hasLayout)
            return 0;
        return std::floor(embedded->glyphs[size_t(*it)].advance * size / embedded->emSize * 20 + 1e-9) / 20;
    }
};

const EmbeddedFontLookup &noEmbedded()
{
    static const EmbeddedFontLookup none;
    return none;
}

MetricFont fontOf(const CharFormat &f, const EmbeddedFontLookup &lookup = noEmbedded())
{
    MetricFont m;
    m.size = std::isfinite(f.size) ? std::clamp(f.size, 0.0, 10000.0) : 0;
    if (lookup)
        m.embedded = lookup(f);
    else
        m.device = swf::DeviceFont::get(f.font, f.size, f.bold, f.italic);
    return m;
}

struct Glyph {
    double advance, ascent, descent;
};

double nextTab(const ParaFormat &p, double x)
{
    for (double stop : p.tabStops)
        if (stop > x + 1e-9)
            return stop;
    return (std::floor(x / DefaultTabStop + 1e-9) + 1) * DefaultTabStop;
}

// The lines of one paragraph [begin, end).
void layoutParagraph(const TextContent &c, const TextStyle &fallback, int begin, int end, double wrapWidth,
                     const EmbeddedFontLookup &lookup, std::vector<TextLine> &out)
{
    const TextStyle &first = c.styleAt(begin < c.size() ? begin : begin - 1, fallback);
    const ParaFormat &p = first.p;
    std::vector<Glyph> g;
    g.reserve(size_t(end - begin));
    {
        int pos = 0;
        const TextStyle *style = nullptr;
        MetricFont font;
        size_t run = 0;
        const auto &runs = c.runs();
        while (run < runs.size() && pos + runs[run].length <= begin)
            pos += runs[run++].length;
        for (int i = begin; i < end; ++i) {
            while (run < runs.size() && i >= pos + runs[run].length)
                pos += runs[run++].length;
            const TextStyle *s = run < runs.size() ? &runs[run].style : &fallback;
            if (s != style) {
                style = s;
                font = fontOf(s->c, lookup);
            }
            g.push_back({font.advance(c.text().at(i)) + s->c.letterSpacing, font.ascent(), font.descent()});
        }
    }
    const QString &text = c.text();
    auto addLine = [&](int b, int e, double width) {
        TextLine line{b, e, width};
        for (int i = b; i < e; ++i) {
            line.ascent = std::max(line.ascent, g[size_t(i - begin)].ascent);
            line.descent = std::max(line.descent, g[size_t(i - begin)].descent);
        }
        if (b == e) {
            const MetricFont f = fontOf(c.styleAt(b < c.size() ? b : b - 1, fallback).c, lookup);
            line.ascent = f.ascent();
            line.descent = f.descent();
        }
        // Ascent and descent count in whole twips.
        line.ascent = floorTwips(line.ascent);
        line.descent = floorTwips(line.descent);
        line.height = line.ascent + line.descent + p.leading;
        out.push_back(line);
    };
    const double start = p.indent;
    int lineStart = begin;
    double x = start;
    int breakAt = -1;
    double widthAtBreak = 0;
    for (int i = begin; i < end && int(out.size()) < MaxLines; ++i) {
        const QChar ch = text.at(i);
        double a = g[size_t(i - begin)].advance;
        if (ch == u'\t')
            a = nextTab(p, x) - x;
        const bool space = ch == u' ' || ch == u'\t';
        if (wrapWidth >= 0 && !space && x + a > wrapWidth && i > lineStart) {
            if (breakAt > lineStart) {
                addLine(lineStart, breakAt, widthAtBreak);
                lineStart = breakAt;
            } else {
                addLine(lineStart, i, x);
                lineStart = i;
            }
            x = 0;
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
    addLine(lineStart, end, x);
}

} // namespace

TextLayout layoutText(const TextContent &c, const TextStyle &fallback, double wrapWidth,
                      const EmbeddedFontLookup &embedded)
{
    TextLayout l;
    int begin = 0;
    while (int(l.lines.size()) < MaxLines) {
        int end = int(c.text().indexOf(QLatin1Char('\r'), begin));
        const bool last = end < 0;
        if (last)
            end = c.size();
        layoutParagraph(c, fallback, begin, end, wrapWidth, embedded, l.lines);
        if (last)
            break;
        begin = end + 1;
    }
    // Leading separates lines: the last of several adds none (a single line keeps its own).
    for (size_t k = 0; k < l.lines.size(); ++k) {
        const TextLine &line = l.lines[k];
        l.width = std::max(l.width, line.width);
        l.height += k + 1 < l.lines.size() || k == 0 ? line.height : line.ascent + line.descent;
    }
    l.width = floorTwips(l.width);
    l.height = floorTwips(l.height);
    return l;
}

namespace {

double wrapWidthOf(const EditTextInstance *t)
{
    if (!t->props.wordWrap)
        return -1;
    const ParaFormat &p = t->content.styleAt(0, t->newFormat).p;
    return std::max(0.0, t->localBounds().width() / 20 - 2 * Gutter - p.leftMargin - p.rightMargin - p.blockIndent);
}

} // namespace

// The movie's font with the format's name and style (the name alone when no style matches).
const swf::Font *embeddedFont(const swf::Movie &movie, const CharFormat &f)
{
    const swf::Font *byName = nullptr;
    for (auto it = movie.dictionary.constBegin(); it != movie.dictionary.constEnd(); ++it) {
        const swf::Font *font = std::get_if<swf::Font>(&it->data);
        if (!font || font->glyphs.empty() || font->name.compare(f.font, Qt::CaseInsensitive) != 0)
            continue;
        if (font->bold == f.bold && font->italic == f.italic)
            return font;
        if (!byName)
            byName = font;
    }
    return byName;
}

TextLayout layoutField(const EditTextInstance *t)
{
    EmbeddedFontLookup lookup;
    if (t->props.embedFonts) {
        const swf::Movie &movie = t->definitions();
        lookup = [&movie](const CharFormat &f) { return embeddedFont(movie, f); };
    }
    TextLayout l = layoutText(t->content, t->newFormat, wrapWidthOf(t), lookup);
    if (t->content.size() == 0)
        l.width = l.height = 0;
    return l;
}

TextExtent measureExtent(const QString &s, const CharFormat &f, double wrapWidth)
{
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
    e.width = std::max(widest, x);
    e.height = lines * (e.ascent + e.descent);
    return e;
}

int visibleLines(const EditTextInstance *t, const TextLayout &l, int scroll)
{
    const double room = t->localBounds().height() / 20 - 2 * Gutter;
    double used = 0;
    int n = 0;
    for (size_t k = size_t(std::max(0, scroll - 1)); k < l.lines.size(); ++k) {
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
        used += k + 1 == l.lines.size() ? l.lines[k].ascent + l.lines[k].descent : l.lines[k].height;
        if (n > 0 && used > room + 1e-9)
            break;
        ++n;
    }
    return std::max(1, int(l.lines.size()) - std::max(1, n) + 1);
}

int maxHScroll(const EditTextInstance *t, const TextLayout &l)
{
    if (t->props.wordWrap)
        return 0;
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
    if (!t->props.wordWrap) {
        box.setWidth((l.width + 2 * Gutter) * 20);
        const double grow = box.width() - oldWidth;
        if (mode == u"center")
            t->matrix.tx -= std::round(grow / 2);
        else if (mode == u"right")
            t->matrix.tx -= grow;
    }
    box.setHeight((l.height + 2 * Gutter) * 20);
    t->scriptBounds = box;
    t->ownBox = true;
}

} // namespace vedaris::flash::core
