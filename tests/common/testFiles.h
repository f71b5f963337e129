#pragma once
// Files the tests write for the code under test to read: scripts, lists,
// archives, movies in a temporary course directory.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace vedaris::test {

/// Writes \a bytes to \a path, making its folder first; false when any step fails.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

/// Writes \a bytes as \a name (sub-folders allowed) inside \a dir; returns the
/// file's path, empty when it could not be written.
inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    return writeFile(path, bytes) ? path : QString();
}

/// Text is written as UTF-8, which the script reader takes as well as Windows-1251.
inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QString &text)
{
    return writeFile(dir, name, text.toUtf8());
}

inline QString writeFile(const QTemporaryDir &dir, const QString &name, const char *bytes)
{
    return writeFile(dir, name, QByteArray(bytes));
}

} // namespace vedaris::test
