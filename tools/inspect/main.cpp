// vedaris-inspect: loads a course offscreen with the recording platform, runs
// steps, closes the window as the user would, and writes a JSON report.

#include "inspectSteps.h"
#include "modalWindows.h"

#include "app/startup.h"
#include "app/uMain.h"
#include "archive/gPack.h"
#include "controls/uFORM.h"
#include "engine/describe.h"
#include "engine/formState.h"
#include "engine/skUseStract.h"
#include "html/htmlWindows.h"
#include "platform/recordingPlatform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace vedaris;

namespace {

// Goes to stdout for --help and to stderr after a command line error. The steps described here
// have to be kept in line with stepArity.
const char kUsage[] =
    "usage: vedaris-inspect [--course DIR] [--script NAME] [--settings FILE] [STEP]... [--json FILE] [--png FILE]\n"
    "steps, run in order after loading:\n"
    "  --do COMMANDS      dispatch a command string\n"
    "  --click NAME       click an object       --dblclick NAME   double-click it\n"
    "  --key KEYS         a shortcut text such as Ctrl+O, sent as real key events\n"
    "  --select NAME N    select item N of a list or combo box\n"
    "  --resize WxH       resize the window     --wait MS         run the event loop\n"
    "  --answer TEXT      answer the next file or print dialog (empty text cancels)\n"
    "  --link NAME TARGET click the link with exactly that target in HTML view NAME\n"
    "  --node NAME N      click node N (0-based, load order) of a tree or extended tree\n"
    "  --ticks NAME N     run N frames of flash object NAME without waiting\n"
    "  --goto-frame N     the external entry point: flash_see goes to frame N\n"
    "  --var NAME         report the movie variable NAME of every flash object\n"
    "  --menu NAME INDEX  trigger item INDEX (0-based, as in menu_items) of popup menu NAME\n"
    "  --hold             the modal window the next step opens stays open: the steps after it act\n"
    "                     on that window until --close, which closes it as its close button would\n"
    "                     (a held window is reported, and --png shows it, as it stands then)\n"
    "  --close            closes the innermost held window\n"
    "  --no-printer       from now on no printer is configured\n"
    "  print dialogs: --answer FILE.pdf prints every page to FILE.pdf, FILE.pdf:FROM-TO that range\n"
    "relative --json, --png and --settings paths are taken from the directory the tool started in.\n";

// The first occurrence counts. An option that is absent gives a null string; one without a value
// has already been refused by parseSteps.
QString optionValue(const QStringList &args, const QString &name)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

// Popup menus opened by a step would wait for a user: each is recorded and
// closed as soon as it shows (modal windows: modalWindows.h).
class Watcher : public QObject {
public:
    // Kept in the order the menus showed, each with its position at that moment.
    QJsonArray popups;

protected:
    // Installed on the application, so it sees the events of every object in the main thread. It
    // returns false throughout, so each event still reaches its receiver.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *menu = qobject_cast<QMenu *>(watched)) {
                popups.append(QJsonObject{{"menu", menu->objectName()}, {"x", menu->x()}, {"y", menu->y()}});
                // The menu is still handling its show event here, so closing waits for the next
                // turn of the event loop. With the menu as context object, the call is dropped if
                // the menu is destroyed first.
                QTimer::singleShot(0, menu, [menu] { menu->close(); });
            }
        }
        return false;
    }
};

// The recorded text packs several fields separated by line breaks. A shell event with "a.txt", a
// break and "/p" gives the file a.txt and the parameters /p; for a program, each line after the
// first becomes an argument of its own. Events of other kinds are left out.
QJsonArray shellJson(const RecordingPlatform &p)
{
    QJsonArray out;
    for (const auto &e : p.events) {
        if (e.kind == QLatin1String("shell"))
            out.append(QJsonObject{{"kind", "open"}, {"verb", e.detail}, {"file", e.text.section('\n', 0, 0)},
                                   {"parameters", e.text.section('\n', 1)}});
        else if (e.kind == QLatin1String("program"))
            out.append(QJsonObject{{"kind", "program"}, {"program", e.text.section('\n', 0, 0)},
                                   {"arguments", QJsonArray::fromStringList(e.text.split('\n').mid(1))},
                                   {"directory", e.detail}});
        else if (e.kind == QLatin1String("help"))
            out.append(QJsonObject{{"kind", "help"}, {"file", e.text}, {"topic", e.detail}});
        else if (e.kind == QLatin1String("restart"))
            out.append(QJsonObject{{"kind", "restart"}});
    }
    return out;
}

// The picture file last made the desktop wallpaper, or null.
QJsonValue wallpaperJson(const RecordingPlatform &p)
{
    // Searches from the newest event back, so with several wallpaper changes the last one is
    // reported.
    for (auto it = p.events.crbegin(); it != p.events.crend(); ++it)
        if (it->kind == QLatin1String("wallpaper"))
            return it->text;
    return QJsonValue::Null;
}

} // namespace

int main(int argc, char **argv)
{
    // Must happen before QApplication is constructed, because that is when Qt picks its platform
    // plugin. A value already in the environment wins, so a run can also be watched on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ведарис"));
    installTranslations();
    installProgramIcon();
    const QStringList args = QApplication::arguments();
    // Answered before parseSteps, which knows neither word and would reject them.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    QString error;
    QList<InspectStep> steps = parseSteps(args, error);
    // Exit code 2 stands for a bad command line and 1 for a JSON file that could not be written.
    // Failed steps are only listed in the report and leave the code at 0.
    if (!error.isEmpty()) {
        std::fprintf(stderr, "vedaris-inspect: %s\n%s", qPrintable(error), kUsage);
        return 2;
    }

    // Start-up enters the course directory; the file paths given belong to the caller's.
    const QDir startDir = QDir::current();
    // An option not given stays empty and does not turn into the start directory, since the code
    // below tests for empty. Absolute paths pass through unchanged.
    const auto outputPath = [&](const QString &option) {
        const QString value = optionValue(args, option);
        return value.isEmpty() ? value : startDir.absoluteFilePath(value);
    };
    const QString png = outputPath(QStringLiteral("--png"));
    const QString jsonFile = outputPath(QStringLiteral("--json"));

    // The folder lasts until main returns and is then deleted, so a run without --settings starts
    // with no settings file and leaves none behind.
    QTemporaryDir scratch;
    QString settings = outputPath(QStringLiteral("--settings"));
    if (settings.isEmpty())
        settings = scratch.filePath(QStringLiteral("settings.ini"));
    auto *platform = new RecordingPlatform(settings);
    // Installed before the course is entered and any window is built, so that messages from
    // loading are recorded as well.
    Platform::install(platform);
    installHtmlWindows();
    // A PDF answer names a file from where the inspector was started, not
    // from the course directory it works in.
    static const QRegularExpression pdfAnswer(QStringLiteral("\\.pdf(:\\d+-\\d+)?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Started in /work, the answer "out.pdf:2-5" becomes "/work/out.pdf:2-5": only the front
    // changes and the page range stays at the end. Other answers, including the empty one that
    // cancels, are left alone. This has to happen before ModalWindows takes its copy of the steps.
    for (InspectStep &step : steps)
        if (step.kind == QLatin1String("answer") && pdfAnswer.match(step.args.value(0)).hasMatch())
            step.args[0] = startDir.absoluteFilePath(step.args[0]);
    enterCourse(courseDirFromArguments(args));
    checkScreen(QApplication::primaryScreen());

    Watcher watcher;
    // In place before the window is created, so menus that open while it loads are caught too.
    app.installEventFilter(&watcher);

    const QString script = optionValue(args, QStringLiteral("--script"));
    // The window is owned here in both cases. The engine is owned here only with --script;
    // otherwise it belongs to the main window, and the plain pointer just refers to one or the
    // other.
    std::unique_ptr<TSkForm> window;
    std::unique_ptr<TSkStract> ownEngine;
    TSkStract *engine = nullptr;
    if (script.isEmpty()) {
        auto *main = new TfrmMain();
        window.reset(main);
        main->FormCreate();
        // Read only after FormCreate has run, as the rest of main uses the engine without a null
        // check.
        engine = main->engine();
    } else {
        OpenArchive(QStringLiteral("interface.dat"));
        window = std::make_unique<TfrmFORM>();
        ownEngine = std::make_unique<TSkStract>(window.get(), script);
        engine = ownEngine.get();
        try {
            // A script that fails to load leaves a message and the run goes on with whatever was
            // loaded, so a report is still written.
            engine->LoadStruct();
        } catch (const std::exception &e) {
            reportException(e);
        }
        engine->Activate();
    }
    if (scriptVisible(window.get()))
        window->show();
    QCoreApplication::processEvents();
    ModalWindows modal(*platform, steps);
    // Has to come before run: a modal window opened by an unwatched engine would not be closed by
    // anyone, and its step would wait in the window's loop.
    modal.watch(engine);
    // Commands handed to the window's host hook, in order. Only a hook that
    // exists is wrapped: without one, unknown commands are ignored and the
    // dispatch goes on, which a recorder would change.
    QJsonArray hostCommands;
    if (engine->hasHost())
        QObject::connect(engine, &TSkStract::command, engine,
                         [&hostCommands](const RHelpAction &a) { hostCommands.append(a.Action); });

    // A step may close the main window (form_close), which destroys its engine.
    QPointer<TSkStract> live(engine);
    // Copied while the engine surely exists, because the check for the file's removal comes after
    // the engine is gone.
    const QString tempScript = engine->TempScript;
    QJsonObject report;
    report["script"] = window->ScriptName;
    report["temp_script"] = tempScript;
    // Returns when the steps are used up, including those that ran on held windows in nested
    // loops.
    modal.run(engine);
    const QJsonArray stepErrors = modal.stepErrors;

    // Null when a step closed the main window. The engine can then no longer be described, and the
    // report says so through closed_by_step.
    if (live) {
        QJsonObject windowJson = describeWindow(*engine);
        if (auto *main = qobject_cast<TfrmMain *>(engine->Form)) {
            windowJson["chapter_index"] = main->ChapterIndex;
            windowJson["paragraph_index"] = main->ParagraphIndex;
            windowJson["button_list"] = main->ButtonList ? QJsonValue(QJsonArray::fromStringList(*main->ButtonList))
                                                         : QJsonValue(QJsonValue::Null);
        }
        report["window"] = windowJson;
        report["objects"] = describeObjects(*engine);
        // A held window's picture takes precedence, since that window is closed by now and cannot
        // be grabbed any more.
        const QImage shot = modal.heldShot.isNull() ? window->grab().toImage() : modal.heldShot;
        if (!png.isEmpty() && !shot.save(png))
            std::fprintf(stderr, "vedaris-inspect: cannot write %s\n", qPrintable(png));
    } else {
        report["window"] = QJsonValue::Null;
        report["objects"] = QJsonArray();
        report["closed_by_step"] = true;
    }

    // Closing as the user would: the engine saves position and favorites and
    // deletes its temporary script.
    if (script.isEmpty())
        window->close();
    else
        ownEngine.reset();
    // With --script the engine was built on this window and has been destroyed just above, so the
    // window goes last.
    window.reset();
    // Means something only after the engine is gone, because deleting the script is part of
    // closing.
    report["temp_script_removed"] = !QFile::exists(tempScript);

    // Collected after closing, so that messages raised by the closing itself are included.
    QJsonArray messages;
    for (const auto &e : platform->events)
        if (e.kind == QLatin1String("message"))
            messages.append(QJsonObject{{"kind", e.detail}, {"text", e.text}});
    report["messages"] = messages;
    report["shell"] = shellJson(*platform);
    report["wallpaper"] = wallpaperJson(*platform);
    report["modal_windows"] = modal.entries;
    report["popups"] = watcher.popups;
    report["host_commands"] = hostCommands;
    // The key appears only when a step failed; a reader must take its absence as no errors.
    if (!stepErrors.isEmpty())
        report["step_errors"] = stepErrors;

    const QByteArray json = QJsonDocument(report).toJson(QJsonDocument::Indented);
    if (jsonFile.isEmpty()) {
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    } else {
        QFile f(jsonFile);
        // A short write counts as a failure too, so exit code 0 means that write accepted the
        // whole report.
        if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size()) {
            std::fprintf(stderr, "vedaris-inspect: cannot write %s\n", qPrintable(jsonFile));
            return 1;
        }
    }
    return 0;
}
