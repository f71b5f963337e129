#pragma once
// ResourceArchive: one resource archive read from a QIODevice, owning its
// directory and name index. It shows nothing; what went wrong is in error()
// and errorString(). The program's process-wide archive (gPack.h) is one
// instance of it.
//
// Layout (little-endian): "BMA", 4 ignored bytes, an 8-byte field whose low
// 32 bits (signed) are the offset of the directory; the entries' bytes; the
// directory up to the end of the file, one record per entry: name length
// (1 byte), name (Windows-1251), size (int32), offset (int32), flag (1 byte,
// 1 = every byte XOR-ed with VEDARIS_ARCHIVE_KEY).

#include "archive/archiveEntry.h"
#include "archive/nameIndex.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QIODevice;

namespace vedaris {

class ResourceArchive {
public:
    enum class Error {
        None,
        Open,      ///< the device or file could not be opened for reading
        Signature, ///< not "BMA" at the start
        Format,    ///< header or directory cut short, directory offset outside the file
    };

    /// An archive over the file \a fileName (a native path), opened by open().
    explicit ResourceArchive(const QString &fileName);
    /// An archive over \a device, random access, which must outlive the
    /// archive; open() opens it read-only unless it is open already.
    explicit ResourceArchive(QIODevice *device);
    ~ResourceArchive();
    ResourceArchive(const ResourceArchive &) = delete;
    ResourceArchive &operator=(const ResourceArchive &) = delete;

    /// Reads the header and the directory; an empty device is an archive
    /// without entries. On an archive that is open already the directory is
    /// read once more and its records appended (the later duplicates win).
    /// False on failure, with error() and errorString() set and the archive
    /// closed.
    bool open();
    /// Drops the directory; a file the archive opened itself is closed.
    void close();
    bool isOpen() const { return m_open; }

    Error error() const { return m_error; }
    /// Empty when nothing failed. A bad signature reads "Неверная сигнатура
    /// архива", the text the program shows for it.
    QString errorString() const { return m_errorString; }

    QIODevice *device() const { return m_device; }
    /// Size of the device (the archive file), 0 when closed.
    qint64 size() const;

    /// The directory in file order (empty when closed).
    const QList<TData> &entries() const { return m_entries; }
    /// Index of the entry named \a name lower-cased, the later of duplicates;
    /// -1 when absent. Stored names are compared as they are, so a stored name
    /// with capitals is never found.
    int find(const QString &name) const;
    /// The bytes of entry \a index, descrambled when flagged. Empty for an
    /// index out of range and for a record that lies outside the file.
    QByteArray read(int index) const;
    /// What makes entry \a index unreadable (a negative size or offset, or
    /// bytes that end past the end of the file), naming the entry; empty when
    /// the record can be read, and for an index out of range.
    QString damage(int index) const;

private:
    bool fail(Error error, const QString &text);
    bool readDirectory(QList<TData> &parsed);

    std::unique_ptr<QIODevice> m_ownDevice;
    QIODevice *m_device = nullptr;
    bool m_openedDevice = false; ///< open() opened the device, close() closes it
    bool m_open = false;
    Error m_error = Error::None;
    QString m_errorString;
    QList<TData> m_entries;
    NameIndex m_index;
};

/// XOR of every byte of \a data with the archive key, in place (the operation
/// is its own inverse, so it also scrambles).
void descrambleInPlace(QByteArray &data);

} // namespace vedaris
