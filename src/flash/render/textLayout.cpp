// Edit text: the HTML subset, line layout and drawing of text fields.

#include "flash/render/textLayout.h"
#include "flash/render/renderPrivate.h"
#include "flash/swf/deviceFont.h"
#include "flash/swf/htmlText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <optional>
#include <cmath>

namespace vedaris::flash::render {

using namespace swf;

// Turns a text field's content into positioned lines and paints them. Text passes through three
// stages: a parser splits it into paragraphs of uniformly formatted spans, layoutField measures
// the words and places them as runs on lines in field-space twips, and drawFieldLines paints the
// runs that touch the visible box. drawEditText drives the chain and keeps finished layouts in a
// cache, so the parsing and measuring stages are skipped while the key stays the same. Measuring
// and drawing must share the same font choice and advances, otherwise glyphs drift from the
// laid-out widths that wrapping, alignment and caret positions rest on. Character indexes follow
// the field's text, with one index per paragraph break.
QString TextParagraph::plainText() const
{
    QString s;
    for (const TextSpan &sp : spans) s += sp.text;
    return s;
}

namespace {

// In twips, 20 to the pixel, so 2 pixels are 40.
constexpr double kGutter = 40;  // Flash keeps 2 pixels between a field's box and its text
constexpr qsizetype kMaxRunLength = 256;  // characters of one laid-out run
// 4 << 20 is 4,194,304 QChars, counted over the cache keys, which contain the text.
constexpr qsizetype kMaxCachedLayoutChars = 4 << 20;  // the text of the field layouts kept

// Needs exactly six hex digits after an optional prefix: "#FF8000" gives 255, 128, 0 with full
// alpha, while "#F80" or an empty string gives nullopt, so the caller keeps the colour it had.
std::optional<RGBA> parseColor(QString s)
{
    s = s.trimmed();
    if (s.startsWith(u'#')) s.remove(0, 1);
    else if (s.startsWith(u"0x", Qt::CaseInsensitive)) s.remove(0, 2);
    bool ok = false;
    const uint v = s.toUInt(&ok, 16);
    if (!ok || s.size() != 6) return std::nullopt;
    return RGBA{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
}

TextAlign parseAlign(const QString &a, TextAlign fallback)
{
    const QString s = a.toLower();
    if (s == u"left") return TextAlign::Left;
    if (s == u"right") return TextAlign::Right;
    if (s == u"center") return TextAlign::Center;
    if (s == u"justify") return TextAlign::Justify;
    return fallback;
}

// Collects paragraphs as the parser meets text and breaks. There is at least one paragraph from
// construction on, so cur() is valid even before any text arrives.
struct Builder {
    std::vector<TextParagraph> paragraphs;
    TextAlign baseAlign;

    explicit Builder(TextAlign a) : baseAlign(a) { paragraphs.emplace_back(); paragraphs.back().align = a; }
    TextParagraph &cur() { return paragraphs.back(); }
    void text(const QString &s, const TextFormat &f)
    {
        // The loop runs one step past the end, so that the tail after the last break is flushed by
        // the same code as the other pieces. For "a\r\nb" it appends "a", steps over the LF so the
        // pair makes a single break, and then appends "b" at i == size.
        qsizetype start = 0;
        for (qsizetype i = 0; i <= s.size(); ++i) {
            const bool brk = i < s.size() && (s[i] == u'\r' || s[i] == u'\n');
            if (i < s.size() && !brk) continue;
            if (i > start) append(s.mid(start, i - start), f);
            if (brk) {
                if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
                lineBreak();
            }
            start = i + 1;
        }
    }
    // Text in an unchanged format extends the last span, so neighbouring pieces split only by tags
    // or entities do not multiply spans.
    void append(const QString &s, const TextFormat &f)
    {
        auto &spans = cur().spans;
        if (!spans.empty() && spans.back().format == f) spans.back().text += s;
        else spans.push_back({s, f});
    }
    // Without an argument the new paragraph inherits the current alignment, as <br> needs; the
    // alignment is copied before emplace_back because cur() then means the new paragraph. A bullet
    // is not carried over.
    void lineBreak(std::optional<TextAlign> align = std::nullopt)
    {
        const TextAlign a = align ? *align : cur().align;
        paragraphs.emplace_back();
        cur().align = a;
    }
};

}  // namespace

std::vector<TextParagraph> parseFieldText(const QString &text, bool html, const TextFormat &base,
                                          TextAlign baseAlign)
{
    Builder b(baseAlign);
    if (!html) {
        b.text(text, base);
        return b.paragraphs;
    }
    // Open tags with the format in force inside each. The bottom entry has no name and holds the
    // base format; it is never popped, so stack.back() exists throughout.
    std::vector<std::pair<QString, TextFormat>> stack{{QString(), base}};
    auto format = [&]() -> const TextFormat & { return stack.back().second; };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] != u'<') {
            const qsizetype lt = text.indexOf(u'<', i);
            const qsizetype end = lt < 0 ? n : lt;
            // Entities are decoded only after the tags are split off, so an encoded "&lt;" shows
            // as a character and cannot start a tag.
            b.text(swf::decodeHtmlEntities(text.mid(i, end - i)), format());
            i = end;
            continue;
        }
        const qsizetype gt = text.indexOf(u'>', i);
        if (gt < 0) {  // a stray '<' is text
            b.text(text.mid(i), format());
            break;
        }
        const HtmlTag t = parseHtmlTag(text.mid(i + 1, gt - i - 1));
        i = gt + 1;
        if (t.closing) {
            // The closing tag ends the paragraph and returns to the field's own alignment, so text
            // that follows outside any <p> does not inherit the tag's align.
            if (t.name == u"p" || t.name == u"li") b.lineBreak(baseAlign);
            // Searches from the innermost tag outwards and drops the match with everything opened
            // inside it: </b> in "<b><i>x</b>" ends the italics too. A closing tag with no match
            // changes nothing, and index 0 is out of reach.
            for (size_t k = stack.size(); k-- > 1;)
                if (stack[k].first == t.name) { stack.resize(k); break; }
            continue;
        }
        if (t.name == u"br") { b.lineBreak(); continue; }
        if (t.name == u"p" || t.name == u"li") {
            // After a </p> the current paragraph is already new and empty, so it is reused;
            // "<p>a</p><p>b</p>" thus has no blank line between a and b.
            if (!b.cur().spans.empty()) b.lineBreak();
            b.cur().align = parseAlign(t.attrs.value(QStringLiteral("align")), b.cur().align);
            if (t.name == u"li") b.cur().bullet = true;
        }
        TextFormat f = format();
        if (t.name == u"b") f.bold = true;
        else if (t.name == u"i") f.italic = true;
        else if (t.name == u"u") f.underline = true;
        else if (t.name == u"a") f.url = t.attrs.value(QStringLiteral("href"));
        else if (t.name == u"font") {
            if (t.attrs.contains(QStringLiteral("face"))) f.face = t.attrs.value(QStringLiteral("face"));
            const QString size = t.attrs.value(QStringLiteral("size")).trimmed();
            bool ok = false;
            const double v = size.toDouble(&ok);
            if (ok) {
                // A signed size is relative to the enclosing format, in pixels: "+2" inside 240
                // twips gives 240 / 20 + 2 = 14 pixels, stored as 280 twips. An unsigned size
                // replaces the old one, and one that is not a number leaves it alone.
                const double px = (size.startsWith(u'+') || size.startsWith(u'-')) ? f.size / 20 + v : v;
                f.size = std::clamp(px, 1.0, 1000.0) * 20;
            }
            if (auto c = parseColor(t.attrs.value(QStringLiteral("color")))) f.color = *c;
        } else if (t.name != u"p" && t.name != u"li" && t.name != u"textformat" && t.name != u"span") {
            continue;  // unknown tags carry no formatting and have no closing effect
        }
        if (stack.size() >= 256) continue;  // hostile nesting: deeper tags keep the format they are in
        stack.emplace_back(t.name, f);
    }
    // The last </p> or <br> opens a paragraph that may receive no text; it is dropped here so it
    // adds no line. One paragraph remains even for empty input. Plain text returned earlier and
    // keeps its trailing empty paragraph.
    if (b.paragraphs.size() > 1 && b.paragraphs.back().spans.empty()) b.paragraphs.pop_back();
    return b.paragraphs;
}

// Walks the text with two boundaries at once, paragraph ends and run ends, and cuts a span at
// whichever comes first. With "ab\rc" and run lengths 1 and 3, the spans are "a" in the first run,
// "b" in the second, then "c" in a new paragraph, still in the second.
std::vector<TextParagraph> paragraphsOfRuns(const QString &text, const std::vector<RenderNode::FieldRun> &runs,
                                            const TextFormat &base, TextAlign baseAlign)
{
    std::vector<TextParagraph> out(1);
    out.back().align = baseAlign;
    // `run` and `runEnd` form a cursor that only moves forward; runEnd is the text index just past
    // the current run. A break character counts towards its run's length like the others.
    size_t run = 0;
    int runEnd = runs.empty() ? int(text.size()) : runs.front().length;
    auto formatOf = [&](size_t k) {
        // With no runs at all the whole text takes the base format.
        if (k >= runs.size()) return base;
        const RenderNode::FieldRun &r = runs[k];
        TextFormat f;
        f.face = r.face;
        f.size = r.size;
        f.color = r.color;
        f.bold = r.bold;
        f.italic = r.italic;
        f.underline = r.underline;
        f.url = r.url;
        return f;
    };
    // A paragraph takes its settings from its first character's run; an empty one keeps the
    // format there as an empty span, so that its line is as high as the text it would hold.
    auto startParagraph = [&](int at) {
        while (run + 1 < runs.size() && at >= runEnd) runEnd += runs[++run].length;
        if (run < runs.size()) {
            out.back().align = runs[run].align;
            out.back().bullet = runs[run].bullet;
        }
    };
    startParagraph(0);
    int i = 0;
    const int n = int(text.size());
    // i may equal n: for text ending in '\r' this gives one more pass, which produces the empty
    // last paragraph.
    while (i <= n) {
        while (run + 1 < runs.size() && i >= runEnd) runEnd += runs[++run].length;
        const qsizetype cr = text.indexOf(u'\r', i);
        const int paraEnd = cr < 0 ? n : int(cr);
        while (i < paraEnd) {
            while (run + 1 < runs.size() && i >= runEnd) runEnd += runs[++run].length;
            const int limit = run + 1 < runs.size() ? runEnd : n;  // the last run takes the rest
            // The i + 1 makes each pass consume at least one character, so the loop ends.
            const int pieceEnd = std::min(paraEnd, std::max(limit, i + 1));
            out.back().spans.push_back({text.mid(i, pieceEnd - i), formatOf(run)});
            i = pieceEnd;
        }
        // layoutField places no run for an empty span but reads its format for the height of the
        // empty line.
        if (out.back().spans.empty()) out.back().spans.push_back({QString(), formatOf(run)});
        if (cr < 0) break;
        i = paraEnd + 1;
        out.emplace_back();
        out.back().align = baseAlign;
        startParagraph(i);
    }
    return out;
}

QFont deviceFont(const TextFormat &f)
{
    // The same family the core measures with: the generic names and faces this machine
    // lacks fall back to the player's own device font (which also covers Cyrillic).
    QFont font;
    const QString face = f.face.trimmed();
    font.setFamily(swf::DeviceFont::familyFor(face));
    if (face.compare(u"_serif", Qt::CaseInsensitive) == 0)
        font.setStyleHint(QFont::Serif);
    else if (face.compare(u"_typewriter", Qt::CaseInsensitive) == 0)
        font.setStyleHint(QFont::TypeWriter);
    else
        font.setStyleHint(QFont::SansSerif);
    // Pixel size is an integer and must be positive, so the size is rounded and held to at least
    // 1.
    font.setPixelSize(std::max(1, int(std::lround(f.size))));  // twips: drawn under the stage transform
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    // DeviceMetrics adds up single-character advances; with kerning on, the drawn text would not
    // match those sums.
    font.setKerning(false);
    return font;
}

namespace {

struct Metrics {
    double ascent, descent;
};

// How far the pen moves for one character, in twips. A character without a glyph takes no room,
// except a space, which takes a quarter of the size (60 at size 240). A font without layout data
// has no advances, so the glyph's right edge stands in, or half the em when that is not positive.
double embeddedAdvance(const Font &font, QChar ch, double size)
{
    const double scale = size / font.emSize;
    auto it = font.glyphForCode.constFind(ch.unicode());
    if (it == font.glyphForCode.constEnd()) return ch.isSpace() ? size / 4 : 0;
    const Glyph &g = font.glyphs[size_t(*it)];
    if (font.hasLayout) return g.advance * scale;
    return (g.bounds.xMax > 0 ? g.bounds.xMax : font.emSize / 2) * scale;
}

// A device font format's metrics and the advances of its characters. Layout measures every
// word: making a QFont and its metrics each time, and shaping each word, cost more than all
// the rest of it (kerning is off, so a word is as wide as its characters' advances).
class DeviceMetrics {
public:
    explicit DeviceMetrics(const TextFormat &f) : m_format(f), m_fm(deviceFont(f)) { m_latin.fill(-1); }
    // Colour and url are left out, as they do not affect widths: a change of colour alone keeps
    // the measured advances.
    bool matches(const TextFormat &f) const
    {
        return m_format.face == f.face && m_format.size == f.size && m_format.bold == f.bold &&
               m_format.italic == f.italic && m_format.underline == f.underline;
    }
    const QFontMetricsF &fontMetrics() const { return m_fm; }
    double width(const QString &s)
    {
        double w = 0;
        for (QChar c : s) {
            // Half of a surrogate pair has no width of its own, so a string containing one is
            // measured whole.
            if (c.isSurrogate()) return m_fm.horizontalAdvance(s);
            const char16_t u = c.unicode();
            double &a = u < 256 ? m_latin[u] : m_other[u];
            // The two caches mark "not measured yet" differently: -1 in the array, and the 0 that
            // QHash gives a new entry. A zero-width character in the hash is therefore measured
            // again on each use, with the same result.
            if (u < 256 ? a < 0 : a == 0) a = m_fm.horizontalAdvance(c);
            w += a;
        }
        return w;
    }

private:
    TextFormat m_format;
    QFontMetricsF m_fm;
    std::array<double, 256> m_latin;
    QHash<char16_t, double> m_other;
};

// Remembers one format per thread. The reference is good only until the next call with a different
// font format on that thread, which rebuilds the object in place; use it at once and do not hold
// it across other measuring.
DeviceMetrics &deviceMetrics(const TextFormat &f)
{
    thread_local std::optional<DeviceMetrics> last;
    if (!last || !last->matches(f)) last.emplace(f);
    return *last;
}

Metrics metricsFor(const TextFormat &f, const Font *embedded)
{
    if (embedded && (embedded->ascent || embedded->descent)) {
        const double scale = f.size / embedded->emSize;
        return {embedded->ascent * scale, embedded->descent * scale};
    }
    // An embedded font with neither ascent nor descent gets an 80/20 split, so at size 240 the
    // line is 192 above the baseline and 48 below.
    if (embedded) return {f.size * 0.8, f.size * 0.2};
    const QFontMetricsF &fm = deviceMetrics(f).fontMetrics();
    return {fm.ascent(), fm.descent()};
}

double widthOf(const QString &s, const TextFormat &f, const Font *embedded)
{
    if (embedded) {
        double w = 0;
        for (QChar c : s) w += embeddedAdvance(*embedded, c, f.size);
        return w;
    }
    return deviceMetrics(f).width(s);
}

}  // namespace

// Works paragraph by paragraph: words are first placed with x measured from the left margin, then
// the finished lines get their alignment shift and vertical position. The shift needs the complete
// line width, so it cannot be applied while words are still being placed.
FieldLayout layoutField(const std::vector<TextParagraph> &paragraphs, const EditText &field,
                        const FontLookup &lookup)
{
    FieldLayout out;
    const double left = field.bounds.xMin + kGutter + field.leftMargin;
    // Width left for text after gutters and margins, never negative: a field 2000 wide without
    // margins has 1920.
    const double available = std::max(0.0, field.bounds.width() - 2 * kGutter - double(field.leftMargin) - field.rightMargin);
    double y = field.bounds.yMin + kGutter;
    // Shared by all paragraphs; once it is used up, no further line is added to the result.
    int lineBudget = 100000;  // as many lines as the core lays out for scrolling

    int paraStart = 0;  // the paragraph's first character in the field's text
    for (const TextParagraph &para : paragraphs) {
        std::vector<LaidOutLine> lines(1);
        lines.back().begin = lines.back().end = paraStart;
        // Only a paragraph's first line starts at the indent; newLine resets x to 0 for the
        // wrapped ones.
        double x = field.indent;
        auto newLine = [&](int begin) {
            lines.emplace_back();
            lines.back().begin = lines.back().end = begin;
            x = 0;
        };
        // Appends a piece at x, growing the last run when format, font, position and text index
        // all continue it. A start of -1 marks the bullet, which belongs to no character, so it
        // leaves line.end alone and never merges with real text.
        auto place = [&](const QString &piece, const TextFormat &f, const Font *emb, uint16_t fid, double w, int start) {
            LaidOutLine &line = lines.back();
            LaidOutRun *last = line.runs.empty() ? nullptr : &line.runs.back();
            // Runs stay short, so that drawing a long line measures and draws only what shows.
            if (last && last->format == f && last->embedded == emb && std::abs(last->x + last->width - x) < 0.01 &&
                last->text.size() + piece.size() <= kMaxRunLength &&
                (start < 0 ? last->start < 0 : last->start >= 0 && last->start + last->text.size() == start)) {
                last->text += piece;
                last->width += w;
            } else {
                line.runs.push_back({piece, f, x, w, emb, fid, start});
            }
            if (start >= 0) line.end = start + int(piece.size());
            const Metrics m = metricsFor(f, emb);
            line.ascent = std::max(line.ascent, m.ascent);
            line.descent = std::max(line.descent, m.descent);
            x += w;
            line.width = x;
        };
        if (para.bullet) {
            TextFormat bf = para.spans.empty() ? TextFormat() : para.spans.front().format;
            uint16_t fid = 0;
            const Font *emb = lookup(bf, fid);
            place(QStringLiteral("\u2022 "), bf, emb, fid, widthOf(QStringLiteral("\u2022 "), bf, emb), -1);
        }
        int offset = paraStart;
        for (const TextSpan &span : para.spans) {
            uint16_t fid = 0;
            const Font *emb = lookup(span.format, fid);
            const int spanStart = offset;
            offset += int(span.text.size());
            // Words keep their trailing spaces; a word that does not fit starts a new line
            // when the field wraps. A word longer than a run is placed in pieces.
            qsizetype i = 0;
            while (i < span.text.size()) {
                qsizetype j = i;
                const qsizetype cap = std::min(span.text.size(), i + kMaxRunLength);
                while (j < cap && !span.text[j].isSpace()) ++j;
                while (j < cap && span.text[j].isSpace()) ++j;
                const QString word = span.text.mid(i, j - i);
                const double w = widthOf(word, span.format, emb);
                // Only the visible part of a word must fit. With 1000 available and x at 800, a
                // word 240 wide whose ink takes 180 stays on the line, since 980 fits, although x
                // then moves on to 1040.
                const double inkW = field.wordWrap ? widthOf(word.trimmed(), span.format, emb) : w;
                // The line must already hold something, so a word wider than the field overflows
                // its line instead of leaving an empty line before it.
                if (field.wordWrap && x > 0 && x + inkW > available && !lines.back().runs.empty()) newLine(spanStart + int(i));
                place(word, span.format, emb, fid, w, spanStart + int(i));
                i = j;
            }
        }
        // The extra one is the paragraph break: if this paragraph covers 0 to 2, the next starts
        // at 3.
        paraStart = offset + 1;
        lines.back().paragraphEnd = true;
        bool firstLine = true;
        for (LaidOutLine &line : lines) {
            if (--lineBudget < 0) break;
            if (line.runs.empty()) {  // an empty line still takes the paragraph's height
                TextFormat f;
                f.size = field.fontHeight;
                if (!para.spans.empty()) f = para.spans.back().format;
                uint16_t fid = 0;
                const Metrics m = metricsFor(f, lookup(f, fid));
                line.ascent = m.ascent;
                line.descent = m.descent;
            }
            double shift = 0;
            if (para.align == TextAlign::Right) shift = available - line.width;
            else if (para.align == TextAlign::Center) shift = (available - line.width) / 2;
            for (LaidOutRun &r : line.runs) r.x += left + shift;
            // Equals the first run's x when there is one; on an empty line it is the only position
            // xOfIndex can return.
            line.x = left + shift + (firstLine ? field.indent : 0);
            firstLine = false;
            // With y at 40, ascent 192, descent 48 and leading 40, the baseline is 232 and the
            // next line's top is 320.
            line.baseline = y + line.ascent;
            y += line.ascent + line.descent + field.leading;
            out.lines.push_back(std::move(line));
        }
    }
    out.height = y - field.bounds.yMin - kGutter;
    return out;
}

int lineOfIndex(const FieldLayout &layout, int index)
{
    for (size_t k = 0; k < layout.lines.size(); ++k) {
        const LaidOutLine &line = layout.lines[k];
        if (index >= line.begin && (index < line.end || (index == line.end && line.paragraphEnd)))
            return int(k);
    }
    return -1;
}

// Measures the part of the run before the index with the same widths layout used. An index past
// the last run gives that run's right edge, and the bullet is stepped over so that the text start
// lies after it.
double xOfIndex(const LaidOutLine &line, int index)
{
    double x = line.x;
    for (const LaidOutRun &run : line.runs) {
        if (run.start < 0) {
            x = run.x + run.width;
            continue;
        }
        if (index <= run.start) return run.x;
        const int inRun = index - run.start;
        if (inRun <= run.text.size()) return run.x + widthOf(run.text.left(inRun), run.format, run.embedded);
        x = run.x + run.width;
    }
    return x;
}

// ---------------------------------------------------------------- drawing

namespace {

// What of a field's runs its layout depends on, for the layout cache's key.
void appendRunsKey(QString &key, const std::vector<RenderNode::FieldRun> &runs)
{
    // Colour counts, alpha included, although it moves nothing: the runs of a cached layout carry
    // the colour they are drawn in. Flags are packed into four bits with the alignment above them.
    for (const RenderNode::FieldRun &r : runs)
        key += QStringLiteral("%1,%2,%3,%4,%5,%6,%7|").arg(r.length).arg(r.face).arg(r.size)
                   .arg(r.color.r << 16 | r.color.g << 8 | r.color.b)
                   .arg(int(r.bold) | int(r.italic) << 1 | int(r.underline) << 2 | int(r.bullet) << 3 | int(r.align) << 4)
                   .arg(r.url.isEmpty() ? 0 : 1).arg(r.color.a);
}

}  // namespace

// Cached runs hold plain pointers to the movie's embedded fonts, so the layouts must be dropped
// before those fonts go away.
void Renderer::Private::clearTextCache()
{
    fieldLayouts.clear();
    // The counter is the sum of the cached keys' sizes and has to be reset together with the map.
    fieldLayoutChars = 0;
}

void Renderer::Private::drawFieldLines(QPainter &p, const FieldLayout &layout, QPointF offset, const QRectF &box,
                                       const std::function<QColor(RGBA)> &colorOf)
{
    for (const LaidOutLine &line : layout.lines) {
        const double baseline = line.baseline + offset.y();
        // Lines are stored top to bottom and runs left to right, so the first one past the far
        // edge ends its loop, while those before the near edge are only skipped.
        if (baseline - line.ascent > box.bottom()) break;
        if (baseline + line.descent < box.top()) continue;  // scrolled out above
        for (const LaidOutRun &run : line.runs) {
            if (run.x + offset.x() > box.right()) break;
            if (run.x + run.width + offset.x() < box.left()) continue;  // scrolled out to the left
            const QColor color = colorOf(run.format.color);
            if (run.embedded) {
                const double scale = run.format.size / run.embedded->emSize;
                QPainterPath path;
                // Inner contours become holes whichever way they turn, as in the letter "o".
                path.setFillRule(Qt::OddEvenFill);
                double x = run.x + offset.x();
                for (QChar c : run.text) {
                    auto it = run.embedded->glyphForCode.constFind(c.unicode());
                    if (it != run.embedded->glyphForCode.constEnd()) {
                        const QPainterPath &gp = glyphPath(run.fontId, *run.embedded, uint32_t(*it));
                        // Scales the glyph from em units to the format's size and puts its origin
                        // at the pen position on the baseline.
                        path.addPath(QTransform(scale, 0, 0, scale, x, baseline).map(gp));
                    }
                    // Advances even when there is no glyph, by the same rule layoutField measured
                    // with, so what follows stays in its place.
                    x += embeddedAdvance(*run.embedded, c, run.format.size);
                }
                p.fillPath(path, color);
                // Glyph outlines include no underline, so a bar is drawn a tenth of the size below
                // the baseline and at least 20 twips, one pixel, thick. Device fonts get theirs
                // from the QFont.
                if (run.format.underline)
                    p.fillRect(QRectF(run.x + offset.x(), baseline + run.format.size * 0.1, run.width, std::max(20.0, run.format.size / 16)), color);
            } else {
                p.setFont(deviceFont(run.format));
                p.setPen(color);
                p.drawText(QPointF(run.x + offset.x(), baseline), run.text);
            }
        }
    }
}

void Renderer::Private::drawEditText(QPainter &p, const RenderNode &node, const EditText &e,
                                     const QTransform &t, const ColorTransform &cx)
{
    const Font *fieldFont = e.hasFont ? movie->get<Font>(e.fontId) : nullptr;
    TextFormat base;
    base.face = fieldFont ? fieldFont->name : QStringLiteral("_sans");
    base.size = e.fontHeight;
    base.color = node.hasTextColorOverride ? node.textColorOverride : e.textColor;
    base.bold = fieldFont && fieldFont->bold;
    base.italic = fieldFont && fieldFont->italic;

    // Null and empty differ: null means no text was set, so the definition's initial text shows,
    // while an empty string shows an empty field.
    const bool useDefault = node.text.isNull();
    // Sources in order of precedence: text with runs, then formatted text, which is parsed as
    // HTML, then the node's own or the initial text.
    const bool byRuns = node.field && !node.fieldText.isNull();
    const bool formatted = !byRuns && node.field && !node.formattedText.isNull();
    QString text = byRuns ? node.fieldText : formatted ? node.formattedText : useDefault ? e.initialText : node.text;
    const bool html = !byRuns && (formatted || (useDefault ? e.html : node.html));
    const FontLookup lookup = [&](const TextFormat &f, uint16_t &fid) -> const Font * {
        if (!e.useOutlines) return nullptr;
        // The field's own font wins on name alone, whatever bold or italic the format asks for.
        // Other embedded fonts must match name and both styles; failing that, nullptr selects a
        // device font.
        if (fieldFont && !fieldFont->glyphs.empty() &&
            (f.face.isEmpty() || f.face.compare(fieldFont->name, Qt::CaseInsensitive) == 0)) {
            fid = e.fontId;
            return fieldFont;
        }
        for (auto it = movie->dictionary.constBegin(); it != movie->dictionary.constEnd(); ++it) {
            const Font *font = std::get_if<Font>(&it->data);
            if (font && !font->glyphs.empty() && font->name.compare(f.face, Qt::CaseInsensitive) == 0 &&
                font->bold == f.bold && font->italic == f.italic) {
                fid = it.key();
                return font;
            }
        }
        return nullptr;
    };
    // Layout measures every word; fields keep their text across frames, so it is cached.
    QString key = QStringLiteral("%1|%2|%3|%4,%5,%6%7|").arg(node.characterId).arg(int(html) + 2 * int(byRuns)).arg(
                      node.hasTextColorOverride ? int(base.color.r << 16 | base.color.g << 8 | base.color.b) : -1)
                      .arg(e.bounds.width()).arg(e.bounds.height()).arg(int(e.wordWrap)).arg(int(e.password));
    if (byRuns) appendRunsKey(key, node.fieldRuns);
    key += text;
    // Holding a shared_ptr keeps this layout alive for the whole call, independent of the map.
    std::shared_ptr<const FieldLayout> cached = fieldLayouts.value(key);
    if (!cached) {
        // The whole cache is emptied before this key is counted, so the new entry is stored even
        // when its text alone exceeds the limit.
        if (fieldLayouts.size() > 512 || fieldLayoutChars + key.size() > kMaxCachedLayoutChars) clearTextCache();
        fieldLayoutChars += key.size();
        std::vector<TextParagraph> paragraphs =
            byRuns ? paragraphsOfRuns(text, node.fieldRuns, base, e.align) : parseFieldText(text, html, base, e.align);
        if (e.password)
            for (TextParagraph &para : paragraphs)
                for (TextSpan &sp : para.spans) sp.text = QString(sp.text.size(), u'*');
        // Password text has been masked by now, one asterisk per QChar, so widths are those of the
        // asterisks while indexes still match the real text.
        cached = std::make_shared<const FieldLayout>(layoutField(paragraphs, e, lookup));
        fieldLayouts.insert(key, cached);
    }
    const FieldLayout &layout = *cached;

    QRectF box(e.bounds.xMin, e.bounds.yMin, e.bounds.width(), e.bounds.height());
    // Only the right and bottom edges move, and only outwards. The layout itself was made for the
    // original bounds; the larger box affects background, border, clipping and culling.
    // layout.height excludes the gutters, so both are added back.
    if (e.autoSize) {  // the field grows to show all of its text
        double right = box.right();
        for (const LaidOutLine &line : layout.lines)
            for (const LaidOutRun &run : line.runs) right = std::max(right, run.x + run.width + kGutter);
        box.setRight(right);
        box.setBottom(std::max(box.bottom(), box.top() + layout.height + 2 * kGutter));
    }
    p.save();
    p.setTransform(t);
    // A field the core describes carries its own background and border; a definition's
    // border flag draws both, black on white.
    const bool background = node.field ? node.fieldBackground : e.border;
    const bool border = node.field ? node.fieldBorder : e.border;
    if (background)
        p.fillRect(box, toQColor(cx.apply(node.field ? node.fieldBackgroundColor : RGBA{255, 255, 255, 255})));
    if (border) {
        QPen pen(toQColor(cx.apply(node.field ? node.fieldBorderColor : RGBA{0, 0, 0, 255})));
        // A cosmetic pen ignores the transform, so the border stays one pixel wide at any zoom.
        pen.setCosmetic(true);
        pen.setWidthF(1);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // On pixel centres, as one-pixel strokes are: a crisp line on each edge,
        // not two half-tone ones.
        p.setTransform(t * QTransform::fromTranslate(0.5, 0.5));
        p.drawRect(box);
        p.setTransform(t);
    }
    // Set after the border is drawn, because its half-pixel shift can put the right and bottom
    // strokes outside the box, where the clip would cut them off.
    p.setClipRect(box, Qt::IntersectClip);

    double scrollOffset = 0;
    if (node.scroll > 0 && size_t(node.scroll) < layout.lines.size())
        scrollOffset = layout.lines[size_t(node.scroll)].baseline - layout.lines[size_t(node.scroll)].ascent -
                       (e.bounds.yMin + kGutter);
    // hscroll is in pixels, hence 20 twips each, and the minus signs move the text against the
    // scroll direction.
    const QPointF offset(-20.0 * node.hscroll, -scrollOffset);
    drawFieldLines(p, layout, offset, box, [&](RGBA c) { return toQColor(cx.apply(c)); });
    // A negative caret means there is none to show. The selection pass comes after the text and
    // takes the same offset and box, so it lines up with the scrolled lines.
    if (node.caret >= 0) drawFieldSelection(p, node, layout, offset, box, cx);
    p.restore();
}

}  // namespace vedaris::flash::render
