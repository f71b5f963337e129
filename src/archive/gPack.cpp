#include "archive/gPack.h"

#include "archive/gPackUtils.h"
#include "archive/textCodec.h"
#include "platform/platform.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QStringView>
#include <QStringDecoder>

#include <array>
#include <cstring>

namespace vedaris {

namespace {

constexpr qint64 HeaderSize = 15;
// Smallest directory record: length byte, empty name, size, offset, flag.
constexpr qint64 MinRecordSize = 10;

// Name -> index of the last entry with that name, over the directory's own
// names; it answers exactly what a backward linear search of the directory
// would. Open addressing over 4-byte slots holding entry indexes, with each
// entry's hash kept beside it, so a lookup of a large course archive stays in
// cache and compares a name only when the hashes agree.
class NameIndex {
public:
    void clear()
    {
        m_slots.clear();
        m_hashes.clear();
        m_used = 0;
    }
    void reserve(qsizetype count)
    {
        m_hashes.reserve(count);
        qsizetype cap = 16;
        while (cap * 3 < count * 4)
            cap *= 2;
        if (cap > m_slots.size())
            rehash(cap);
    }
    /// Adds entries.back(), whose index must be the next one.
    void append(const QList<TData> &entries)
    {
        const int index = int(entries.size() - 1);
        const QString &name = entries.at(index).name;
        const quint32 h = hashOf(name);
        m_hashes.append(h);
        if ((m_used + 1) * 4 > m_slots.size() * 3)
            rehash(qMax<qsizetype>(16, m_slots.size() * 2));
        for (qsizetype i = h & mask();; i = (i + 1) & mask()) {
            qint32 &slot = m_slots[i];
            if (slot < 0) {
                slot = index;
                ++m_used;
                return;
            }
            if (m_hashes.at(slot) == h && sameName(entries.at(slot).name, name)) {
                slot = index; // the later duplicate wins
                return;
            }
        }
    }
    int find(const QList<TData> &entries, QStringView name) const
    {
        if (m_slots.isEmpty())
            return -1;
        const quint32 h = hashOf(name);
        for (qsizetype i = h & mask();; i = (i + 1) & mask()) {
            const qint32 slot = m_slots.at(i);
            if (slot < 0)
                return -1;
            if (m_hashes.at(slot) == h && sameName(entries.at(slot).name, name))
                return slot;
        }
    }

private:
    // Word-at-a-time multiply-xorshift hash; the archive's names are not
    // chosen by an adversary, and this is a good part of a lookup's cost.
    static quint32 hashOf(QStringView s)
    {
        const auto *p = reinterpret_cast<const char *>(s.utf16());
        const qsizetype bytes = s.size() * 2;
        quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(bytes);
        qsizetype i = 0;
        for (; i + 8 <= bytes; i += 8) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 29;
        }
        quint64 tail = 0;
        std::memcpy(&tail, p + i, size_t(bytes - i));
        h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 32;
        return quint32(h);
    }
    static bool sameName(const QString &stored, QStringView query)
    {
        return stored.size() == query.size()
               && std::memcmp(stored.utf16(), query.utf16(), size_t(query.size()) * 2) == 0;
    }
    qsizetype mask() const { return m_slots.size() - 1; }
    void rehash(qsizetype capacity)
    {
        const QList<qint32> old = std::move(m_slots);
        m_slots = QList<qint32>(capacity, -1);
        for (const qint32 index : old) {
            if (index < 0)
                continue;
            qsizetype i = m_hashes.at(index) & mask();
            while (m_slots.at(i) >= 0)
                i = (i + 1) & mask();
            m_slots[i] = index;
        }
    }

    QList<qint32> m_slots;   // power-of-two size, at most three quarters used; -1 = free
    QList<quint32> m_hashes; // per entry
    qsizetype m_used = 0;
};

struct ArchiveState {
    std::unique_ptr<QFile> file;
    bool open = false; // a directory exists (possibly empty)
    QList<TData> entries;
    NameIndex index;
    QString name;
    QString baseDir;
};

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

ArchiveState &state()
{
    static ArchiveState s;
    return s;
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

void showPlain(const QString &text)
{
    Platform::instance().showMessage(MessageKind::Plain, text);
}

// Reads header and directory of an opened, non-empty file.
bool readDirectory(QFile &file, QList<TData> &parsed)
{
    const qint64 size = file.size();
    const QByteArray header = file.read(HeaderSize);
    if (!header.startsWith("BMA")) {
        showPlain(QStringLiteral("Неверная сигнатура архива"));
        return false;
    }
    if (header.size() < HeaderSize)
        return false;
    const qint32 dirOffset = readLe32(reinterpret_cast<const uchar *>(header.constData()) + 7);
    if (dirOffset < 0 || dirOffset >= size)
        return false;
    if (!file.seek(dirOffset))
        return false;
    // One read of the whole directory; its size is bounded by the real file.
    const QByteArray region = file.read(size - dirOffset);
    if (region.size() != size - dirOffset)
        return false;
    return parseDirectory(region, parsed);
}

qsizetype lastSeparator(const QString &s)
{
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        if (isSeparator(s.at(i)))
            return i;
    return -1;
}

} // namespace

bool OpenArchive(const QString &fileName)
{
    ArchiveState &st = state();
    st.baseDir = AppDir();
    const QString disk = nativePath(fileName);
    if (fileName.isEmpty() || !QFileInfo(disk).isFile())
        return false;
    if (st.open && st.name != fileName)
        CloseArchive();
    st.name = fileName;
    const qsizetype sep = lastSeparator(fileName);
    if (sep >= 0)
        st.baseDir = fileName.left(sep + 1);

    auto file = std::make_unique<QFile>(disk);
    QList<TData> parsed;
    if (!file->open(QIODevice::ReadOnly) || (file->size() > 0 && !readDirectory(*file, parsed))) {
        CloseArchive();
        return false;
    }
    st.file = std::move(file);
    st.open = true;
    st.index.reserve(st.entries.size() + parsed.size());
    st.entries.reserve(st.entries.size() + parsed.size());
    for (TData &e : parsed) {
        st.entries.append(std::move(e));
        st.index.append(st.entries);
    }
    return true;
}

void CloseArchive()
{
    ArchiveState &st = state();
    st.file.reset();
    st.entries.clear();
    st.index.clear();
    st.open = false;
    st.name.clear();
}

int FindEntry(const QString &name)
{
    const ArchiveState &st = state();
    if (!st.open)
        return -1;
    return st.index.find(st.entries, lowerQuery(name));
}

QByteArray ReadEntry(int index)
{
    ArchiveState &st = state();
    if (index < 0 || index >= st.entries.size() || !st.file)
        return QByteArray();
    const TData &e = st.entries.at(index);
    // The record is checked against the real file before anything is sized
    // from it: a record pointing outside the file gives an empty entry.
    if (e.size <= 0 || e.offset < 0 || qint64(e.offset) + e.size > st.file->size())
        return QByteArray();
    if (!st.file->seek(e.offset))
        return QByteArray();
    QByteArray out(e.size, Qt::Uninitialized);
    if (st.file->read(out.data(), e.size) != e.size)
        return QByteArray();
    if (e.flag == 1)
        descrambleInPlace(out);
    return out;
}

QString entryDamage(int index)
{
    const ArchiveState &st = state();
    if (index < 0 || index >= st.entries.size() || !st.file)
        return QString();
    const TData &e = st.entries.at(index);
    const qint64 fileSize = st.file->size();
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

QByteArray Descramble(const QByteArray &source)
{
    QByteArray out = source;
    descrambleInPlace(out);
    return out;
}

QByteArray LoadFile(const QString &name)
{
    if (name.isEmpty())
        return QByteArray();
    const ArchiveState &st = state();
    const QString n = StripBaseDir(name, st.baseDir).toLower();
    const int i = FindEntry(n);
    if (i != -1)
        return ReadEntry(i);
    const QString disk = nativePath(ResolvePath(n, st.baseDir));
    if (QFileInfo(disk).isFile()) {
        QFile f(disk);
        if (!f.open(QIODevice::ReadOnly))
            throw PackError(QStringLiteral("Не удается открыть файл %1\r\n%2")
                                .arg(disk, f.errorString())
                                .toStdString());
        return f.readAll();
    }
    showPlain(QStringLiteral("Не найден файл \r\n") + name);
    return QByteArray();
}

bool PackFileExists(const QString &name)
{
    if (FindEntry(StripBaseDir(name, state().baseDir)) != -1)
        return true;
    const QString path = AppPath(name);
    return !path.isEmpty() && QFileInfo(nativePath(path)).isFile();
}

QString archiveName()
{
    return state().name;
}

QString archiveBaseDir()
{
    return state().baseDir;
}

const QList<TData> &archiveEntries()
{
    return state().entries;
}

TPack::TPack(const QString &name)
    : m_bytes(LoadFile(name))
{
}

TPack::~TPack() = default;

QString TPack::text() const
{
    return decodeCourseText(m_bytes);
}

QIODevice *TPack::device()
{
    if (!m_device) {
        m_device = std::make_unique<QBuffer>(&m_bytes);
        m_device->open(QIODevice::ReadOnly);
    }
    return m_device.get();
}

QByteArray TPack::takeBytes()
{
    m_device.reset();
    return std::exchange(m_bytes, QByteArray());
}

QStringList splitStringList(const QString &text)
{
    QStringList out;
    qsizetype n = text.indexOf(QChar(0));
    if (n < 0)
        n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        while (i < n && text.at(i) != QLatin1Char('\r') && text.at(i) != QLatin1Char('\n'))
            ++i;
        out.append(text.mid(start, i - start));
        if (i < n && text.at(i) == QLatin1Char('\r'))
            ++i;
        if (i < n && text.at(i) == QLatin1Char('\n'))
            ++i;
    }
    return out;
}

QStringList LoadStrings(const QString &name)
{
    TPack pack(name);
    return splitStringList(pack.text());
}

QImage LoadBitmap(const QString &name)
{
    TPack pack(name);
    // A name found nowhere has had its message and gives no picture; a file
    // that is there but empty is as undecodable as any other broken picture.
    if (pack.isEmpty() && !PackFileExists(name))
        return QImage();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool bmp = dot > lastSeparator(name)
                     && name.mid(dot).compare(QLatin1String(".bmp"), Qt::CaseInsensitive) == 0;
    QImage image;
    // Course data names some PNG or GIF pictures ".jpg"; the content's own
    // format is the fallback before the picture is declared broken.
    if (!image.loadFromData(pack.bytes(), bmp ? "BMP" : "JPEG"))
        image.loadFromData(pack.bytes());
    if (image.isNull())
        throw PackError(QStringLiteral("Ошибка чтения рисунка %1").arg(name).toStdString());
    return image;
}

} // namespace vedaris
