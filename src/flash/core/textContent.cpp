// The formatted text of a field and its HTML form.

#include "flash/core/textContent.h"
#include "flash/swf/htmlText.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vedaris::flash::core {

// Keeps a field's characters next to a list of formatted runs and converts the pair to and from
// HTML. Edits go through replace(), which cuts runs at the edges, swaps the middle and ends in
// merge(), so run lengths keep adding up to the text and the cached HTML is dropped. setHtml()
// appends piece by piece through replace() while a stack tracks the open tags, then evens out the
// paragraphs. replace() does not do that itself, so a caller that may mix paragraph settings has
// to call normalizeParagraphs() afterwards. Writing keeps its own stack of open elements for each
// paragraph.
QString alignName(ParaAlign a)
{
    switch (a) {
    case ParaAlign::Right: return QStringLiteral("right");
    case ParaAlign::Center: return QStringLiteral("center");
    case ParaAlign::Justify: return QStringLiteral("justify");
    default: return QStringLiteral("left");
    }
}

// Case and outer white space do not matter, so " Center " matches. An unknown word returns false
// and leaves out untouched, which lets setHtml() keep the inherited alignment.
bool parseAlign(const QString &word, ParaAlign &out)
{
    const QString s = word.trimmed().toLower();
    if (s == u"left") out = ParaAlign::Left;
    else if (s == u"right") out = ParaAlign::Right;
    else if (s == u"center") out = ParaAlign::Center;
    else if (s == u"justify") out = ParaAlign::Justify;
    else return false;
    return true;
}

// ---------------------------------------------------------------- runs

const TextStyle &TextContent::styleAt(int i, const TextStyle &fallback) const
{
    if (m_runs.empty())
        return fallback;
    // Runs exist only while there is text, so the upper bound is at least 0 here. The returned
    // reference points into m_runs and must not be held across an edit.
    i = std::clamp(i, 0, size() - 1);
    int pos = 0;
    for (const Run &r : m_runs) {
        // With runs of 3 and 2 characters, index 3 fails 3 < 0 + 3 and is found in the second run.
        if (i < pos + r.length)
            return r.style;
        pos += r.length;
    }
    return m_runs.back().style;
}

// Makes at a run boundary so that callers can handle whole runs. A position already on a boundary,
// or outside the text, changes nothing. One run of 5 split at 3 keeps 3 characters and gives its
// tail 0 + 5 - 3 = 2.
void TextContent::splitAt(int at)
{
    int pos = 0;
    for (size_t k = 0; k < m_runs.size(); ++k) {
        Run &r = m_runs[k];
        if (at > pos && at < pos + r.length) {
            Run tail{pos + r.length - at, r.style};
            r.length = at - pos;
            // insert() may reallocate and leave r dangling, so the run is shortened before this
            // and nothing touches r after it.
            m_runs.insert(m_runs.begin() + qsizetype(k) + 1, std::move(tail));
            return;
        }
        pos += r.length;
    }
}

// Restores the compact form after an edit: empty runs go and neighbours of equal style become one.
// Content changes end here, so this is also where the cached HTML expires; code that alters m_runs
// or m_text without calling it must clear m_htmlValid itself.
void TextContent::merge()
{
    m_htmlValid = false;
    std::vector<Run> out;
    out.reserve(m_runs.size());
    for (Run &r : m_runs) {
        if (r.length <= 0)
            continue;
        if (!out.empty() && out.back().style == r.style)
            out.back().length += r.length;
        else
            out.push_back(std::move(r));
    }
    m_runs = std::move(out);
}

// The style argument is still read after splitAt() and the loop have rearranged m_runs, so it must
// not be a reference obtained from styleAt() on this same object; pass a copy.
void TextContent::replace(int from, int to, const QString &s, const TextStyle &style)
{
    from = std::clamp(from, 0, size());
    to = std::clamp(to, from, size());
    QString ins = s;
    // The pair has to go first: with the single '\n' replaced earlier, "\r\n" would become two
    // paragraph ends.
    ins.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    ins.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    splitAt(from);
    splitAt(to);
    std::vector<Run> out;
    out.reserve(m_runs.size() + 1);
    int pos = 0;
    bool inserted = false;
    for (Run &r : m_runs) {
        // After the splits no run straddles from or to, so each is kept or dropped whole.
        // Replacing [2, 4) of a single run of 6 by one character sees runs at 0, 2 and 4: the
        // first stays, the second goes, and the new run enters before the third, giving 2, 1, 2.
        if (pos >= to && !inserted) {
            out.push_back({int(ins.size()), style});
            inserted = true;
        }
        if (pos < from || pos >= to)
            out.push_back(std::move(r));
        pos += r.length;
    }
    // No run starts at or after to when the range reaches the end of the text or the text is
    // empty, so the new run goes last. An empty insertion leaves a run of length 0 that merge()
    // removes.
    if (!inserted)
        out.push_back({int(ins.size()), style});
    m_runs = std::move(out);
    m_text.replace(from, to - from, ins);
    merge();
}

std::pair<int, int> TextContent::paragraphAt(int i) const
{
    i = std::clamp(i, 0, size());
    // Searching from i - 1 makes a '\r' belong to the paragraph it ends: in "ab\rcd", index 2
    // gives {0, 2} and index 4 gives {3, 5}. Index 0 is handled apart because lastIndexOf() takes
    // -1 as the last character.
    const int begin = i > 0 ? int(m_text.lastIndexOf(QLatin1Char('\r'), i - 1)) + 1 : 0;
    int end = int(m_text.indexOf(QLatin1Char('\r'), i));
    if (end < 0)
        end = size();
    return {begin, end};
}

void TextContent::normalizeParagraphs()
{
    // One pass over paragraphs and runs together (typing calls this at every key, and a
    // field of many formatted paragraphs must not cost paragraphs times runs).
    std::vector<Run> out;
    out.reserve(m_runs.size() + 1);
    size_t run = 0;
    int used = 0; // characters of m_runs[run] already taken
    int begin = 0;
    while (begin < size() && run < m_runs.size()) {
        const qsizetype cr = m_text.indexOf(QLatin1Char('\r'), begin);
        const int end = cr < 0 ? size() : int(cr) + 1; // the paragraph with its '\r'
        // At this point run is the one holding the character at begin, so its settings are the
        // ones the whole paragraph takes.
        const ParaFormat p = m_runs[run].style.p;
        for (int at = begin; at < end && run < m_runs.size();) {
            const int take = std::min(m_runs[run].length - used, end - at);
            // The style is copied, not moved, since a run can reach into the next paragraph. Runs
            // of 5 and 3 over "abc\rdefg" come out as 4, 1 and 3, and the last two share the
            // settings of 'd'.
            out.push_back({take, m_runs[run].style});
            out.back().style.p = p;
            at += take;
            used += take;
            if (used >= m_runs[run].length) {
                ++run;
                used = 0;
            }
        }
        begin = end;
    }
    m_runs = std::move(out);
    merge();
}

// ---------------------------------------------------------------- writing HTML

namespace {

QString number(double v)
{
    // Infinity and NaN have no form in an attribute, so they are written as 0. Fifteen significant
    // digits keep 0.1 as "0.1" instead of showing its binary remainder.
    if (!std::isfinite(v))
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

// One pass over the source means the '&' of an entity just written is not escaped again. Quotes
// are covered because the result also goes inside attribute values.
QString escapeText(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c == u'&') out += QLatin1String("&amp;");
        else if (c == u'<') out += QLatin1String("&lt;");
        else if (c == u'>') out += QLatin1String("&gt;");
        else if (c == u'"') out += QLatin1String("&quot;");
        else if (c == u'\'') out += QLatin1String("&apos;");
        else out += c;
    }
    return out;
}

QString colorName(uint32_t c)
{
    // Drops anything above the low 24 bits and pads to six digits, so 0xFF becomes "#0000FF".
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

// One element of the open nesting: a FONT with the attributes it sets, or A, B, I, U.
struct Element {
    // The order of the kinds is the nesting order, outermost first, and canKeep() compares them as
    // numbers. Reordering them changes which elements may stay open.
    enum Kind { Font, Anchor, Bold, Italic, Underline } kind;
    bool face = false, size = false, color = false, spacing = false, kerning = false;
    CharFormat f; // the values this element sets
};

// Applies the first count elements from the outside in, so an inner value wins over an outer one.
// It starts from a default CharFormat, which is why the bottom FONT must set all five of its
// attributes.
CharFormat effective(const std::vector<Element> &stack, size_t count)
{
    CharFormat s;
    for (size_t k = 0; k < count; ++k) {
        const Element &e = stack[k];
        switch (e.kind) {
        case Element::Font:
            if (e.face) s.font = e.f.font;
            if (e.size) s.size = e.f.size;
            if (e.color) s.color = e.f.color;
            if (e.spacing) s.letterSpacing = e.f.letterSpacing;
            if (e.kerning) s.kerning = e.f.kerning;
            break;
        case Element::Anchor: s.url = e.f.url; s.target = e.f.target; break;
        case Element::Bold: s.bold = true; break;
        case Element::Italic: s.italic = true; break;
        case Element::Underline: s.underline = true; break;
        }
    }
    return s;
}

bool sameFont(const CharFormat &a, const CharFormat &b)
{
    return a.font == b.font && a.size == b.size && a.color == b.color && a.letterSpacing == b.letterSpacing &&
           a.kerning == b.kerning;
}

// The elements to open on top of `have` to reach `want`, in nesting order.
std::vector<Element> needed(const CharFormat &have, const CharFormat &want)
{
    std::vector<Element> out;
    if (!sameFont(have, want)) {
        // Only the attributes that differ are flagged: going from size 12 to 14 with the rest
        // equal gives a FONT with SIZE alone.
        Element e{Element::Font};
        e.face = have.font != want.font;
        e.size = have.size != want.size;
        e.color = have.color != want.color;
        e.spacing = have.letterSpacing != want.letterSpacing;
        e.kerning = have.kerning != want.kerning;
        e.f = want;
        out.push_back(e);
    }
    const bool anchor = !want.url.isEmpty() && (have.url != want.url || have.target != want.target || !out.empty());
    if (anchor)
        out.push_back({Element::Anchor, false, false, false, false, false, want});
    const bool reopen = !out.empty();
    if (want.bold && (!have.bold || reopen)) out.push_back({Element::Bold});
    if (want.italic && (!have.italic || reopen)) out.push_back({Element::Italic});
    if (want.underline && (!have.underline || reopen)) out.push_back({Element::Underline});
    return out;
}

// Whether the first `count` elements can stay open for `want`: nothing in them that `want`
// lacks, and what must be opened nests inside them.
bool canKeep(const std::vector<Element> &stack, size_t count, const CharFormat &want)
{
    // The bottom FONT is skipped because it stays open for the whole paragraph. With count 1 the
    // answer is true in every case, so a caller going down the stack finds a level to keep.
    for (size_t k = 1; k < count; ++k) {
        const Element &e = stack[k];
        if ((e.kind == Element::Bold && !want.bold) || (e.kind == Element::Italic && !want.italic) ||
            (e.kind == Element::Underline && !want.underline) ||
            (e.kind == Element::Anchor && (e.f.url != want.url || e.f.target != want.target)))
            return false;
    }
    const CharFormat have = effective(stack, count);
    if (!have.url.isEmpty() && want.url.isEmpty())
        return false;
    const std::vector<Element> add = needed(have, want);
    return add.empty() || add.front().kind >= stack[count - 1].kind || add.front().kind == Element::Font &&
           stack[count - 1].kind == Element::Font;
}

QString openTag(const Element &e)
{
    switch (e.kind) {
    case Element::Anchor:
        // Both values go into one arg() call: with two chained calls, a "%2F" in the address would
        // be taken as the place for the target.
        return QStringLiteral("<A HREF=\"%1\" TARGET=\"%2\">").arg(escapeText(e.f.url), escapeText(e.f.target));
    case Element::Bold: return QStringLiteral("<B>");
    case Element::Italic: return QStringLiteral("<I>");
    case Element::Underline: return QStringLiteral("<U>");
    case Element::Font: break;
    }
    QString s = QStringLiteral("<FONT");
    if (e.face) s += QStringLiteral(" FACE=\"%1\"").arg(escapeText(e.f.font));
    if (e.size) s += QStringLiteral(" SIZE=\"%1\"").arg(number(e.f.size));
    if (e.color) s += QStringLiteral(" COLOR=\"%1\"").arg(colorName(e.f.color));
    if (e.spacing) s += QStringLiteral(" LETTERSPACING=\"%1\"").arg(number(e.f.letterSpacing));
    if (e.kerning) s += QStringLiteral(" KERNING=\"%1\"").arg(e.f.kerning ? 1 : 0);
    return s + QLatin1Char('>');
}

QString closeTag(const Element &e)
{
    switch (e.kind) {
    case Element::Anchor: return QStringLiteral("</A>");
    case Element::Bold: return QStringLiteral("</B>");
    case Element::Italic: return QStringLiteral("</I>");
    case Element::Underline: return QStringLiteral("</U>");
    default: return QStringLiteral("</FONT>");
    }
}

// Settings that are zero, and an empty list of tab stops, are left out. An empty result tells
// writeHtml() to write no TEXTFORMAT at all.
QString textFormatAttributes(const ParaFormat &p)
{
    QString s;
    auto add = [&](const char *name, double v) {
        if (v != 0)
            s += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), number(v));
    };
    add("LEFTMARGIN", p.leftMargin);
    add("RIGHTMARGIN", p.rightMargin);
    add("INDENT", p.indent);
    add("BLOCKINDENT", p.blockIndent);
    add("LEADING", p.leading);
    if (!p.tabStops.empty()) {
        QStringList stops;
        for (double t : p.tabStops)
            stops << number(t);
        s += QStringLiteral(" TABSTOPS=\"%1\"").arg(stops.join(QLatin1Char(',')));
    }
    return s;
}

} // namespace

QString TextContent::toHtml(const TextStyle &fallback) const
{
    // The fallback is part of the key because an empty text is written in its format, so the same
    // content can give different HTML.
    if (m_htmlValid && m_htmlFallback == fallback)
        return m_html;
    m_html = writeHtml(fallback);
    m_htmlFallback = fallback;
    m_htmlValid = true;
    return m_html;
}

QString TextContent::writeHtml(const TextStyle &fallback) const
{
    QString out;
    // Runs as (start, end, style), walked paragraph by paragraph.
    std::vector<std::pair<int, const TextStyle *>> starts;
    int pos = 0;
    for (const Run &r : m_runs) {
        // Pointers into m_runs are fine here because nothing in this const method changes the
        // runs.
        starts.push_back({pos, &r.style});
        pos += r.length;
    }
    auto runAt = [&](int i) -> size_t {
        // upper_bound() finds the first run that starts after i, and the one before it holds i:
        // with starts 0, 4 and 9, index 6 finds the third entry and yields the second.
        auto it = std::upper_bound(starts.begin(), starts.end(), i,
                                   [](int v, const std::pair<int, const TextStyle *> &s) { return v < s.first; });
        return it == starts.begin() ? 0 : size_t(it - starts.begin()) - 1;
    };
    int begin = 0;
    while (true) {
        int end = int(m_text.indexOf(QLatin1Char('\r'), begin));
        // A final '\r' ends the last paragraph rather than starting an empty one.
        const bool last = end < 0 || end + 1 == size();
        if (end < 0)
            end = size();
        // begin equals size() only for an empty text, where styleAt() returns the fallback
        // whatever the index. An empty paragraph takes the style of its own '\r'.
        const TextStyle &first = styleAt(begin < size() ? begin : begin - 1, fallback);
        const ParaFormat &p = first.p;
        const QString tf = textFormatAttributes(p);
        if (!tf.isEmpty())
            out += QStringLiteral("<TEXTFORMAT") + tf + QLatin1Char('>');
        out += p.bullet ? QStringLiteral("<LI>") : QStringLiteral("<P ALIGN=\"%1\">").arg(alignName(p.align).toUpper());
        std::vector<Element> stack;
        // All five flags are set, so each paragraph spells out its font in full and the elements
        // nested in it need only the differences.
        Element base{Element::Font, true, true, true, true, true, first.c};
        stack.push_back(base);
        out += openTag(base);
        auto popTo = [&](size_t count) {
            while (stack.size() > count) {
                out += closeTag(stack.back());
                stack.pop_back();
            }
        };
        auto open = [&](const CharFormat &want) {
            size_t keep = 0;
            // An exact match is looked for first, so that returning to an earlier format closes
            // elements instead of nesting more. After black, then red text, black again matches
            // level 1 and closes the red FONT; the second loop alone would keep level 2 and open
            // another FONT inside it.
            for (size_t k = stack.size(); k >= 1 && !keep; --k)
                if (effective(stack, k) == want && canKeep(stack, k, want))
                    keep = k;
            for (size_t k = stack.size(); k >= 1 && !keep; --k)
                if (canKeep(stack, k, want))
                    keep = k;
            popTo(std::max<size_t>(keep, 1));
            for (const Element &e : needed(effective(stack, stack.size()), want)) {
                out += openTag(e);
                stack.push_back(e);
            }
        };
        for (int i = begin; i < end;) {
            const size_t k = runAt(i);
            // The piece ends at the next run or at the paragraph's end, whichever is nearer, so
            // the '\r' itself is not written.
            const int runEnd = std::min(end, k + 1 < starts.size() ? starts[k + 1].first : size());
            open(starts[k].second->c);
            out += escapeText(QStringView(m_text).mid(i, runEnd - i));
            i = runEnd;
        }
        if (begin == end) // an empty paragraph still opens the inline elements of its format
            open(first.c);
        // Closes everything down to the bottom FONT, innermost first, before the paragraph tag
        // that surrounds it.
        popTo(0);
        out += p.bullet ? QStringLiteral("</LI>") : QStringLiteral("</P>");
        if (!tf.isEmpty())
            out += QStringLiteral("</TEXTFORMAT>");
        if (last)
            break;
        begin = end + 1;
    }
    return out;
}

// ---------------------------------------------------------------- reading HTML

namespace {

// "#" then hex digits (white space after the "#" skipped), read up to the first other
// character; the last six digits count. Anything else leaves the colour as it was.
bool parseColor(const QString &s, uint32_t &out)
{
    if (!s.startsWith(u'#'))
        return false;
    qsizetype i = 1;
    while (i < s.size() && s[i].isSpace())
        ++i;
    uint32_t v = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        const int d = QStringView(s).mid(i, 1).toInt(nullptr, 16);
        const QChar c = s[i];
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            break;
        // The mask drops the oldest digit once there are more than six: "#1234567" gives 0x234567,
        // while a short "#F" gives 0x00000F.
        v = ((v << 4) | uint32_t(d)) & 0xFFFFFF;
        any = true;
    }
    if (any)
        out = v;
    return any;
}

constexpr size_t MaxNesting = 256; // deeper tags keep the format they are in

} // namespace

void TextContent::setHtml(const QString &html, const TextStyle &base, bool multiline, bool condenseWhite,
                          bool before8)
{
    m_text.clear();
    m_runs.clear();
    // The early return below does not reach merge(), so the cached HTML has to be dropped here.
    m_htmlValid = false;
    // The bottom entry has no tag name and holds the base style; the search for a closing tag
    // stops above it, so back() is valid throughout.
    std::vector<std::pair<QString, TextStyle>> stack{{QString(), base}};
    // Kept apart from the stack because it changes only at p, li and textformat tags. A closing b
    // around an open p pops the entry of that p, yet the text that follows keeps its paragraph
    // settings.
    TextStyle para = base; // the paragraph settings of what comes next
    auto style = [&] {
        TextStyle s = stack.back().second;
        s.p = para.p;
        return s;
    };
    auto append = [&](const QString &s) {
        if (!s.isEmpty())
            replace(size(), size(), s, style());
    };
    // Paragraph tags break lines only in a multiline field; a paragraph's end takes the
    // format of the text before it.
    auto breakLine = [&] {
        // The conditional yields a copy, since one of its branches is a temporary. That matters
        // because replace() rearranges the runs styleAt() refers to while it still uses the style.
        if (multiline)
            replace(size(), size(), QStringLiteral("\r"), size() > 0 ? styleAt(size() - 1, base) : style());
    };
    if (before8 && html.trimmed().isEmpty())
        return;
    qsizetype i = 0;
    const qsizetype n = html.size();
    while (i < n) {
        if (html[i] != u'<') {
            const qsizetype lt = html.indexOf(u'<', i);
            const qsizetype end = lt < 0 ? n : lt;
            // Entities are decoded after the text has been cut at '<', so a decoded '<' stays text
            // and cannot start a tag.
            QString chunk = swf::decodeHtmlEntities(QStringView(html).mid(i, end - i));
            // This comes before the folding below, so a blank piece disappears instead of becoming
            // one space.
            if (before8 && chunk.trimmed().isEmpty())
                chunk.clear();
            if (condenseWhite)
                chunk = chunk.simplified().isEmpty() && !chunk.isEmpty() ? QStringLiteral(" ") : chunk;
            append(chunk); // line breaks in the source stay, as '\r'

            i = end;
            continue;
        }
        const qsizetype gt = html.indexOf(u'>', i);
        if (gt < 0)
            break; // an unclosed tag ends the text
        const swf::HtmlTag t = swf::parseHtmlTag(QStringView(html).mid(i + 1, gt - i - 1));
        i = gt + 1;
        if (t.closing) {
            // The break is added before the tag is popped: while the text is still empty, the '\r'
            // takes the format of the tag being closed.
            if (t.name == u"p" || t.name == u"li")
                breakLine();
            // The nearest open tag of that name is closed together with all opened inside it, so
            // in b, i, closing b, the italics end too. A closing tag with no match pops nothing.
            for (size_t k = stack.size(); k-- > 1;)
                if (stack[k].first == t.name) {
                    stack.resize(k);
                    break;
                }
            if (t.name == u"textformat" || t.name == u"p" || t.name == u"li")
                para.p = stack.back().second.p;
            continue;
        }
        if (t.name == u"br") {
            breakLine();
            continue;
        }
        // Each tag starts from a copy of the enclosing style, so what its attributes leave unset
        // is inherited.
        TextStyle s = stack.back().second;
        auto num = [&](const char *key, double &field) {
            bool ok = false;
            const double v = t.attrs.value(QLatin1String(key)).trimmed().toDouble(&ok);
            // A missing or unreadable attribute keeps the inherited value.
            if (ok && std::isfinite(v))
                field = v;
        };
        if (t.name == u"b") s.c.bold = true;
        else if (t.name == u"i") s.c.italic = true;
        else if (t.name == u"u") s.c.underline = true;
        else if (t.name == u"a") {
            s.c.url = t.attrs.value(QStringLiteral("href"));
            s.c.target = t.attrs.value(QStringLiteral("target"));
        } else if (t.name == u"font") {
            if (t.attrs.contains(QStringLiteral("face")))
                s.c.font = t.attrs.value(QStringLiteral("face"));
            const QString sz = t.attrs.value(QStringLiteral("size")).trimmed();
            bool ok = false;
            const double v = sz.toDouble(&ok);
            // A sign makes the size relative to the enclosing one: inside size 12, "+2" gives 14
            // and "-4" gives 8, while "20" is taken as it stands. The result is held within 0 to
            // 1000.
            if (ok && std::isfinite(v))
                s.c.size = std::clamp(sz.startsWith(u'+') || sz.startsWith(u'-') ? s.c.size + v : v, 0.0, 1000.0);
            uint32_t c = 0;
            if (parseColor(t.attrs.value(QStringLiteral("color")), c))
                s.c.color = c;
            num("letterspacing", s.c.letterSpacing);
            if (!before8 && t.attrs.contains(QStringLiteral("kerning")))
                s.c.kerning = t.attrs.value(QStringLiteral("kerning")).trimmed().toInt() != 0;
        } else if (t.name == u"p" || t.name == u"li") {
            // Only a list item opens a new line: text before a <p> joins its paragraph
            // (which </p> ends).
            if (t.name == u"li" && size() > 0 && !m_text.endsWith(QLatin1Char('\r')))
                breakLine();
            ParaAlign a;
            if (parseAlign(t.attrs.value(QStringLiteral("align")), a))
                s.p.align = a;
            // Set for both tags, so a p inside an li turns the inherited bullet off.
            s.p.bullet = t.name == u"li";
            para.p = s.p;
        } else if (t.name == u"textformat") {
            num("leftmargin", s.p.leftMargin);
            num("rightmargin", s.p.rightMargin);
            num("indent", s.p.indent);
            num("blockindent", s.p.blockIndent);
            num("leading", s.p.leading);
            if (t.attrs.contains(QStringLiteral("tabstops"))) {
                // The list replaces the inherited stops instead of adding to them.
                s.p.tabStops.clear();
                for (const QString &v : t.attrs.value(QStringLiteral("tabstops")).split(QLatin1Char(','), Qt::SkipEmptyParts))
                    s.p.tabStops.push_back(v.trimmed().toDouble());
            }
            para.p = s.p;
        } else if (t.name != u"span") {
            continue; // unknown tags carry no format and have no closing effect
        }
        // The base entry counts towards the limit, so at most 255 tags are open at once. A span is
        // pushed with its style unchanged, which gives its closing tag an entry to pop.
        if (stack.size() < MaxNesting)
            stack.emplace_back(t.name, s);
    }
    // Needed because one paragraph can be built from pieces with different settings: with a
    // left-aligned base, "a" followed by a right-aligned p holding "b" is a single paragraph, and
    // "b" becomes left-aligned like "a".
    normalizeParagraphs();
}

} // namespace vedaris::flash::core
