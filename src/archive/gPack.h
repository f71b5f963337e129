#pragma once
// The program's resource archive and TPack, the one door through which
// every reader of course data gets its bytes: the archive entry when the open
// archive holds the name, else the file on disk, else a "not found" message
// and nothing.
//
// The functions below are a façade over one ResourceArchive (the format is
// described there); they show the messages a user sees. The archive state is
// process-wide and belongs to the GUI thread.

#include "archive/resourceArchive.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

class QBuffer;
class QIODevice;

namespace vedaris {

/// Raised when a file exists on disk but cannot be read, and by
/// LoadBitmap when a non-empty picture cannot be decoded.
class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Opens \a fileName (a logical or native name; relative names are taken
/// against the current directory, so start-up passes AppPath("interface.dat"))
/// and reads its directory. Opening the archive that is already open appends
/// its records once more. Returns false when the file does not exist (the
/// previous archive stays open) or cannot be read as an archive (the archive
/// is closed; a bad signature shows "Неверная сигнатура архива").
bool OpenArchive(const QString &fileName);
/// Releases the directory and the file; the base directory keeps its value.
void CloseArchive();
/// Index of the entry named \a name lower-cased, the later one of
/// duplicates; -1 when absent or no archive is open. Stored names are
/// compared as they are, so a stored name with capitals is never found.
int FindEntry(const QString &name);
/// The bytes of entry \a index, descrambled when flagged. Empty for a
/// negative or unknown index and for a record that lies outside the file.
QByteArray ReadEntry(int index);
/// What makes entry \a index unreadable (a negative size or offset, or bytes
/// that end past the end of the archive file), naming the entry; empty when
/// the record can be read, and for an index out of range.
QString entryDamage(int index);
/// XOR of every byte of \a source with the archive key (the operation is its
/// own inverse, so it also scrambles).
QByteArray Descramble(const QByteArray &source);
/// The bytes of the named file: archive first (the name relative to the base
/// directory, lower-cased), then the disk (ResolvePath against the base
/// directory). A name found nowhere shows "Не найден файл \r\n" + \a name and
/// gives an empty array. Throws PackError when a disk file exists but cannot
/// be read.
QByteArray LoadFile(const QString &name);

/// True when the archive holds the name or a file exists at AppPath(name).
bool PackFileExists(const QString &name);

/// Archive state, for tools and the inspector.
QString archiveName();
/// Why the last OpenArchive could not read its file as an archive (empty
/// after a success and when the file does not exist).
QString archiveErrorString();
/// Directory of the open archive with trailing separator, else the
/// application directory; empty before the first OpenArchive.
QString archiveBaseDir();
/// The directory in file order (empty when closed).
const QList<TData> &archiveEntries();

/// The whole named file in memory, read position 0 (LoadFile semantics).
class TPack {
public:
    explicit TPack(const QString &name);
    ~TPack();
    TPack(const TPack &) = delete;
    TPack &operator=(const TPack &) = delete;

    const QByteArray &bytes() const { return m_bytes; }
    const char *data() const { return m_bytes.constData(); }
    qint64 size() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    /// The content as course text (Windows-1251, or UTF-8 when marked or valid).
    QString text() const;
    /// A read-only device over the bytes (no copy), opened at position 0 on
    /// first use; it lives as long as the pack.
    QIODevice *device();
    /// Moves the bytes out; the pack is empty afterwards.
    QByteArray takeBytes();

private:
    QByteArray m_bytes;
    std::unique_ptr<QBuffer> m_device;
};

/// Splits text into lines the way a Windows string list does: CR LF, LF and
/// CR end a line, a final line break adds no empty line, and the text ends
/// at its first NUL character.
QStringList splitStringList(const QString &text);
/// The same split without copies: \a onLine gets each line as a view into \a text.
template <class F> void forEachLine(QStringView text, F onLine)
{
    qsizetype n = text.indexOf(QChar(0));
    if (n < 0)
        n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        while (i < n && text.at(i) != QLatin1Char('\r') && text.at(i) != QLatin1Char('\n'))
            ++i;
        onLine(text.mid(start, i - start));
        if (i < n && text.at(i) == QLatin1Char('\r'))
            ++i;
        if (i < n && text.at(i) == QLatin1Char('\n'))
            ++i;
    }
}

/// The lines of the named file (empty after the "not found" message).
QStringList LoadStrings(const QString &name);

/// The named picture: ".bmp" (any case) is decoded as BMP, every other name
/// as JPEG, falling back to the content's own format. A missing file gives a
/// null image after the message; bytes that decode as nothing throw PackError.
QImage LoadBitmap(const QString &name);

} // namespace vedaris
