// Text field edits shared by scripts (replaceSel) and typing.

#include "flash/core/textEditing.h"

namespace vedaris::flash::core {

TextStyle insertionStyle(const EditTextInstance *t, int at)
{
    if (t->content.size() == 0)
        return t->newFormat;
    return t->content.styleAt(at > 0 ? at - 1 : 0, t->newFormat);
}

void replaceText(EditTextInstance *t, int from, int to, const QString &s)
{
    t->content.replace(from, to, s, insertionStyle(t, from));
    t->content.normalizeParagraphs();
}

bool restrictAllows(const QString &restrict, QChar c)
{
    if (restrict.isNull())
        return true;
    // The last rule that names the character decides; a pattern that starts by
    // excluding lets through whatever it does not name.
    bool include = true;
    bool allowed = !restrict.isEmpty() && restrict.at(0) == u'^';
    const qsizetype n = restrict.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar a = restrict.at(i);
        if (a == u'^') {
            include = !include;
            continue;
        }
        if (a == u'\\' && i + 1 < n)
            a = restrict.at(++i);
        QChar b = a;
        if (i + 2 < n && restrict.at(i + 1) == u'-') {
            b = restrict.at(i + 2);
            if (b == u'\\' && i + 3 < n) {
                b = restrict.at(i + 3);
                ++i;
            }
            i += 2;
        }
        if (c >= a && c <= b)
            allowed = include;
    }
    return allowed;
}

QString acceptedInput(const EditTextInstance *t, const QString &typed, int replacing)
{
    QString out;
    for (QChar c : typed) {
        if (c == u'\r' || c == u'\n') {
            if (!t->props.multiline)
                continue;
            c = u'\r';
        } else if (!restrictAllows(t->props.restrict, c)) {
            // The player tried the other case of a letter the pattern does not take.
            const QChar other = c.isUpper() ? c.toLower() : c.toUpper();
            if (other == c || !restrictAllows(t->props.restrict, other))
                continue;
            c = other;
        }
        out += c;
    }
    if (t->props.maxChars > 0) {
        const int room = std::max(0, t->props.maxChars - (t->content.size() - replacing));
        out.truncate(room);
    }
    return out;
}

} // namespace vedaris::flash::core
