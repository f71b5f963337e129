/*
 * Reads the small part of HTML that text fields use. parseHtmlTag takes the text between the angle
 * brackets and walks it once with a single index: an optional slash, the name, then the
 * attributes. Attribute values are cut out first and then passed through decodeHtmlEntities, so a
 * quote written as a reference can't end its own value.
 */
#include "flash/swf/htmlText.h"

namespace vedaris::flash::swf {

QString decodeHtmlEntities(QStringView in)
{
    if (!in.contains(u'&'))
        return in.toString();
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != u'&') {
            out += in[i];
            continue;
        }
        const qsizetype semi = in.indexOf(u';', i);
        if (semi < 0 || semi - i > 10) {
            out += in[i];
            continue;
        }
        const QStringView name = in.mid(i + 1, semi - i - 1);
        QString rep;
        if (name == u"amp") rep = QStringLiteral("&");
        else if (name == u"lt") rep = QStringLiteral("<");
        else if (name == u"gt") rep = QStringLiteral(">");
        else if (name == u"quot") rep = QStringLiteral("\"");
        else if (name == u"apos") rep = QStringLiteral("'");
        else if (name == u"nbsp") rep = QString(QChar(0xA0));
        else if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.startsWith(u"#x", Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                           : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code < 0x110000) {
                const char32_t c = code;
                rep = QString::fromUcs4(&c, 1);
            }
        }
        if (rep.isNull()) {
            out += in[i];
            continue;
        }
        // The replacement is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
        out += rep;
        i = semi;
    }
    return out;
}

HtmlTag parseHtmlTag(QStringView body)
{
    HtmlTag t;
    qsizetype i = 0;
    const qsizetype n = body.size();
    auto skipSpace = [&] {
        while (i < n && body[i].isSpace())
            ++i;
    };
    skipSpace();
    if (i < n && body[i] == u'/') {
        t.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < n && !body[i].isSpace() && body[i] != u'/')
        ++i;
    t.name = body.mid(nameStart, i - nameStart).toString().toLower();
    while (i < n) {
        skipSpace();
        const qsizetype a = i;
        while (i < n && body[i] != u'=' && !body[i].isSpace() && body[i] != u'/')
            ++i;
        const QString key = body.mid(a, i - a).toString().toLower();
        // The key is empty at a stray slash or equals sign, as in "br /", or at the end. Stepping
        // over that character keeps the loop from standing still.
        if (key.isEmpty()) {
            ++i;
            continue;
        }
        skipSpace();
        QString value;
        if (i < n && body[i] == u'=') {
            ++i;
            skipSpace();
            if (i < n && (body[i] == u'"' || body[i] == u'\'')) {
                const QChar q = body[i++];
                const qsizetype v = i;
                while (i < n && body[i] != q)
                    ++i;
                value = body.mid(v, i - v).toString();
                // Steps over the closing quote. With the quote missing, the value runs to the end
                // and i passes n, which the bounds tests allow.
                ++i;
            } else {
                const qsizetype v = i;
                // An unquoted value ends at white space alone, so the slashes in a path stay part
                // of it.
                while (i < n && !body[i].isSpace())
                    ++i;
                value = body.mid(v, i - v).toString();
            }
        }
        // An attribute without an equals sign gets an empty value, and a repeated one keeps its
        // last value.
        t.attrs.insert(key, decodeHtmlEntities(value));
    }
    return t;
}

} // namespace vedaris::flash::swf
