/*
 * Carries out the platform services on a real desktop, through Qt dialogs, detached processes, the
 * desktop's URL handler and an INI file used as the settings registry. The constructor opens that
 * store, and it backs not only the settings calls but also the PDF printer choice and the
 * remembered wallpaper. Dialogs attach to the active window and block until answered, while
 * started programs run on independently of this process.
 */
#include "platform/desktop/desktopPlatform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <sys/vfs.h>
#include <cstdlib>

namespace vedaris {

QString qtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() == 1) // a bare pattern such as "*.txt"
        return filter + QStringLiteral(";;*");
    QStringList out;
    // Stepping by two with i + 1 in range drops a last description that has no pattern.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out.append(parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')'));
    return out.join(QStringLiteral(";;"));
}

DesktopPlatform::DesktopPlatform(const QString &settingsFile)
{
    QString file = settingsFile;
    if (file.isEmpty())
        file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
               + QStringLiteral("/vedaris/registry.ini");
    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

DesktopPlatform::~DesktopPlatform() = default;

void DesktopPlatform::showMessage(MessageKind kind, const QString &text, const QString &caption)
{
    const QString title = caption.isEmpty() ? QCoreApplication::applicationName() : caption;
    // This is null when none of the program's windows is active; the box then simply has no
    // parent.
    QWidget *parent = QApplication::activeWindow();
    switch (kind) {
    case MessageKind::Error:
        QMessageBox::critical(parent, title, text, QMessageBox::Yes);
        break;
    case MessageKind::Warning:
        // The warning takes no parent, so it does not depend on which window is active.
        QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
        break;
    case MessageKind::Plain:
    case MessageKind::Skinned:
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
        break;
    }
}

QString DesktopPlatform::openFileDialog(const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(),
                                        qtFileFilter(filter));
}

QString DesktopPlatform::saveFileDialog(const QString &filter, const QString &suggestedName)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), suggestedName,
                                        qtFileFilter(filter));
}

bool DesktopPlatform::printDialog(QPrinter *printer, QWidget *parent)
{
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void DesktopPlatform::shellOpen(const QString &file, const QString &parameters, const QString &verb)
{
    Q_UNUSED(verb);
    // An executable with parameters is started directly (no shell); anything
    // else is handed to the desktop's default handler.
    QFileInfo fi(file);
    // Directories can carry the executable bit too, so isFile() is needed as well.
    if (!parameters.isEmpty() && fi.isExecutable() && fi.isFile()) {
        // splitCommand honours double quotes: -f "a b" arrives as two arguments, -f and a b.
        QProcess::startDetached(file, QProcess::splitCommand(parameters));
        return;
    }
    // Existence is tested first, so a real file with a colon in its name still opens as a file. A
    // name without a colon is taken as a path even if nothing is there, while a missing "mailto:x"
    // goes out as a URL.
    const QUrl url = fi.exists() || !file.contains(QLatin1Char(':'))
                         ? QUrl::fromLocalFile(fi.absoluteFilePath())
                         : QUrl(file);
    QDesktopServices::openUrl(url);
}

bool DesktopPlatform::startProgram(const QString &program, const QStringList &arguments,
                                   const QString &workDir)
{
    return QProcess::startDetached(program, arguments, workDir);
}

void DesktopPlatform::restartProgram()
{
    QStringList args = QCoreApplication::arguments();
    // The first argument is the program name, which startDetached supplies itself; keeping it
    // would pass it twice.
    if (!args.isEmpty())
        args.removeFirst();
    QProcess::startDetached(QCoreApplication::applicationFilePath(), args, QDir::currentPath());
    // _Exit runs no destructors or exit handlers, so callers must call syncSettings() first for
    // any setting that has to survive the restart.
    std::_Exit(0);
}

void DesktopPlatform::openHelp(const QString &helpFile, const QString &topic)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath());
    // Set only for a real topic, so that the start page's URL carries no empty fragment.
    if (!topic.isEmpty())
        url.setFragment(topic);
    QDesktopServices::openUrl(url);
}

QVariant DesktopPlatform::settingsValue(const QString &key, const QVariant &def)
{
    return m_settings->value(key, def);
}

void DesktopPlatform::setSettingsValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
}

void DesktopPlatform::removeSettingsValue(const QString &key)
{
    m_settings->remove(key);
}

QStringList DesktopPlatform::settingsKeys(const QString &group)
{
    // The group prefixes every key used on the shared store until endGroup(), so the two must stay
    // paired. childKeys() leaves out keys of nested groups.
    m_settings->beginGroup(group);
    QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    return keys;
}

void DesktopPlatform::syncSettings()
{
    m_settings->sync();
}

bool DesktopPlatform::hasDefaultPrinter()
{
    // A configured PDF file counts as a printer, so printing stays available without a system one.
    return !QPrinterInfo::defaultPrinter().isNull() || !printerFile().isEmpty();
}

QString DesktopPlatform::printerFile()
{
    // A configured printer wins; the PDF file serves users who have none.
    if (!QPrinterInfo::defaultPrinter().isNull())
        return QString();
    // An unset key gives an invalid QVariant, whose string is empty; hasDefaultPrinter() relies on
    // that to answer false.
    return settingsValue(QString::fromLatin1(kPdfPrinterKey)).toString();
}

void DesktopPlatform::setWallpaper(const QString &file, bool tile)
{
    // The choice is stored first, so it is remembered even where gsettings is not installed and
    // the desktop stays unchanged.
    setSettingsValue(QStringLiteral("Control Panel/Desktop/Wallpaper"), file);
    setSettingsValue(QStringLiteral("Control Panel/Desktop/TileWallpaper"), tile ? QStringLiteral("1") : QStringLiteral("0"));
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (!gsettings.isEmpty()) {
        const QString uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString();
        QProcess::startDetached(gsettings, {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"),
                                            QStringLiteral("picture-uri"), uri});
        QProcess::startDetached(gsettings, {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"),
                                            QStringLiteral("picture-options"),
                                            tile ? QStringLiteral("wallpaper") : QStringLiteral("stretched")});
    }
}

DriveKind DesktopPlatform::driveKind(const QString &path)
{
    struct statfs st {};
    // The path must exist, since statfs fails otherwise and the answer is Unknown.
    if (statfs(QFile::encodeName(path).constData(), &st) != 0)
        return DriveKind::Unknown;
    // f_type is signed and its width varies by platform; the cast lets values with the top bit
    // set, such as 0xFF534D42, match their constants.
    switch (static_cast<unsigned long>(st.f_type)) {
    case 0x9660:     // ISO 9660
    case 0x15013346: // UDF
        return DriveKind::CdRom;
    case 0x01021994: // tmpfs
    case 0x858458f6: // ramfs
        return DriveKind::RamDisk;
    case 0x6969:     // NFS
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
        return DriveKind::Remote;
    // Any file system not listed above counts as Fixed, whatever device it lies on.
    default:
        return DriveKind::Fixed;
    }
}

} // namespace vedaris
