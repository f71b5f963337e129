/*
 * Builds an archive front to back: entry bytes go straight to the file while their directory
 * records gather in memory, and finish() appends those records and then goes back to fill in the
 * header. The calls run open(), then addEntry() or addFile() for each entry, then finish(). The
 * first failure sets m_error, after which adding and finishing return false until open() starts
 * afresh.
 */
#include "archive/packWriter.h"

#include "archive/gPack.h"
#include "archive/textCodec.h"

#include <QFile>

#include <limits>

namespace vedaris {

namespace {

constexpr qint64 HeaderSize = 15;
// Offsets and sizes are signed 32-bit fields.
constexpr qint64 MaxArchiveSize = std::numeric_limits<qint32>::max();

void appendLe32(QByteArray &out, qint32 v)
{
    const auto u = static_cast<quint32>(v);
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF),
                       char((u >> 24) & 0xFF)};
    out.append(b, 4);
}

// The 15 bytes are the signature (3), four zeros, the directory offset (4) and four more zeros,
// which are the upper half of the reader's 8-byte offset field.
QByteArray header(qint32 directoryOffset)
{
    QByteArray h("BMA");
    h.append(4, '\0');
    appendLe32(h, directoryOffset);
    appendLe32(h, 0);
    return h;
}

} // namespace

PackWriter::PackWriter() = default;
PackWriter::~PackWriter() = default;

// Cancelling makes QSaveFile discard what was written, so a failed archive leaves an older file in
// place. The constant false lets callers write "return fail(...)".
bool PackWriter::fail(const QString &error)
{
    m_error = error;
    if (m_file)
        m_file->cancelWriting();
    return false;
}

bool PackWriter::open(const QString &fileName)
{
    m_file = std::make_unique<QSaveFile>(fileName);
    m_directory.clear();
    m_count = 0;
    m_error.clear();
    if (!m_file->open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot create %1: %2").arg(fileName, m_file->errorString()));
    // The header is written with the first entry, so that an archive without
    // entries stays an empty file.
    m_position = 0;
    return true;
}

bool PackWriter::addEntry(const QString &name, const QByteArray &bytes, bool scramble)
{
    if (!m_file || !m_error.isEmpty())
        return false;
    const QByteArray encoded = encodeAnsi(name);
    // The encoder replaces characters it cannot map, so only a name that survives the round trip
    // is stored unchanged.
    if (decodeAnsi(encoded) != name)
        return fail(QStringLiteral("name not representable in Windows-1251: %1").arg(name));
    if (encoded.size() > 255)
        return fail(QStringLiteral("name longer than 255 bytes: %1").arg(name));
    // The 10 covers the record's length byte, size, offset and flag. Counting the directory too
    // keeps every later cast to qint32 in range.
    if (qMax(m_position, HeaderSize) + bytes.size() + m_directory.size() + encoded.size() + 10 > MaxArchiveSize)
        return fail(QStringLiteral("archive would exceed 2 GiB at %1").arg(name));
    if (m_position == 0) {
        if (m_file->write(header(0)) != HeaderSize)
            return fail(m_file->errorString());
        m_position = HeaderSize;
    }
    const qint64 written = scramble ? m_file->write(Descramble(bytes)) : m_file->write(bytes);
    if (written != bytes.size())
        return fail(m_file->errorString());
    // The record takes m_position before it advances: a first entry of 100 bytes gets offset 15,
    // the next one 115.
    m_directory.append(char(encoded.size()));
    m_directory.append(encoded);
    appendLe32(m_directory, qint32(bytes.size()));
    appendLe32(m_directory, qint32(m_position));
    m_directory.append(char(scramble ? 1 : 0));
    m_position += bytes.size();
    ++m_count;
    return true;
}

bool PackWriter::addFile(const QString &name, const QString &path, bool scramble)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    if (f.size() > MaxArchiveSize)
        return fail(QStringLiteral("file too large for an archive: %1").arg(path));
    return addEntry(name, f.readAll(), scramble);
}

bool PackWriter::finish()
{
    if (!m_file || !m_error.isEmpty())
        return false;
    // m_position now equals the directory's offset, since writing the directory does not advance
    // it. The directory must go out before the seek to 0.
    if (m_count > 0
        && (m_file->write(m_directory) != m_directory.size() || !m_file->seek(0)
            || m_file->write(header(qint32(m_position))) != HeaderSize))
        return fail(m_file->errorString());
    if (!m_file->commit()) {
        m_error = m_file->errorString();
        return false;
    }
    m_file.reset();
    return true;
}

QString archiveNameFor(const QString &relativePath)
{
    QString name = relativePath.toLower();
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return name;
}

} // namespace vedaris
