/*
 * Turns XML text into a tree of nodes, and escapes or restores the characters that markup
 * reserves. parseXml makes a Parser for one call; its run walks the text from left to right,
 * branches on what each '<' opens, and leaves start tags to element and character data to text.
 * Nodes are attached through one shared callback, under the innermost open element or at the top
 * level. The result owns the tree, while a stack of plain pointers marks the elements still open.
 * The first nonzero status ends the walk, and what was built up to then is returned with it.
 */
#include "flash/core/xmlDocument.h"

namespace vedaris::flash::core {

// Both kinds of quote are replaced, so the result fits in an attribute value quoted either way.
QString xmlEscape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        default: out += c;
        }
    }
    return out;
}

// Works in a single pass and doesn't look again at what it has replaced, so "&amp;lt;" becomes
// "&lt;" and not "<".
QString xmlUnescape(const QString &s)
{
    if (!s.contains(QLatin1Char('&')))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) != QLatin1Char('&')) {
            out += s.at(i);
            continue;
        }
        const qsizetype semi = s.indexOf(QLatin1Char(';'), i);
        // An '&' with no ';' within the next ten characters is plain text. The nine characters
        // this leaves for a name are enough for "#x10FFFF".
        if (semi < 0 || semi - i > 10) {
            out += s.at(i);
            continue;
        }
        const QString ent = s.mid(i + 1, semi - i - 1);
        QString rep;
        if (ent == QLatin1String("amp")) rep = QStringLiteral("&");
        else if (ent == QLatin1String("lt")) rep = QStringLiteral("<");
        else if (ent == QLatin1String("gt")) rep = QStringLiteral(">");
        else if (ent == QLatin1String("quot")) rep = QStringLiteral("\"");
        else if (ent == QLatin1String("apos")) rep = QStringLiteral("'");
        else if (ent == QLatin1String("nbsp")) rep = QString(QChar(0xA0));
        else if (ent.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // "#x41" is read as hexadecimal and "#65" as decimal; both give 'A'.
            const uint code = ent.startsWith(QLatin1String("#x")) ? ent.mid(2).toUInt(&ok, 16) : ent.mid(1).toUInt(&ok);
            // Zero and values past the last Unicode code point leave `rep` null, like an unknown
            // name.
            if (ok && code > 0 && code < 0x110000)
                rep = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        }
        // An unknown reference stays as written: the '&' is copied here and the following turns
        // copy the rest.
        if (rep.isNull()) {
            out += s.at(i);
            continue;
        }
        out += rep;
        // Lands on the ';', which the loop's own step then passes.
        i = semi;
    }
    return out;
}

namespace {

// Good for one run, which moves the result out. The text is held by reference and must outlive the
// parser.
class Parser {
public:
    Parser(const QString &t, bool iw, const XmlLimits &l) : s(t), ignoreWhite(iw), limits(l) {}

    XmlParseResult run()
    {
        // The pointers stay valid as the tree grows: a growing vector moves the unique_ptrs, not
        // the nodes they own.
        std::vector<XmlNodeData *> open;
        auto add = [&](std::unique_ptr<XmlNodeData> n) -> XmlNodeData * {
            // Null means the node limit is reached; the refused node is freed, and callers report
            // -7.
            if (++nodes > limits.maxNodes)
                return nullptr;
            XmlNodeData *raw = n.get();
            (open.empty() ? result.nodes : open.back()->children).push_back(std::move(n));
            return raw;
        };
        qsizetype i = 0;
        while (i < s.size() && result.status == 0) {
            if (s.at(i) != QLatin1Char('<')) {
                qsizetype e = s.indexOf(QLatin1Char('<'), i);
                if (e < 0)
                    e = s.size();
                text(add, s.mid(i, e - i));
                i = e;
                continue;
            }
            // Comments and CDATA have to be tested before the plain "<!" below, which both of them
            // also begin with.
            if (s.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype e = s.indexOf(QLatin1String("-->"), i + 4);
                if (e < 0) { result.status = -5; break; }
                i = e + 3;
            } else if (s.mid(i, 9) == QLatin1String("<![CDATA[")) {
                const qsizetype e = s.indexOf(QLatin1String("]]>"), i + 9);
                if (e < 0) { result.status = -2; break; }
                auto n = std::make_unique<XmlNodeData>();
                n->type = XmlNodeData::Text;
                // CDATA is taken literally: references aren't decoded, and white space is kept
                // even with ignoreWhite.
                n->value = s.mid(i + 9, e - i - 9);
                if (!add(std::move(n))) { result.status = -7; break; }
                i = e + 3;
            } else if (s.mid(i, 2) == QLatin1String("<?")) {
                const qsizetype e = s.indexOf(QLatin1String("?>"), i + 2);
                if (e < 0) { result.status = -3; break; }
                // Several declarations are joined in order, while a later DOCTYPE replaces an
                // earlier one.
                result.xmlDecl += s.mid(i, e + 2 - i);
                i = e + 2;
            } else if (s.mid(i, 2) == QLatin1String("<!")) {
                const qsizetype e = s.indexOf(QLatin1Char('>'), i + 2);
                if (e < 0) { result.status = -4; break; }
                result.docTypeDecl = s.mid(i, e + 1 - i);
                i = e + 1;
            } else if (s.mid(i, 2) == QLatin1String("</")) {
                const qsizetype e = s.indexOf(QLatin1Char('>'), i + 2);
                if (e < 0) { result.status = -6; break; }
                const QString name = s.mid(i + 2, e - i - 2).trimmed();
                if (open.empty()) { result.status = -10; break; }
                // The name must equal that of the innermost open element, case included.
                if (open.back()->name != name) { result.status = -9; break; }
                open.pop_back();
                i = e + 1;
            } else {
                i = element(i, open, add);
            }
        }
        // Elements still open at the end report the same code as a mismatched end tag.
        if (result.status == 0 && !open.empty())
            result.status = -9;
        return std::move(result);
    }

private:
    template <class Add> void text(Add &add, const QString &raw)
    {
        // Tested before decoding, so white space written as a reference, such as "&#32;", is kept.
        if (ignoreWhite && raw.trimmed().isEmpty())
            return;
        auto n = std::make_unique<XmlNodeData>();
        n->type = XmlNodeData::Text;
        n->value = xmlUnescape(raw);
        if (!add(std::move(n)))
            result.status = -7;
    }

    // Names are defined by what ends them, not by XML's own rules, so "1a" and "a:b" both pass.
    static bool nameChar(QChar c)
    {
        return !c.isSpace() && c != QLatin1Char('>') && c != QLatin1Char('/') && c != QLatin1Char('=') &&
               c != QLatin1Char('<') && c != QLatin1Char('"') && c != QLatin1Char('\'');
    }

    // Reads the tag at `i` and returns the index after it: for `<a b="1"/>` at 0 that is 10. On a
    // fault it sets the status and returns the end of the text, which stops run.
    template <class Add> qsizetype element(qsizetype i, std::vector<XmlNodeData *> &open, Add &add)
    {
        qsizetype p = i + 1;
        const qsizetype nameStart = p;
        while (p < s.size() && nameChar(s.at(p)))
            ++p;
        auto n = std::make_unique<XmlNodeData>();
        n->name = s.mid(nameStart, p - nameStart);
        if (n->name.isEmpty()) {
            result.status = -6;
            return s.size();
        }
        for (;;) {
            while (p < s.size() && s.at(p).isSpace())
                ++p;
            if (p >= s.size()) {
                result.status = -6;
                return s.size();
            }
            const QChar c = s.at(p);
            // A '/' ends the tag only right before '>'. Elsewhere it leads to an empty attribute
            // name below, and so to -6.
            if (c == QLatin1Char('>') || (c == QLatin1Char('/') && p + 1 < s.size() && s.at(p + 1) == QLatin1Char('>')))
                break;
            const qsizetype an = p;
            while (p < s.size() && nameChar(s.at(p)))
                ++p;
            const QString attr = s.mid(an, p - an);
            while (p < s.size() && s.at(p).isSpace())
                ++p;
            if (attr.isEmpty() || p >= s.size() || s.at(p) != QLatin1Char('=')) {
                result.status = -6;
                return s.size();
            }
            ++p;
            while (p < s.size() && s.at(p).isSpace())
                ++p;
            if (p >= s.size() || (s.at(p) != QLatin1Char('"') && s.at(p) != QLatin1Char('\''))) {
                result.status = -8;
                return s.size();
            }
            const QChar q = s.at(p);
            // The value runs to the next quote of the same kind, so it may hold the other kind,
            // '<' or '>'.
            const qsizetype e = s.indexOf(q, p + 1);
            if (e < 0) {
                result.status = -8;
                return s.size();
            }
            const QString value = xmlUnescape(s.mid(p + 1, e - p - 1));
            bool replaced = false;
            // A repeated attribute keeps its first place in the order and takes the last value.
            for (auto &[k, v] : n->attributes)
                if (k == attr) {
                    v = value;
                    replaced = true;
                }
            if (!replaced)
                n->attributes.emplace_back(attr, value);
            p = e + 1;
        }
        const bool empty = s.at(p) == QLatin1Char('/');
        p += empty ? 2 : 1;
        XmlNodeData *raw = add(std::move(n));
        if (!raw) {
            result.status = -7;
            return s.size();
        }
        if (!empty) {
            // Only elements with an end tag to come count towards the depth. The bound also limits
            // how deep freeing the tree recurses, since each node owns its children.
            if (int(open.size()) >= limits.maxDepth) {
                result.status = -7;
                return s.size();
            }
            open.push_back(raw);
        }
        return p;
    }

    const QString &s;
    bool ignoreWhite;
    XmlLimits limits;
    XmlParseResult result;
    int nodes = 0;
};

} // namespace

XmlParseResult parseXml(const QString &text, bool ignoreWhite, const XmlLimits &limits)
{
    return Parser(text, ignoreWhite, limits).run();
}

} // namespace vedaris::flash::core
