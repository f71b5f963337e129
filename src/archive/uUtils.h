#pragma once
// Text, dialog and system utilities. Stateless; everything that reaches the
// operating system goes through Platform::instance().

#include "platform/platform.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

namespace vedaris {

/// True for even numbers, negative ones included.
bool IsEven(int n);

/// Fits a menu caption into \a n characters: unchanged when n is 0 or the
/// text is shorter than n; otherwise the first n - 1 characters cut before
/// their last space with "..." appended, or just the n - 1 characters when
/// they hold no space.
QString ShortenText(const QString &text, int n);

/// RRGGBB -> BBGGRR for a text of 6 or more characters (the rest dropped);
/// shorter texts unchanged.
QString ReverseHexColor(const QString &hex);

/// Index of the first item at or after \a start whose lower-cased text
/// contains \a text lower-cased (with \a prefixOnly: begins with it), or -1.
/// \a progress, when given, is told after each item the index just past it.
/// A negative start searches from the first item.
int FindInList(const QStringList &list, const QString &text, int start,
               const std::function<void(int)> &progress = {}, bool prefixOnly = false);

/// The file-open dialog; \a filter alternates descriptions and patterns
/// separated by '|'. Empty when the user cancels.
QString OpenFileDialog(const QString &filter);

/// Asks the shell to perform \a verb ("open") on \a file; the outcome is ignored.
void ShellOpen(const QString &file, const QString &parameters, const QString &verb);

/// Kind of the drive holding \a drive: a drive letter ("D" or "D:") or,
/// where there are no drive letters, any path on it (the application
/// directory). Unknown when the system cannot tell.
DriveKind GetDriveKind(const QString &drive);

/// Pumps pending messages and sleeps 100 ms per pass while the elapsed count
/// (grown by 100 before each sleep) stays at or below \a ms, then pumps once
/// more: Delay(1500) sleeps 16 times and pumps 17 times.
void Delay(int ms);

/// Stores "Control Panel/Desktop" Wallpaper = \a file and TileWallpaper =
/// "1"/"0" in the settings store and asks the desktop to apply it.
void SetWallpaper(const QString &file, bool tile);

/// True when there is no default printer; then a non-empty \a message is
/// shown first in the skinned message box.
bool PrinterMissing(const QString &message = QString());

/// JPEG bytes of \a bitmap at \a quality (0..100); empty for a null image.
QByteArray BitmapToJpeg(const QImage &bitmap, int quality);

} // namespace vedaris
