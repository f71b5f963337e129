#pragma once
// Name and path helpers shared by the whole program.
//
// Course data names files the Windows way: backslash separators and an
// optional drive letter. Those *logical* names are what the archive is
// searched with, so every helper here keeps them as written; a logical name
// becomes a disk path only in nativePath(), at the moment the disk is touched.
// On POSIX the application directory itself is a native path ("/opt/c/"), so
// wherever a trailing separator is tested both '/' and '\' count.

#include <QString>

namespace vedaris {

/// True for a name with a drive letter ("C:...") or, on POSIX, one that
/// begins with '/'. This is the "second character is ':'" test of the
/// course format, widened for POSIX paths.
bool isAbsoluteName(const QString &name);

/// True for '/' and '\'.
bool isSeparator(QChar c);

/// The course directory with a trailing separator: the executable's
/// directory unless setAppDir() named another.
QString AppDir();
/// Makes \a dir (native or logical, relative to the current directory) the
/// course directory. Used for "--course DIR" and VEDARIS_COURSE; an empty
/// string returns to the executable's directory.
void setAppDir(const QString &dir);

/// "" stays ""; an absolute name is returned unchanged; otherwise one
/// leading '\' is dropped and AppDir() is put in front.
QString AppPath(const QString &name);

/// Appends a separator unless \a s is empty or already ends with one. The
/// separator is '/' for a POSIX path (begins with '/', has no '\'), '\'
/// otherwise.
QString AddSlash(const QString &s);
/// Drops one trailing separator ('/' or '\').
QString DelSlash(const QString &s);

/// The rest of \a name after \a baseDir when \a name is absolute and begins
/// with it (case and separator kind ignored), with '\' separators as archive
/// names have them; otherwise \a name unchanged.
QString StripBaseDir(const QString &name, const QString &baseDir);

/// Absolute logical path of a relative \a name against \a baseDir (the
/// application directory when empty): '/' becomes '\' in the name, leading
/// "..\" segments climb from the base directory (never above its root).
QString ResolvePath(const QString &name, const QString &baseDir);

/// Disk path of a logical name: separators become '/', and each component
/// that does not exist as written is matched without regard to case (course
/// data written on Windows is inconsistent in case). Components found
/// nowhere are kept as written, so the result can be used to create files.
QString nativePath(const QString &logical);

/// Splits \a text at the first \a separator: returns the head and leaves the
/// rest in \a text. Without the separator the head is all of \a text and
/// \a text becomes empty. Case-sensitive.
QString CutToken(QString &text, const QString &separator);
/// Removes and returns the first \a n characters of \a text (all of it when
/// shorter).
QString CutHead(int n, QString &text);
/// The \a n-th (from 1) '*'-separated field of \a value; "" for n <= 0 or
/// past the last field.
QString StarField(const QString &value, int n);
/// Every occurrence of \a before replaced by \a after, case-sensitive.
QString ReplaceAll(const QString &text, const QString &before, const QString &after);
/// "1" or "0".
QString FlagToStr(bool flag);
/// \a name relative to AppDir() when it is absolute and begins with it
/// (case and separator kind ignored); otherwise unchanged.
QString StripAppDir(const QString &name);

/// The system temporary directory with a trailing separator.
QString TempDir();
/// Where the program keeps files the Windows directory held (the wallpaper
/// picture): the per-user application data directory, created on demand,
/// with a trailing separator.
QString WindowsDir();
/// Creates a new, empty, uniquely named file "<prefix>XXXXXX.tmp" in \a dir
/// and returns its disk path; "" when the file could not be created.
QString TempFileName(const QString &dir, const QString &prefix);
/// The absolute path with every existing component in its on-disk spelling;
/// missing components are kept as written. No trailing separator.
QString LongPathName(const QString &path);

} // namespace vedaris
