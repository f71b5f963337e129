/*
 * Turns the names found in course data into full logical names, archive names and disk paths, and
 * cuts up delimited script values. AppDir supplies the default base directory, and directories are
 * passed around with a trailing separator so that a name can simply be appended. ResolvePath and
 * AppPath build full names, StripBaseDir and StripAppDir undo that, and nativePath does the final
 * translation for the disk. The application directory override is the only state kept between
 * calls.
 */
#include "archive/gPackUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace vedaris {

namespace {

// Empty means no override. Otherwise it holds an absolute directory that already ends with a
// separator, so AppDir can return it as it is.
QString &appDirOverride()
{
    static QString dir;
    return dir;
}

// Prefix test for paths: letter case ignored, '/' and '\' equal, because a
// POSIX base directory meets names written with backslashes.
bool startsWithPath(const QString &s, const QString &prefix)
{
    // The comparison is one character to one character, so callers may cut prefix.size()
    // characters off a matching name. The prefix should end with a separator, or "C:\cour" would
    // match "C:\course\a.gif".
    if (prefix.size() > s.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        const QChar a = s.at(i);
        const QChar b = prefix.at(i);
        if (isSeparator(a) && isSeparator(b))
            continue;
        if (a != b && a.toLower() != b.toLower())
            return false;
    }
    return true;
}

qsizetype lastSeparator(const QString &s)
{
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        if (isSeparator(s.at(i)))
            return i;
    return -1;
}

// One level up from a directory written with its trailing separator. The
// root of a drive ("C:\") and the POSIX root stay where they are.
QString parentDir(const QString &dirWithSlash)
{
    // For example "C:\a\b\" loses its last separator, the next one is found at 4, and "C:\a" plus
    // a separator gives "C:\a\".
    const QString d = DelSlash(dirWithSlash);
    if (d.isEmpty() || (d.size() == 2 && d.at(1) == QLatin1Char(':')))
        return dirWithSlash;
    const qsizetype p = lastSeparator(d);
    // A single relative component such as "a\" has the current directory as its parent, written as
    // an empty string.
    if (p < 0)
        return QString();
    // For "/opt/" the only separator left is the root itself. It has to be kept, because AddSlash
    // leaves an empty string empty.
    if (p == 0)
        return d.left(1);
    return AddSlash(d.left(p));
}

// The entry of \a dir whose name equals \a name without regard to case, or
// an empty string. Sorted listing keeps the choice stable when several match.
QString findIgnoringCase(const QString &dir, const QString &name)
{
    // An empty directory means the first component of a relative path, which is looked up in the
    // current directory.
    const QStringList entries = QDir(dir.isEmpty() ? QStringLiteral(".") : dir)
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                   | QDir::NoDotAndDotDot,
                                               QDir::Name);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return QString();
}

} // namespace

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

bool isAbsoluteName(const QString &name)
{
    // Any second character ':' is enough, so "C:a.gif" counts as absolute although no separator
    // follows the drive.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return true;
#ifndef Q_OS_WIN
    if (name.startsWith(QLatin1Char('/')))
        return true;
#endif
    return false;
}

QString AppDir()
{
    const QString &over = appDirOverride();
    if (!over.isEmpty())
        return over;
    QString dir;
    // applicationDirPath needs the application object; before that exists the current directory
    // stands in.
    if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    return AddSlash(dir);
}

void setAppDir(const QString &dir)
{
    if (dir.isEmpty()) {
        appDirOverride().clear();
        return;
    }
    // Made absolute at once, so a later change of the current directory does not move the course.
    // cleanPath drops the trailing separator and AddSlash puts it back.
    appDirOverride() = AddSlash(QDir::cleanPath(QFileInfo(nativePath(dir)).absoluteFilePath()));
}

QString AppPath(const QString &name)
{
    if (name.isEmpty() || isAbsoluteName(name))
        return name;
    const QString rest = name.startsWith(QLatin1Char('\\')) ? name.mid(1) : name;
    return AppDir() + rest;
}

QString AddSlash(const QString &s)
{
    // An empty string must stay empty: with a separator added it would mean the root instead of
    // the current directory.
    if (s.isEmpty() || isSeparator(s.back()))
        return s;
    // "/opt/c" gets '/', while "C:\course" and a plain "course" get '\'.
    const bool posix = s.startsWith(QLatin1Char('/')) && !s.contains(QLatin1Char('\\'));
    return s + (posix ? QLatin1Char('/') : QLatin1Char('\\'));
}

QString DelSlash(const QString &s)
{
    if (!s.isEmpty() && isSeparator(s.back()))
        return s.left(s.size() - 1);
    return s;
}

QString StripBaseDir(const QString &name, const QString &baseDir)
{
    // Relative names leave here untouched, so '/' inside them is not converted.
    if (name.isEmpty() || baseDir.isEmpty() || !isAbsoluteName(name))
        return name;
    if (!startsWithPath(name, baseDir))
        return name;
    // The rest is a name inside the course: archive names use '\', while a
    // path from a Linux file dialog uses '/'.
    QString rest = name.mid(baseDir.size());
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return rest;
}

QString ResolvePath(const QString &name, const QString &baseDir)
{
    const QString base = baseDir.isEmpty() ? AppDir() : baseDir;
    if (name.isEmpty() || isAbsoluteName(name))
        return name;
    QString rest = name;
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    int ups = 0;
    // Against "C:\a\b\", the name "..\..\x.txt" counts two levels and leaves "x.txt"; the climb
    // goes through "C:\a\" to "C:\" and gives "C:\x.txt". Only leading segments are counted, and a
    // "..\" further in stays in the name.
    while (rest.startsWith(QLatin1String("..\\"))) {
        rest.remove(0, 3);
        ++ups;
    }
    QString dir = AddSlash(base);
    // Surplus levels do no harm, since parentDir returns a root unchanged.
    for (int i = 0; i < ups; ++i)
        dir = parentDir(dir);
    // A name written "\pics\a.gif" means the same file as "pics\a.gif";
    // keep one separator so that names compare equal after StripAppDir.
    if (!dir.isEmpty() && isSeparator(dir.back()) && rest.startsWith(QLatin1Char('\\')))
        rest.remove(0, 1);
    return dir + rest;
}

QString nativePath(const QString &logical)
{
    QString path = logical;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#ifdef Q_OS_WIN
    return path;
#else
    // A path that exists as written needs no directory listing, which spares the usual case the
    // slow search below.
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const bool trailing = path.endsWith(QLatin1Char('/'));
    // Splitting loses the leading and trailing separators and merges doubled ones, hence the two
    // flags above.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString built = absolute ? QStringLiteral("/") : QString();
    bool missing = false; // once a component is missing, nothing below it can be listed
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        QString next = built + part;
        // With "/opt/c/pics/A.gif" on disk, "/opt/c/PICS/a.GIF" keeps "opt" and "c", then "PICS"
        // is replaced by "pics" and "a.GIF" by "A.gif". Each listing uses the corrected path built
        // so far.
        if (!missing && part != QLatin1String(".") && part != QLatin1String("..")
            && !QFileInfo::exists(next)) {
            const QString found = findIgnoringCase(built, part);
            if (found.isEmpty())
                missing = true;
            else
                next = built + found;
        }
        built = next;
        if (i + 1 < parts.size())
            built += QLatin1Char('/');
    }
    if (trailing && !built.endsWith(QLatin1Char('/')))
        built += QLatin1Char('/');
    return built;
#endif
}

QString CutToken(QString &text, const QString &separator)
{
    // An empty separator counts as not found. indexOf would report it at 0, nothing would be
    // removed, and a caller cutting in a loop would never advance.
    const qsizetype p = separator.isEmpty() ? -1 : text.indexOf(separator);
    if (p < 0) {
        QString head = text;
        text.clear();
        return head;
    }
    // "a*b*c" cut at "*" returns "a" and leaves "b*c".
    QString head = text.left(p);
    text.remove(0, p + separator.size());
    return head;
}

QString CutHead(int n, QString &text)
{
    // A negative count takes nothing and leaves the text whole.
    if (n < 0)
        n = 0;
    if (text.size() >= n) {
        QString head = text.left(n);
        text.remove(0, n);
        return head;
    }
    QString head = text;
    text.clear();
    return head;
}

QString StarField(const QString &value, int n)
{
    if (n <= 0)
        return QString();
    // CutToken consumes its argument, so the cuts work on a copy. For "a*b*c" and n = 2 the first
    // cut gives "a", the second "b".
    QString rest = value;
    QString field;
    const QString star = QStringLiteral("*");
    for (int i = 0; i < n; ++i) {
        // Past the last field every further cut gives "", so a large index
        // from a script ends here instead of looping.
        if (i > 0 && rest.isEmpty())
            return QString();
        field = CutToken(rest, star);
    }
    return field;
}

QString ReplaceAll(const QString &text, const QString &before, const QString &after)
{
    // QString::replace with an empty search string would insert the replacement around every
    // character.
    if (before.isEmpty())
        return text;
    QString out = text;
    out.replace(before, after, Qt::CaseSensitive);
    return out;
}

QString FlagToStr(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

QString StripAppDir(const QString &name)
{
    if (!name.contains(QLatin1Char(':')) && !isAbsoluteName(name))
        return name;
    const QString app = AppDir();
    if (!startsWithPath(name, app))
        return name;
    // Unlike StripBaseDir, the remainder keeps its separators as written.
    return name.mid(app.size());
}

QString TempDir()
{
    return AddSlash(QDir::tempPath());
}

QString WindowsDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // writableLocation only names the directory, which need not exist yet.
    QDir().mkpath(dir);
    return AddSlash(dir);
}

QString TempFileName(const QString &dir, const QString &prefix)
{
    const QString native = nativePath(dir.isEmpty() ? TempDir() : dir);
    QTemporaryFile file(QDir(native).filePath(prefix + QStringLiteral("XXXXXX.tmp")));
    // The file has to outlast this object, whose destructor would otherwise delete it; removing it
    // is left to the caller.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const QString name = file.fileName();
    file.close();
    return name;
}

QString LongPathName(const QString &path)
{
    QString p = path;
    // Converted first, because Qt on POSIX takes a backslash for an ordinary character of a file
    // name.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString full = QDir::cleanPath(QDir::current().absoluteFilePath(p));
    QString resolved = nativePath(full);
    // The length test keeps the POSIX root "/" from being cut to nothing.
    while (resolved.size() > 1 && resolved.endsWith(QLatin1Char('/')))
        resolved.chop(1);
    return resolved;
}

} // namespace vedaris
