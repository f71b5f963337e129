// Text encodings of SWF strings: UTF-8 from SWF 6 on, the author's ANSI code page before.

#include "flash/swf/swfParser.h"

#include <QStringDecoder>

#include <array>

namespace vedaris::flash::swf {

namespace {

// The courses were authored on Cyrillic Windows: their ANSI code page is Windows-1251, which is
// what Flash Player used for SWF 5 text there. Without ICU, Latin-1 keeps the bytes visible.
const std::array<char16_t, 256> &ansiTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int i = 0; i < 256; ++i) t[size_t(i)] = char16_t(i);
        QStringDecoder dec("windows-1251");
        if (!dec.isValid()) return t;
        for (int i = 0x80; i < 256; ++i) {
            const char c = char(i);
            const QString s = dec.decode(QByteArrayView(&c, 1));
            dec.resetState();
            if (s.size() == 1 && s[0] != QChar::ReplacementCharacter) t[size_t(i)] = s[0].unicode();
        }
        return t;
    }();
    return table;
}

}  // namespace

char16_t ansiToUnicode(uint8_t c) { return ansiTable()[c]; }

QString decodeSwfString(const char *data, qsizetype size, int swfVersion)
{
    if (swfVersion >= 6) return QString::fromUtf8(data, size);
    QString s(size, Qt::Uninitialized);
    const auto &t = ansiTable();
    for (qsizetype i = 0; i < size; ++i) s[i] = QChar(t[uint8_t(data[i])]);
    return s;
}

}  // namespace vedaris::flash::swf
