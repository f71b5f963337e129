#pragma once
// Platform used by tests and headless runs: records every request in order,
// answers dialogs from queues that the caller fills, keeps settings in memory
// or in an INI file of its own.

#include "platform/platform.h"

#include <QList>
#include <QMap>
#include <QQueue>
#include <memory>

class QSettings;
class QTemporaryDir;

namespace vedaris {

struct RecordedEvent {
    QString kind;   ///< "message", "shell", "program", "restart", "help", "wallpaper", "dialog"
    QString detail; ///< message kind, verb, program ...
    QString text;   ///< message text, file, arguments joined by '\n'
};

class RecordingPlatform : public Platform {
public:
    /// \a settingsFile: INI file for the settings store; empty keeps settings in memory.
    explicit RecordingPlatform(const QString &settingsFile = QString());
    ~RecordingPlatform() override;

    void showMessage(MessageKind kind, const QString &text, const QString &caption = QString()) override;
    QString openFileDialog(const QString &filter) override;
    QString saveFileDialog(const QString &filter, const QString &suggestedName) override;
    bool printDialog(QPrinter *printer, QWidget *parent) override;
    void shellOpen(const QString &file, const QString &parameters, const QString &verb) override;
    bool startProgram(const QString &program, const QStringList &arguments,
                      const QString &workDir) override;
    void restartProgram() override;
    void openHelp(const QString &helpFile, const QString &topic) override;
    QVariant settingsValue(const QString &key, const QVariant &def = QVariant()) override;
    void setSettingsValue(const QString &key, const QVariant &value) override;
    void removeSettingsValue(const QString &key) override;
    QStringList settingsKeys(const QString &group) override;
    void syncSettings() override;
    bool hasDefaultPrinter() override { return m_hasPrinter; }
    /// The recording platform's printer is a PDF file (pdfPrinter, else one
    /// in a scratch directory of its own), so nothing reaches a real printer.
    QString printerFile() override;
    void setWallpaper(const QString &file, bool tile) override;
    DriveKind driveKind(const QString &) override { return m_driveKind; }
    void processEvents() override;
    void sleepMs(int ms) override;

    // Test controls -------------------------------------------------------
    QList<RecordedEvent> events;
    /// Answers for the next file or print dialogs, front first. A file dialog
    /// returns the text; a print dialog is accepted unless the text is empty.
    /// With the queue empty, file dialogs are cancelled and print dialogs accepted.
    QQueue<QString> fileAnswers;
    /// A print dialog answered "FILE.pdf" prints all pages to that file;
    /// "FILE.pdf:FROM-TO" prints that page range.
    QString pdfPrinter;
    bool m_hasPrinter = true;
    DriveKind m_driveKind = DriveKind::Fixed;
    /// When false, sleepMs returns at once (tests of Delay stay fast).
    bool realSleep = false;
    int sleepCount = 0;
    int pumpCount = 0;

    /// Messages only, in order (text of each).
    QStringList messages() const;
    void clear() { events.clear(); }

private:
    void record(const QString &kind, const QString &detail, const QString &text);
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_scratch;
    QMap<QString, QVariant> m_memory;
};

QString messageKindName(MessageKind kind);

} // namespace vedaris
