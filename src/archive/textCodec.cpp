/*
 * Chooses the encoding of course text from its bytes: a byte-order mark first, then a check for
 * UTF-8 sequences, then Windows-1251. The Windows-1251 conversions fall back to Latin-1 when Qt
 * offers no such codec.
 */
#include "archive/textCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace vedaris {

namespace {

// True when the bytes are well-formed UTF-8 and contain at least one
// multi-byte sequence (pure ASCII is the same in both encodings).
bool isMultiByteUtf8(const QByteArray &bytes)
{
    bool multi = false;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int extra = 0;
        if (c < 0x80) { ++i; continue; }
        // A lead byte fixes how many continuation bytes (80 to BF) must follow. Windows-1251 text
        // rarely fits: "Да" is C4 E0, where C4 calls for one continuation byte and E0 is not one,
        // so the text is taken as Windows-1251.
        if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if (c >= 0xE0 && c <= 0xEF) extra = 2;
        else if (c >= 0xF0 && c <= 0xF4) extra = 3;
        else return false;
        if (i + extra > n - 1) return false;
        for (int k = 1; k <= extra; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        multi = true;
        i += extra + 1;
    }
    return multi;
}

} // namespace

QString decodeCourseText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (isMultiByteUtf8(bytes))
        return QString::fromUtf8(bytes);
    return decodeAnsi(bytes);
}

QString decodeAnsi(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray encodeAnsi(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

} // namespace vedaris
