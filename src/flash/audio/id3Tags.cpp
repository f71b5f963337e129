/*
 * Collects tag frames from an MP3's bytes, trying the ID3v2 block at the start and turning to the
 * 128-byte ID3v1 trailer only when that gave no frame. Both readers append to the same vector, and
 * the trailer's fixed fields get ID3v2 ids, so the caller handles one form. readId3 checks the
 * minimum lengths that the readers index without checking, so call them through it.
 */
#include "flash/audio/id3Tags.h"

#include <QStringDecoder>

namespace vedaris::flash::audio {

namespace {

QString textOf(int encoding, const QByteArray &b)
{
    QString s;
    switch (encoding) {
    case 1: s = QStringDecoder(QStringDecoder::Utf16)(b); break; // with its byte-order mark
    case 2: s = QStringDecoder(QStringDecoder::Utf16BE)(b); break;
    case 3: s = QString::fromUtf8(b); break;
    default: s = QString::fromLatin1(b); break;
    }
    while (s.endsWith(QChar(0)))
        s.chop(1);
    return s;
}

// Where a string of the encoding ends (its terminator), from `from`.
qsizetype terminator(int encoding, const QByteArray &b, qsizetype from)
{
    // Steps by whole 16-bit units: in the bytes 41 00 00 01 the two zeros belong to different
    // characters and do not end the string.
    if (encoding == 1 || encoding == 2) {
        for (qsizetype i = from; i + 1 < b.size(); i += 2)
            if (b[i] == 0 && b[i + 1] == 0)
                return i;
        return b.size();
    }
    const qsizetype i = b.indexOf('\0', from);
    return i < 0 ? b.size() : i;
}

// Seven bits count in each byte: 00 00 02 01 is 2 * 128 + 1 = 257.
uint32_t syncsafe(const uint8_t *p) { return (p[0] & 0x7F) << 21 | (p[1] & 0x7F) << 14 | (p[2] & 0x7F) << 7 | (p[3] & 0x7F); }

void readV2(const QByteArray &file, std::vector<Id3Frame> &out)
{
    const auto *p = reinterpret_cast<const uint8_t *>(file.constData());
    const int major = p[3];
    if (major < 3 || major > 4)
        return;
    // The stored size leaves out the ten header bytes; the file's own size bounds a tag that was
    // cut short.
    const qsizetype end = std::min<qsizetype>(file.size(), 10 + qsizetype(syncsafe(p + 6)));
    qsizetype at = 10;
    if (p[5] & 0x40 && at + 4 <= end) // an extended header: skipped
        at += major == 4 ? qsizetype(syncsafe(p + at)) : 4 + qsizetype(uint32_t(p[at]) << 24 | p[at + 1] << 16 | p[at + 2] << 8 | p[at + 3]);
    while (at + 10 <= end && out.size() < 1000) {
        const QByteArray id = file.mid(at, 4);
        if (id[0] == 0)
            break;
        // Version 2.4 stores frame sizes syncsafe, 2.3 as plain big-endian numbers.
        const uint32_t size = major == 4 ? syncsafe(p + at + 4)
                                         : uint32_t(p[at + 4]) << 24 | p[at + 5] << 16 | p[at + 6] << 8 | p[at + 7];
        at += 10;
        // Ends the walk but keeps the frames found so far. Past this check the body has at least
        // one byte, so reading its encoding is valid.
        if (size == 0 || qsizetype(size) > end - at)
            break;
        const QByteArray body = file.mid(at, size);
        at += size;
        const int enc = uint8_t(body[0]);
        if (id.startsWith('T') && id != "TXXX") {
            out.push_back({QString::fromLatin1(id), textOf(enc, body.mid(1))});
        } else if (id == "COMM" && body.size() > 4) {
            // Encoding, language, a description, then the comment.
            const qsizetype d = terminator(enc, body, 4);
            // Steps over the terminator, two bytes wide in UTF-16. Without a terminator this lies
            // past the body and the text comes out empty.
            const qsizetype text = d + (enc == 1 || enc == 2 ? 2 : 1);
            out.push_back({QStringLiteral("COMM"), textOf(enc, body.mid(text))});
        }
    }
}

void readV1(const QByteArray &file, std::vector<Id3Frame> &out)
{
    const QByteArray t = file.right(128);
    if (!t.startsWith("TAG"))
        return;
    auto field = [&](const char *id, int at, int n) {
        // Fields are padded with zeros or spaces: cut at the first zero, then trim.
        QString s = QString::fromLatin1(t.mid(at, n)).section(QChar(0), 0, 0).trimmed();
        if (!s.isEmpty())
            out.push_back({QString::fromLatin1(id), s});
    };
    field("TIT2", 3, 30);
    field("TPE1", 33, 30);
    field("TALB", 63, 30);
    field("TYER", 93, 4);
    // A zero at 125 marks a track number at 126, so the comment stops at 97 + 28 = 125.
    field("COMM", 97, t[125] == 0 ? 28 : 30);
    if (t[125] == 0 && t[126] != 0)
        out.push_back({QStringLiteral("TRCK"), QString::number(uint8_t(t[126]))});
}

} // namespace

std::vector<Id3Frame> readId3(const QByteArray &file)
{
    std::vector<Id3Frame> out;
    if (file.size() >= 10 && file.startsWith("ID3"))
        readV2(file, out);
    if (out.empty() && file.size() >= 128)
        readV1(file, out);
    return out;
}

} // namespace vedaris::flash::audio
