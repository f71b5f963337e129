/*
 * Rewrites HTML text before it is laid out, in two independent passes over a string. The nesting
 * pass walks the page once from left to right, copies everything to an output string, and asks of
 * each tag whether it is kept, removed or replaced, judging by counters of what is open at that
 * point. Those counters rest on the order of the tags alone; no tree is built. The style sheet
 * pass uses regular expressions and only inserts text. Both hand back their input when they had
 * nothing to alter.
 */
#include "controls/htmlNesting.h"

#include <QHash>
#include <QRegularExpression>

namespace vedaris {

namespace {

// Sorts tags by what is left behind when they are dropped. Row and Cell stand apart from
// TableInner because their closing tags leave a line break or a space, while the others leave
// nothing.
enum class TagKind { Other, Table, TableInner, Cell, Row, Block };

TagKind kindOf(QStringView name)
{
    static const QHash<QString, TagKind> kinds{
        {QStringLiteral("table"), TagKind::Table},
        {QStringLiteral("tbody"), TagKind::TableInner}, {QStringLiteral("thead"), TagKind::TableInner},
        {QStringLiteral("tfoot"), TagKind::TableInner}, {QStringLiteral("caption"), TagKind::TableInner},
        {QStringLiteral("col"), TagKind::TableInner},   {QStringLiteral("colgroup"), TagKind::TableInner},
        {QStringLiteral("tr"), TagKind::Row},
        {QStringLiteral("td"), TagKind::Cell},          {QStringLiteral("th"), TagKind::Cell},
        {QStringLiteral("div"), TagKind::Block},        {QStringLiteral("blockquote"), TagKind::Block},
        {QStringLiteral("ul"), TagKind::Block},         {QStringLiteral("ol"), TagKind::Block},
        {QStringLiteral("dl"), TagKind::Block},         {QStringLiteral("center"), TagKind::Block},
        {QStringLiteral("font"), TagKind::Block},       {QStringLiteral("span"), TagKind::Block},
    };
    // The keys are lower case, so the name is lowered first: "TABLE" and "Table" both give Table.
    // An empty name, as in "<!DOCTYPE", gives Other and the tag passes through.
    return kinds.value(name.toString().toLower(), TagKind::Other);
}

// The end of a tag that starts at \a from ('<'), or -1 when it never ends.
// Quoted attribute values may hold '>'.
qsizetype tagEnd(const QString &html, qsizetype from)
{
    // A null quote means outside an attribute value. In <a title="x>y"> the '>' after x is skipped
    // because quote holds '"' there. The other kind of quote inside a value does not end it.
    QChar quote;
    for (qsizetype i = from + 1; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i;
        }
    }
    return -1;
}

// Raw-text elements whose content is no markup.
qsizetype skipRawText(const QString &html, qsizetype from, QStringView name)
{
    const QString close = QStringLiteral("</") + name.toString();
    const qsizetype end = html.indexOf(close, from, Qt::CaseInsensitive);
    // Gives the position of the closing tag itself, not the one after it, so the walker still
    // reads that tag as markup. Without a closing tag the rest of the page counts as raw text.
    return end < 0 ? html.size() : end;
}

// State of one pass over one page. It holds the page by reference, so the string must outlive the
// walker, and the counters start at zero and are not reset, so each page needs a new walker.
struct Walker {
    const QString &html;
    QString out;
    int tableDepth = 0;      ///< tables open, kept or dropped
    QHash<QString, int> blockDepth; ///< per block tag: open elements
    QHash<QString, int> blockDropped; ///< per block tag: open elements whose tags were dropped
    bool changed = false;

    // Every removal must go through here: the changed flag decides whether boundNesting returns
    // the rewritten text.
    void drop(const QString &replacement)
    {
        out += replacement;
        changed = true;
    }

    void tag(QStringView whole, QStringView name, bool closing)
    {
        const TagKind kind = kindOf(name);
        if (kind == TagKind::Table) {
            if (closing) {
                // The depth is tested before it is lowered, so a closing tag meets the same value
                // its opening tag produced. The ninth <table> raises the depth to 9 and is
                // dropped; its </table> sees 9, is dropped too, and leaves 8. A stray </table> at
                // depth 0 is kept and the depth stays 0.
                const bool deep = tableDepth > kMaxTableNesting;
                tableDepth = qMax(0, tableDepth - 1);
                // Both branches must be void for the conditional to compile, hence the cast around
                // the append.
                return deep ? drop(QStringLiteral(" ")) : void(out += whole);
            }
            ++tableDepth;
            return tableDepth > kMaxTableNesting ? drop(QStringLiteral(" ")) : void(out += whole);
        }
        if (kind == TagKind::TableInner || kind == TagKind::Cell || kind == TagKind::Row) {
            // Parts of a table follow the depth of the table around them, so they need no
            // counters. Inside a ninth table, <tr><td>a</td><td>b</td></tr> comes out as "a b
            // <br>".
            if (tableDepth <= kMaxTableNesting)
                return void(out += whole);
            if (kind == TagKind::Row && closing)
                return drop(QStringLiteral("<br>"));
            return drop(kind == TagKind::Cell && closing ? QStringLiteral(" ") : QString());
        }
        if (kind == TagKind::Block) {
            const QString key = name.toString().toLower();
            // Counts only the elements whose tags were kept, so it stops at kMaxBlockNesting. The
            // two references point into separate hashes; a second insertion into the same hash
            // could invalidate the first.
            int &depth = blockDepth[key];
            int &dropped = blockDropped[key];
            if (closing) {
                // The dropped elements are the innermost ones, so closing tags are charged to them
                // first. With 64 <div> open, the 65th is dropped and the next </div> goes with it;
                // the one after that closes a kept element.
                if (dropped > 0) {
                    --dropped;
                    return drop(QString());
                }
                depth = qMax(0, depth - 1);
                return void(out += whole);
            }
            if (depth >= kMaxBlockNesting) {
                ++dropped;
                return drop(QString());
            }
            ++depth;
        }
        out += whole;
    }

    QString run()
    {
        out.reserve(html.size());
        qsizetype i = 0;
        // Each round copies the text before the next '<' and then one comment or tag, and leaves i
        // behind what it copied, so the loop always advances.
        while (i < html.size()) {
            const qsizetype lt = html.indexOf(u'<', i);
            if (lt < 0) {
                out += QStringView(html).mid(i);
                break;
            }
            out += QStringView(html).mid(i, lt - i);
            // A comment is copied whole, so tags inside it do not touch the counters. One that
            // never ends takes the rest of the page.
            if (html.mid(lt, 4) == QLatin1String("<!--")) {
                const qsizetype end = html.indexOf(QLatin1String("-->"), lt + 4);
                const qsizetype stop = end < 0 ? html.size() : end + 3;
                out += QStringView(html).mid(lt, stop - lt);
                i = stop;
                continue;
            }
            const qsizetype gt = tagEnd(html, lt);
            if (gt < 0) {
                out += QStringView(html).mid(lt);
                break;
            }
            const QStringView whole = QStringView(html).mid(lt, gt - lt + 1);
            qsizetype p = lt + 1;
            const bool closing = p < gt && html.at(p) == u'/';
            if (closing)
                ++p;
            qsizetype q = p;
            // Digits belong to the name, so "h1" is read whole. A space, '/' or any other sign
            // ends it.
            while (q < gt && (html.at(q).isLetterOrNumber()))
                ++q;
            const QStringView name = QStringView(html).mid(p, q - p);
            tag(whole, name, closing);
            i = gt + 1;
            // Script and style content may hold text such as "<table>" that opens nothing, so it
            // is copied without going through tag().
            if (!closing && (name.compare(u"script", Qt::CaseInsensitive) == 0
                             || name.compare(u"style", Qt::CaseInsensitive) == 0)) {
                const qsizetype end = skipRawText(html, i, name);
                out += QStringView(html).mid(i, end - i);
                i = end;
            }
        }
        return out;
    }
};

} // namespace

QString boundNesting(const QString &html)
{
    Walker w{html, {}};
    QString bounded = w.run();
    return w.changed ? bounded : html;
}

QString completeStyleSheetLinks(const QString &html)
{
    static const QRegularExpression link(QStringLiteral(R"(<link\b[^>]*>)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sheet(QStringLiteral(R"(\brel\s*=\s*["']?stylesheet)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression type(QStringLiteral(R"(\btype\s*=)"), QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype done = 0;
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString tag = m.captured();
        if (!tag.contains(sheet) || tag.contains(type))
            continue;
        // The 5 is the length of "<link", so the attribute lands right behind the tag name. For a
        // link at offset 10, the text up to 15 is copied, the type is added, and done becomes 15,
        // where the next copy starts.
        out += QStringView(html).mid(done, m.capturedStart() + 5 - done);
        out += QStringLiteral(" type=\"text/css\"");
        done = m.capturedStart() + 5;
    }
    // An insertion sets done to at least 5, so 0 can only mean that no link was altered.
    if (done == 0)
        return html;
    out += QStringView(html).mid(done);
    return out;
}

} // namespace vedaris
