#pragma once
// Writes resource archives that OpenArchive reads: header, entry bytes in
// the order they are added, then the directory. Used by vedaris-pack, the
// tests and the benchmark.

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <memory>

namespace vedaris {

class PackWriter {
public:
    PackWriter();
    ~PackWriter();

    /// Starts the archive \a fileName (a disk path); it replaces any older
    /// file only when finish() succeeds.
    bool open(const QString &fileName);
    /// Adds an entry named exactly \a name (callers lower-case names the
    /// program is to find). \a scramble stores every byte XOR-ed with the key.
    bool addEntry(const QString &name, const QByteArray &bytes, bool scramble = false);
    /// Adds the file at disk path \a path under \a name.
    bool addFile(const QString &name, const QString &path, bool scramble = false);
    /// Writes the directory and commits the file. An archive without entries
    /// is written as an empty file, the one form of an empty archive the
    /// reader accepts.
    bool finish();

    int entryCount() const { return m_count; }
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &error);

    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_directory;
    qint64 m_position = 0;
    int m_count = 0;
    QString m_error;
};

/// The archive name of \a relativePath: lower-cased, backslash separators.
QString archiveNameFor(const QString &relativePath);

} // namespace vedaris
