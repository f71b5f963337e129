#pragma once
// The Qt Widgets implementation of the platform services, installed by the
// program and its tools at start.

#include "platform/platform.h"

#include <memory>

class QSettings;

namespace vedaris {

class DesktopPlatform : public Platform {
public:
    /// \a settingsFile: INI file of the settings store; empty = the user's XDG config file.
    explicit DesktopPlatform(const QString &settingsFile = QString());
    ~DesktopPlatform() override;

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
    bool hasDefaultPrinter() override;
    QString printerFile() override;
    void setWallpaper(const QString &file, bool tile) override;
    DriveKind driveKind(const QString &path) override;

private:
    std::unique_ptr<QSettings> m_settings;
};

/// Turns a "Text|*.a;*.b|Text|*.c" filter into the ";;"-separated form Qt's dialogs take.
QString qtFileFilter(const QString &filter);

} // namespace vedaris
