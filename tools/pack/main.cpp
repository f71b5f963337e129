// vedaris-pack: builds, lists and unpacks resource archives.
//
//   vedaris-pack create OUT DIR [--scramble GLOB]... [--exclude GLOB]...
//   vedaris-pack list ARCHIVE
//   vedaris-pack cat ARCHIVE NAME
//   vedaris-pack extract ARCHIVE DIR

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "archive/packWriter.h"
#include "platform/recordingPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using namespace vedaris;

namespace {

RecordingPlatform *g_platform = nullptr;

void err(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

void out(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

const char kUsage[] = "usage: vedaris-pack create OUT DIR [--scramble GLOB]... [--exclude GLOB]...\n"
                      "       vedaris-pack list ARCHIVE\n"
                      "       vedaris-pack cat ARCHIVE NAME\n"
                      "       vedaris-pack extract ARCHIVE DIR";

int usage()
{
    err(QString::fromLatin1(kUsage));
    return 2;
}

// A glob over archive names: '*' any run of characters (separators
// included), '?' one character, letter case ignored; '/' in the pattern
// matches the backslash of archive names.
QRegularExpression globToRegex(const QString &glob)
{
    QString rx;
    for (const QChar c : glob) {
        if (c == QLatin1Char('*'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else if (isSeparator(c))
            rx += QStringLiteral("\\\\");
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption);
}

bool matchesAny(const QList<QRegularExpression> &globs, const QString &name)
{
    for (const auto &g : globs)
        if (g.match(name).hasMatch())
            return true;
    return false;
}

int create(const QStringList &args)
{
    if (args.size() < 2)
        return usage();
    const QString outFile = args.at(0);
    const QString dir = args.at(1);
    QList<QRegularExpression> scramble, exclude;
    for (int i = 2; i < args.size(); ++i) {
        const QString &opt = args.at(i);
        if ((opt == QLatin1String("--scramble") || opt == QLatin1String("--exclude")) && i + 1 < args.size())
            (opt == QLatin1String("--scramble") ? scramble : exclude).append(globToRegex(args.at(++i)));
        else
            return usage();
    }
    if (!QFileInfo(dir).isDir()) {
        err(QStringLiteral("vedaris-pack: not a directory: %1").arg(dir));
        return 1;
    }
    // Absolute from here on: a relative DIR would otherwise be applied twice
    // (the iterator's paths already start with it).
    const QDir root(QFileInfo(dir).absoluteFilePath());
    const QString outPath = QFileInfo(outFile).absoluteFilePath();
    // Directory order follows the archive names, so the same tree always
    // gives the same archive.
    QList<std::pair<QString, QString>> files; // archive name, relative path
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).absoluteFilePath() == outPath)
            continue;
        const QString rel = root.relativeFilePath(path);
        files.append({archiveNameFor(rel), rel});
    }
    std::sort(files.begin(), files.end());

    PackWriter writer;
    if (!writer.open(outFile)) {
        err(QStringLiteral("vedaris-pack: ") + writer.errorString());
        return 1;
    }
    for (const auto &[name, rel] : files) {
        if (matchesAny(exclude, name))
            continue;
        if (!writer.addFile(name, root.filePath(rel), matchesAny(scramble, name))) {
            err(QStringLiteral("vedaris-pack: ") + writer.errorString());
            return 1;
        }
    }
    if (!writer.finish()) {
        err(QStringLiteral("vedaris-pack: ") + writer.errorString());
        return 1;
    }
    return 0;
}

// Opens the archive for reading; on failure prints the archive's own
// messages (or a reason of ours when it had none) and returns false.
bool openForReading(const QString &archive)
{
    g_platform->clear();
    if (OpenArchive(archive))
        return true;
    const QStringList messages = g_platform->messages();
    for (const QString &m : messages)
        err(QStringLiteral("vedaris-pack: ") + m);
    if (messages.isEmpty())
        err(QFileInfo(archive).isFile()
                ? QStringLiteral("vedaris-pack: not a readable archive: %1 (%2)").arg(archive, archiveErrorString())
                : QStringLiteral("vedaris-pack: no such file: %1").arg(archive));
    return false;
}

// Reports entry \a index when its record cannot be read; true when it can.
bool entryIntact(int index)
{
    const QString damage = entryDamage(index);
    if (damage.isEmpty())
        return true;
    err(QStringLiteral("vedaris-pack: damaged archive: ") + damage);
    return false;
}

int list(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    if (!openForReading(args.at(0)))
        return 1;
    const QList<TData> &entries = archiveEntries();
    for (int i = 0; i < entries.size(); ++i) {
        const TData &e = entries.at(i);
        out(QStringLiteral("%1\t%2\t%3\t%4\t%5").arg(i).arg(e.size).arg(e.offset).arg(e.flag).arg(e.name));
    }
    // Every record is listed; the damaged ones are named after the listing.
    int rc = 0;
    for (int i = 0; i < entries.size(); ++i)
        if (!entryIntact(i))
            rc = 1;
    return rc;
}

int cat(const QStringList &args)
{
    if (args.size() != 2)
        return usage();
    if (!openForReading(args.at(0)))
        return 1;
    const int index = FindEntry(args.at(1));
    if (index < 0) {
        err(QStringLiteral("vedaris-pack: no entry named %1").arg(args.at(1)));
        return 1;
    }
    if (!entryIntact(index))
        return 1;
    const QByteArray bytes = ReadEntry(index);
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) ? 0 : 1;
}

// The relative path an entry may be written to, or "" when the name could
// reach outside the target directory (absolute, drive letter, "..") or holds
// characters no file name should.
QString safeRelativePath(const QString &name)
{
    if (name.isEmpty() || isSeparator(name.at(0)) || isAbsoluteName(name))
        return QString();
    // One pass over the name, part by part, without a list of parts.
    QString out;
    out.reserve(name.size());
    const qsizetype n = name.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !isSeparator(name.at(i)))
            continue;
        const QStringView part = QStringView(name).mid(start, i - start);
        start = i + 1;
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..") || part.contains(QLatin1Char(':')))
            return QString();
        for (const QChar c : part)
            if (c.unicode() < 0x20)
                return QString();
        if (!out.isEmpty())
            out += QLatin1Char('/');
        out += part;
    }
    return out;
}

// Creates or truncates \a path and writes \a bytes to it; the system's
// reason on failure, "" on success.
QString writeWholeFile(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return qt_error_string(errno);
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const QString why = qt_error_string(errno);
            ::close(fd);
            return why;
        }
        p += n;
        left -= n;
    }
    return ::close(fd) == 0 ? QString() : qt_error_string(errno);
}

int extract(const QStringList &args)
{
    if (args.size() != 2)
        return usage();
    if (!openForReading(args.at(0)))
        return 1;
    const QDir target(args.at(1));
    if (!QDir().mkpath(target.path())) {
        err(QStringLiteral("vedaris-pack: cannot create %1").arg(args.at(1)));
        return 1;
    }
    int rc = 0;
    const QList<TData> &entries = archiveEntries();
    // Each folder is made once, not once per file in it: making a path
    // costs a system call per level.
    QSet<QString> madeFolders;
    QString lastFolder; // entries come sorted: most share the folder of the one before
    QString root = target.path();
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    for (int i = 0; i < entries.size(); ++i) {
        if (!entryIntact(i)) {
            rc = 1;
            continue;
        }
        const QString rel = safeRelativePath(entries.at(i).name);
        if (rel.isEmpty()) {
            err(QStringLiteral("vedaris-pack: skipped unsafe name: %1").arg(entries.at(i).name));
            rc = 1;
            continue;
        }
        const QString path = root + rel;
        const QStringView folder = QStringView(path).left(path.lastIndexOf(QLatin1Char('/')));
        bool folderMade = folder == lastFolder;
        if (!folderMade) {
            lastFolder = folder.toString();
            folderMade = madeFolders.contains(lastFolder);
            if (!folderMade && QDir().mkpath(lastFolder)) {
                madeFolders.insert(lastFolder);
                folderMade = true;
            }
            if (!folderMade)
                lastFolder.clear();
        }
        // Written with the system's calls: a QFile per entry (an object, an
        // engine, a buffer) cost more than the writing of a small entry.
        const QString error = folderMade ? writeWholeFile(path, ReadEntry(i)) : QStringLiteral("cannot create the folder");
        if (!error.isEmpty()) {
            err(QStringLiteral("vedaris-pack: cannot write %1: %2").arg(path, error));
            rc = 1;
        }
    }
    return rc;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The archive reports through the message service; collect instead of
    // showing boxes, and print what it said.
    g_platform = new RecordingPlatform;
    Platform::install(g_platform);

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out(QString::fromLatin1(kUsage));
        return 0;
    }
    if (command == QLatin1String("create"))
        return create(args);
    if (command == QLatin1String("list"))
        return list(args);
    if (command == QLatin1String("cat"))
        return cat(args);
    if (command == QLatin1String("extract"))
        return extract(args);
    err(QStringLiteral("vedaris-pack: unknown command %1").arg(command));
    return usage();
}
