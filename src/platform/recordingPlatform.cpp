/*
 * Stands in for the desktop in tests and headless runs: requests are logged as events instead of
 * being carried out, and dialogs are answered from a queue filled beforehand. The answers in
 * fileAnswers are shared by the open, save and print dialogs, so they must be queued in the order
 * the dialogs will appear. Settings really work, kept in an INI file or in memory, and event
 * pumping is real but counted.
 */
#include "platform/recordingPlatform.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

namespace vedaris {

QString messageKindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Plain: return QStringLiteral("plain");
    case MessageKind::Error: return QStringLiteral("error");
    case MessageKind::Warning: return QStringLiteral("warning");
    case MessageKind::Skinned: return QStringLiteral("skinned");
    }
    // Reached only by a value outside the enumeration.
    return QStringLiteral("plain");
}

RecordingPlatform::RecordingPlatform(const QString &settingsFile)
{
    // Without a file m_settings stays null, and every settings method then falls back to m_memory.
    if (!settingsFile.isEmpty())
        m_settings = std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
}

RecordingPlatform::~RecordingPlatform() = default;

void RecordingPlatform::record(const QString &kind, const QString &detail, const QString &text)
{
    events.append({kind, detail, text});
}

void RecordingPlatform::showMessage(MessageKind kind, const QString &text, const QString &caption)
{
    Q_UNUSED(caption);
    record(QStringLiteral("message"), messageKindName(kind), text);
}

QString RecordingPlatform::openFileDialog(const QString &filter)
{
    record(QStringLiteral("dialog"), QStringLiteral("open"), filter);
    // An empty queue acts like a cancelled dialog, as does a queued empty string.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString RecordingPlatform::saveFileDialog(const QString &filter, const QString &suggestedName)
{
    record(QStringLiteral("dialog"), QStringLiteral("save"), filter + QLatin1Char('\n') + suggestedName);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

bool RecordingPlatform::printDialog(QPrinter *printer, QWidget *)
{
    // Unlike the file dialogs, an empty queue here means accepted with the printer left as it is;
    // only a queued empty string cancels.
    const bool answered = !fileAnswers.isEmpty();
    const QString answer = answered ? fileAnswers.dequeue() : QString();
    // Recorded after the dequeue, so that the event carries the answer given.
    record(QStringLiteral("dialog"), QStringLiteral("print"), answer);
    if (answered && answer.isEmpty())
        return false;
    // "out.pdf:2-5" prints pages 2 to 5 into out.pdf, and plain "out.pdf" prints all pages. Any
    // other non-empty answer accepts the dialog without touching the printer.
    static const QRegularExpression pdf(QStringLiteral("^(.+\\.pdf)(?::(\\d+)-(\\d+))?$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pdf.match(answer);
    if (m.hasMatch() && printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m.captured(1));
        // The page group is optional; its captured length is 0 when the answer gave no range.
        if (m.capturedLength(2) > 0) {
            printer->setPrintRange(QPrinter::PageRange);
            printer->setFromTo(m.captured(2).toInt(), m.captured(3).toInt());
        } else {
            printer->setPrintRange(QPrinter::AllPages);
        }
    }
    return true;
}

QString RecordingPlatform::printerFile()
{
    if (!pdfPrinter.isEmpty())
        return pdfPrinter;
    // The scratch directory is made on the first request and then reused, so repeated calls return
    // the same path. QTemporaryDir removes it from disk when destroyed.
    if (!m_scratch)
        m_scratch = std::make_unique<QTemporaryDir>();
    return m_scratch->filePath(QStringLiteral("printer.pdf"));
}

void RecordingPlatform::shellOpen(const QString &file, const QString &parameters, const QString &verb)
{
    record(QStringLiteral("shell"), verb, parameters.isEmpty() ? file : file + QLatin1Char('\n') + parameters);
}

bool RecordingPlatform::startProgram(const QString &program, const QStringList &arguments,
                                     const QString &workDir)
{
    // The event text has the program on its first line and one argument on each line after it; the
    // working directory goes into the detail.
    QStringList all{program};
    all += arguments;
    record(QStringLiteral("program"), workDir, all.join(QLatin1Char('\n')));
    return true;
}

void RecordingPlatform::restartProgram()
{
    // This returns to the caller, whereas the desktop version ends the process, so code after the
    // call does run here.
    record(QStringLiteral("restart"), QString(), QString());
}

void RecordingPlatform::openHelp(const QString &helpFile, const QString &topic)
{
    record(QStringLiteral("help"), topic, helpFile);
}

QVariant RecordingPlatform::settingsValue(const QString &key, const QVariant &def)
{
    if (m_settings)
        return m_settings->value(key, def);
    return m_memory.value(key, def);
}

void RecordingPlatform::setSettingsValue(const QString &key, const QVariant &value)
{
    if (m_settings)
        m_settings->setValue(key, value);
    else
        m_memory.insert(key, value);
}

void RecordingPlatform::removeSettingsValue(const QString &key)
{
    if (m_settings)
        m_settings->remove(key);
    else
        m_memory.remove(key);
}

QStringList RecordingPlatform::settingsKeys(const QString &group)
{
    if (m_settings) {
        m_settings->beginGroup(group);
        QStringList keys = m_settings->childKeys();
        m_settings->endGroup();
        return keys;
    }
    QStringList keys;
    // The closing slash keeps group "Soft" from matching "Software/x".
    const QString prefix = group.endsWith(QLatin1Char('/')) ? group : group + QLatin1Char('/');
    for (auto it = m_memory.cbegin(); it != m_memory.cend(); ++it) {
        // Mirrors childKeys() by skipping deeper levels: for group "A", the keys "A/x" and "A/B/y"
        // give only "x".
        if (it.key().startsWith(prefix) && !it.key().mid(prefix.size()).contains(QLatin1Char('/')))
            keys.append(it.key().mid(prefix.size()));
    }
    return keys;
}

void RecordingPlatform::syncSettings()
{
    // The in-memory store has nothing to write out.
    if (m_settings)
        m_settings->sync();
}

void RecordingPlatform::setWallpaper(const QString &file, bool tile)
{
    // Only the request is logged; no wallpaper settings are stored, unlike on the desktop.
    record(QStringLiteral("wallpaper"), tile ? QStringLiteral("tile") : QStringLiteral("stretch"), file);
}

void RecordingPlatform::processEvents()
{
    ++pumpCount;
    Platform::processEvents();
}

void RecordingPlatform::sleepMs(int ms)
{
    ++sleepCount;
    // The request is counted even when realSleep is off and no time passes.
    if (realSleep)
        Platform::sleepMs(ms);
}

QStringList RecordingPlatform::messages() const
{
    QStringList out;
    // Events keep the order of the calls, so the texts come out in the order shown.
    for (const auto &e : events)
        if (e.kind == QLatin1String("message"))
            out.append(e.text);
    return out;
}

} // namespace vedaris
