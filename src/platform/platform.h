#pragma once
// The services the operating system gives the program. Everything in the
// archive, script, controls, engine and app layers reaches the OS only
// through Platform::instance(), so that tests and headless runs can replace
// it with the recording implementation.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;
class QPrinter;

namespace vedaris {

/// Kinds of message box the program shows.
enum class MessageKind {
    Plain,    ///< plain information box with OK
    Error,    ///< error icon with a single Yes button (script errors)
    Warning,  ///< warning icon with OK (start-up screen check)
    Skinned,  ///< the skinned message box (printer missing)
};

/// Drive kinds as the course format numbers them; Unknown for anything else.
enum class DriveKind { Fixed = 0, CdRom = 1, Removable = 2, Remote = 3, RamDisk = 4, Unknown = -1 };

/// Settings value naming a PDF file to print to when no printer is configured.
inline constexpr char kPdfPrinterKey[] = "Software/Vedaris/Printer/PdfFile";

class Platform {
public:
    virtual ~Platform();

    /// The installed implementation. Before any install() a RecordingPlatform
    /// is created on first use, so library code never dereferences null.
    static Platform &instance();
    /// Installs \a p (ownership taken); the previous one is destroyed.
    static void install(Platform *p);

    // Message boxes -------------------------------------------------------
    virtual void showMessage(MessageKind kind, const QString &text,
                             const QString &caption = QString()) = 0;

    // Dialogs -------------------------------------------------------------
    /// File-open dialog; filter is "Description|*.ext|Description|*.x"; empty on cancel.
    virtual QString openFileDialog(const QString &filter) = 0;
    /// File-save dialog; empty on cancel.
    virtual QString saveFileDialog(const QString &filter, const QString &suggestedName) = 0;
    /// Print dialog for \a printer; false on cancel.
    virtual bool printDialog(QPrinter *printer, QWidget *parent) = 0;

    // Shell and processes -------------------------------------------------
    /// Asks the desktop to perform \a verb ("open") on a file or URL.
    virtual void shellOpen(const QString &file, const QString &parameters,
                           const QString &verb) = 0;
    /// Starts a program detached, never through a shell. Returns false when it could not start.
    virtual bool startProgram(const QString &program, const QStringList &arguments,
                              const QString &workDir) = 0;
    /// Starts the program's own executable again and ends this process at once (exit code 0).
    virtual void restartProgram() = 0;
    /// Opens the help file at \a topic (empty: the start page).
    virtual void openHelp(const QString &helpFile, const QString &topic) = 0;

    // Settings store (the per-user "registry") ----------------------------
    /// Keys are "SubKey/Value" paths, e.g. "Software/Course/pos_main".
    virtual QVariant settingsValue(const QString &key, const QVariant &def = QVariant()) = 0;
    virtual void setSettingsValue(const QString &key, const QVariant &value) = 0;
    virtual void removeSettingsValue(const QString &key) = 0;
    /// The value names directly under \a group.
    virtual QStringList settingsKeys(const QString &group) = 0;
    virtual void syncSettings() = 0;

    // System facts --------------------------------------------------------
    virtual bool hasDefaultPrinter() = 0;
    /// A PDF file that stands in for the printer (users without one, headless
    /// runs); empty: the system's default printer.
    virtual QString printerFile() = 0;
    virtual void setWallpaper(const QString &file, bool tile) = 0;
    virtual DriveKind driveKind(const QString &path) = 0;

    // Event pumping -------------------------------------------------------
    /// Lets pending window messages run once.
    virtual void processEvents();
    /// Sleeps without pumping messages.
    virtual void sleepMs(int ms);
};

} // namespace vedaris
