/*
 * Turns the HTML character references in a text into the characters they stand for, in one pass
 * from left to right. Text without an ampersand is returned at once.
 */
#include "flash/swf/htmlEntities.h"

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
        // A null rep marks a reference that was not recognised. Just the ampersand is copied and
        // the scan goes on right behind it, so in "&x &lt;" the second reference is still found
        // and decoded.
        if (rep.isNull()) {
            out += in[i];
            continue;
        }
        out += rep;
        // The loop's own increment then steps past the semicolon.
        i = semi;
    }
    return out;
}

} // namespace vedaris::flash::swf
