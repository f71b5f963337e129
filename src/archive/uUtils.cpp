/*
 * The text and list helpers work on their arguments alone, while the dialog, shell, drive, delay,
 * wallpaper and printer functions hand their work to the Platform instance. BitmapToJpeg encodes
 * in memory through Qt's image writer.
 */
#include "archive/uUtils.h"

#include "archive/gPackUtils.h"

#include <QBuffer>
#include <QImageWriter>

namespace vedaris {

bool IsEven(int n)
{
    // Comparing with 0 also suits negative numbers, as -3 % 2 is -1 in C++.
    return n % 2 == 0;
}

QString ShortenText(const QString &text, int n)
{
    if (n <= 0 || text.size() < n)
        return text;
    // With n = 12, "Save lesson as" is first cut to "Save lesson", then at its last space, giving
    // "Save...".
    const QString kept = text.left(n - 1);
    const qsizetype space = kept.lastIndexOf(QLatin1Char(' '));
    if (space < 0)
        return kept;
    return kept.left(space) + QStringLiteral("...");
}

QString ReverseHexColor(const QString &hex)
{
    if (hex.size() < 6)
        return hex;
    // "FF8000" becomes "0080FF".
    return hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

int FindInList(const QStringList &list, const QString &text, int start,
               const std::function<void(int)> &progress, bool prefixOnly)
{
    const QString needle = text.toLower();
    if (start < 0)
        start = 0;
    if (start >= list.size())
        return -1;
    for (int i = start; i < list.size(); ++i) {
        const QString item = list.at(i).toLower();
        const bool match = prefixOnly ? item.startsWith(needle) : item.contains(needle);
        // Progress is reported before the match is acted on, so a hit at index 4 still reports 5.
        if (progress)
            progress(i + 1);
        if (match)
            return i;
    }
    return -1;
}

QString OpenFileDialog(const QString &filter)
{
    return Platform::instance().openFileDialog(filter);
}

void ShellOpen(const QString &file, const QString &parameters, const QString &verb)
{
    Platform::instance().shellOpen(file, parameters, verb);
}

DriveKind GetDriveKind(const QString &drive)
{
    // Only the short forms are completed, "D" and "D:" both to "D:\"; longer paths go on as given.
    QString root = drive;
    if (root.size() == 1 && root.at(0).isLetter())
        root += QStringLiteral(":\\");
    else if (root.size() == 2 && root.at(1) == QLatin1Char(':'))
        root += QLatin1Char('\\');
    return Platform::instance().driveKind(nativePath(root));
}

void Delay(int ms)
{
    Platform &platform = Platform::instance();
    int elapsed = 0;
    // The body runs before the test, so Delay(0) still sleeps once, and Delay(250) sleeps three
    // times, 300 ms in all.
    do {
        platform.processEvents();
        elapsed += 100;
        platform.sleepMs(100);
    } while (elapsed <= ms);
    platform.processEvents();
}

void SetWallpaper(const QString &file, bool tile)
{
    Platform &platform = Platform::instance();
    platform.setSettingsValue(QStringLiteral("Control Panel/Desktop/Wallpaper"), file);
    platform.setSettingsValue(QStringLiteral("Control Panel/Desktop/TileWallpaper"), FlagToStr(tile));
    platform.setWallpaper(file, tile);
}

bool PrinterMissing(const QString &message)
{
    Platform &platform = Platform::instance();
    if (platform.hasDefaultPrinter())
        return false;
    if (!message.isEmpty())
        platform.showMessage(MessageKind::Skinned, message);
    return true;
}

QByteArray BitmapToJpeg(const QImage &bitmap, int quality)
{
    if (bitmap.isNull())
        return QByteArray();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(qBound(0, quality, 100));
    // A failed write may leave partial data in out, so an empty array is returned instead.
    if (!writer.write(bitmap))
        return QByteArray();
    return out;
}

} // namespace vedaris
