/*
 * Keeps at most one resource archive open for the whole process and answers reads of course data
 * from it, with the disk as second choice. OpenArchive fills the shared state, including the base
 * directory that later lookups strip from a name or put in front of it. LoadFile turns a name into
 * bytes, TPack holds those bytes, and LoadStrings and LoadBitmap decode them through a TPack. An
 * entry index refers to the archive open at that moment, so find and read with no OpenArchive or
 * CloseArchive in between.
 */
#include "archive/gPack.h"

#include "archive/gPackUtils.h"
#include "archive/textCodec.h"
#include "platform/platform.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace vedaris {

namespace {

struct ArchiveState {
    std::unique_ptr<ResourceArchive> archive; // set while an archive is open
    // As given to OpenArchive, not normalised; another spelling of the same file counts as another
    // archive.
    QString name;
    QString baseDir;
    QString error; // why the last OpenArchive failed to read its file
};

ArchiveState &state()
{
    static ArchiveState s;
    return s;
}

void showPlain(const QString &text)
{
    Platform::instance().showMessage(MessageKind::Plain, text);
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
    st.error.clear();
    const QString disk = nativePath(fileName);
    if (fileName.isEmpty() || !QFileInfo(disk).isFile())
        return false;
    // The name must be stored after this step, because CloseArchive clears it.
    if (st.archive && st.name != fileName)
        CloseArchive();
    st.name = fileName;
    // The base directory keeps its trailing separator: "C:\course\a.dat" has its last separator at
    // 9, so left(10) gives "C:\course\". A bare file name keeps the application directory.
    const qsizetype sep = lastSeparator(fileName);
    if (sep >= 0)
        st.baseDir = fileName.left(sep + 1);

    // Opening the open archive again reads its directory once more.
    if (!st.archive)
        st.archive = std::make_unique<ResourceArchive>(disk);
    if (!st.archive->open()) {
        // The text is copied out first, since CloseArchive destroys the object that holds it.
        // Failures other than a bad signature show nothing and can be read only through
        // archiveErrorString.
        st.error = st.archive->errorString();
        if (st.archive->error() == ResourceArchive::Error::Signature)
            showPlain(st.error);
        CloseArchive();
        return false;
    }
    return true;
}

void CloseArchive()
{
    ArchiveState &st = state();
    st.archive.reset();
    st.name.clear();
}

int FindEntry(const QString &name)
{
    const ArchiveState &st = state();
    return st.archive ? st.archive->find(name) : -1;
}

QByteArray ReadEntry(int index)
{
    const ArchiveState &st = state();
    return st.archive ? st.archive->read(index) : QByteArray();
}

QString entryDamage(int index)
{
    const ArchiveState &st = state();
    return st.archive ? st.archive->damage(index) : QString();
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
    // With the base "C:\course\", the name "C:\course\Pics\A.gif" becomes "pics\a.gif", the form
    // the archive is searched with.
    const QString n = StripBaseDir(name, st.baseDir).toLower();
    const int i = FindEntry(n);
    // A found entry is final: if its record is unreadable the result is empty, and the disk is not
    // tried.
    if (i != -1)
        return ReadEntry(i);
    // The name is already lower-cased here, so on a case-sensitive disk nativePath has to find the
    // real spelling.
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

QString archiveErrorString()
{
    return state().error;
}

QString archiveBaseDir()
{
    return state().baseDir;
}

const QList<TData> &archiveEntries()
{
    // A reference is returned, so the empty list has to outlive the call.
    static const QList<TData> none;
    const ArchiveState &st = state();
    return st.archive ? st.archive->entries() : none;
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
    // The buffer is made once and later calls return it at whatever position the last reader left,
    // not rewound.
    if (!m_device) {
        m_device = std::make_unique<QBuffer>(&m_bytes);
        m_device->open(QIODevice::ReadOnly);
    }
    return m_device.get();
}

QByteArray TPack::takeBytes()
{
    // The buffer points at m_bytes, so it goes before the bytes do. A pointer obtained earlier
    // from device() is invalid from here on.
    m_device.reset();
    return std::exchange(m_bytes, QByteArray());
}

QStringList splitStringList(const QString &text)
{
    // For example "a\r\n\nb" gives "a", "" and "b". Each view points into the text, so it is
    // copied into a string of its own.
    QStringList out;
    forEachLine(text, [&out](QStringView line) { out.append(line.toString()); });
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
    // The dot must come after the last separator to start an extension: in "pics.bmp\logo" the dot
    // is at 4 and the separator at 8, so this is not a BMP name. With neither present both are -1
    // and the test fails too.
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
