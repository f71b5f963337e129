#include "archive/resourceArchive.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringView>

#include <array>

namespace vedaris {

namespace {

constexpr qint64 HeaderSize = 15;
// Smallest directory record: length byte, empty name, size, offset, flag.
constexpr qint64 MinRecordSize = 10;

// Lower-cases a query; most queries are already lower-case ASCII and are
// passed through without building a new string.
QString lowerQuery(const QString &name)
{
    const ushort *p = name.utf16();
    const qsizetype n = name.size();
    unsigned needs = 0;
    for (qsizetype i = 0; i < n; ++i)
        needs |= unsigned(char16_t(p[i] - u'A') < 26u) | unsigned(p[i] >= 0x80);
    return needs ? name.toLower() : name;
}

// Entry names are Windows-1251. A table built once from the codec keeps the
// directory of a large archive from going through the converter per name.
const std::array<char16_t, 256> &ansiTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        QStringDecoder decoder("windows-1251");
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const QString s = decoder.isValid() ? decoder.decode(QByteArrayView(&c, 1))
                                                : QString(QChar(b));
            t[b] = s.isEmpty() ? u'\uFFFD' : s.at(0).unicode();
        }
        return t;
    }();
    return table;
}

QString decodeName(const uchar *p, int len)
{
    bool ascii = true;
    for (int i = 0; i < len && ascii; ++i)
        ascii = p[i] < 0x80;
    if (ascii)
        return QString::fromLatin1(reinterpret_cast<const char *>(p), len);
    const auto &table = ansiTable();
    QString s(len, Qt::Uninitialized);
    QChar *out = s.data();
    for (int i = 0; i < len; ++i)
        out[i] = QChar(table[p[i]]);
    return s;
}

qint32 readLe32(const uchar *p)
{
    return static_cast<qint32>(quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16)
                               | (quint32(p[3]) << 24));
}

// Parses the directory region (directory offset to end of file). Every
// record must be complete; the one ending exactly at the end is the last.
bool parseDirectory(const QByteArray &region, QList<TData> &out)
{
    const auto *p = reinterpret_cast<const uchar *>(region.constData());
    const qsizetype n = region.size();
    // A hint only: a corrupt directory must not reserve memory out of
    // proportion to the entries it really holds.
    out.reserve(qMin(n / (MinRecordSize * 3), qsizetype(1) << 16));
    qsizetype pos = 0;
    do {
        if (pos + 1 > n)
            return false;
        TData e;
        e.nameLength = p[pos++];
        if (pos + e.nameLength + 9 > n)
            return false;
        e.name = decodeName(p + pos, e.nameLength);
        pos += e.nameLength;
        e.size = readLe32(p + pos);
        e.offset = readLe32(p + pos + 4);
        e.flag = p[pos + 8];
        pos += 9;
        out.append(std::move(e));
    } while (pos < n);
    return true;
}

} // namespace

ResourceArchive::ResourceArchive(const QString &fileName)
    : m_ownDevice(std::make_unique<QFile>(fileName))
    , m_device(m_ownDevice.get())
{
}

ResourceArchive::ResourceArchive(QIODevice *device)
    : m_device(device)
{
}

ResourceArchive::~ResourceArchive() = default;

bool ResourceArchive::fail(Error error, const QString &text)
{
    close();
    m_error = error;
    m_errorString = text;
    return false;
}

bool ResourceArchive::open()
{
    m_error = Error::None;
    m_errorString.clear();
    if (!m_device)
        return fail(Error::Open, QStringLiteral("no device"));
    if (!m_device->isOpen()) {
        if (!m_device->open(QIODevice::ReadOnly))
            return fail(Error::Open, m_device->errorString());
        m_openedDevice = true;
    } else if (!m_device->isReadable()) {
        return fail(Error::Open, QStringLiteral("the device is not open for reading"));
    }
    QList<TData> parsed;
    if (m_device->size() > 0 && !readDirectory(parsed))
        return false;
    m_open = true;
    m_index.reserve(m_entries.size() + parsed.size());
    m_entries.reserve(m_entries.size() + parsed.size());
    for (TData &e : parsed) {
        m_entries.append(std::move(e));
        m_index.append(m_entries);
    }
    return true;
}

// Reads header and directory of a non-empty device.
bool ResourceArchive::readDirectory(QList<TData> &parsed)
{
    const qint64 size = m_device->size();
    if (!m_device->seek(0))
        return fail(Error::Format, QStringLiteral("cannot seek to the header"));
    const QByteArray header = m_device->read(HeaderSize);
    if (!header.startsWith("BMA"))
        return fail(Error::Signature, QStringLiteral("Неверная сигнатура архива"));
    if (header.size() < HeaderSize)
        return fail(Error::Format, QStringLiteral("the header is cut short"));
    const qint32 dirOffset = readLe32(reinterpret_cast<const uchar *>(header.constData()) + 7);
    if (dirOffset < 0 || dirOffset >= size)
        return fail(Error::Format, QStringLiteral("the directory offset %1 lies outside the file (%2 bytes)")
                                       .arg(dirOffset).arg(size));
    if (!m_device->seek(dirOffset))
        return fail(Error::Format, QStringLiteral("cannot seek to the directory"));
    // One read of the whole directory; its size is bounded by the real file.
    const QByteArray region = m_device->read(size - dirOffset);
    if (region.size() != size - dirOffset || !parseDirectory(region, parsed))
        return fail(Error::Format, QStringLiteral("the directory is cut short"));
    return true;
}

void ResourceArchive::close()
{
    m_entries.clear();
    m_index.clear();
    m_open = false;
    if (m_openedDevice && m_device)
        m_device->close();
    m_openedDevice = false;
}

qint64 ResourceArchive::size() const
{
    return m_open ? m_device->size() : 0;
}

int ResourceArchive::find(const QString &name) const
{
    if (!m_open)
        return -1;
    return m_index.find(m_entries, lowerQuery(name));
}

QByteArray ResourceArchive::read(int index) const
{
    if (index < 0 || index >= m_entries.size())
        return QByteArray();
    const TData &e = m_entries.at(index);
    // The record is checked against the real file before anything is sized
    // from it: a record pointing outside the file gives an empty entry.
    if (e.size <= 0 || e.offset < 0 || qint64(e.offset) + e.size > m_device->size())
        return QByteArray();
    if (!m_device->seek(e.offset))
        return QByteArray();
    QByteArray out(e.size, Qt::Uninitialized);
    if (m_device->read(out.data(), e.size) != e.size)
        return QByteArray();
    if (e.flag == 1)
        descrambleInPlace(out);
    return out;
}

QString ResourceArchive::damage(int index) const
{
    if (index < 0 || index >= m_entries.size())
        return QString();
    const TData &e = m_entries.at(index);
    const qint64 fileSize = m_device->size();
    QString what;
    if (e.size < 0)
        what = QStringLiteral("negative size %1").arg(e.size);
    else if (e.offset < 0)
        what = QStringLiteral("negative offset %1").arg(e.offset);
    else if (qint64(e.offset) + e.size > fileSize)
        what = QStringLiteral("%1 bytes at offset %2 end past the end of the archive (%3 bytes)")
                   .arg(e.size).arg(e.offset).arg(fileSize);
    else
        return QString();
    return QStringLiteral("entry %1 \"%2\": %3").arg(index).arg(e.name, what);
}

void descrambleInPlace(QByteArray &data)
{
    auto *p = reinterpret_cast<uchar *>(data.data());
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i)
        p[i] ^= ArchiveKey;
}

} // namespace vedaris
