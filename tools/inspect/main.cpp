// vedaris-inspect: loads a course offscreen with the recording platform, runs
// steps, closes the window as the user would, and writes a JSON report.

#include "inspectSteps.h"

#include "app/startup.h"
#include "app/uMain.h"
#include "archive/gPack.h"
#include "controls/uFORM.h"
#include "engine/describe.h"
#include "engine/formState.h"
#include "engine/skUseStract.h"
#include "platform/recordingPlatform.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <cstdio>

using namespace vedaris;

namespace {

const char kUsage[] =
    "usage: vedaris-inspect [--course DIR] [--script NAME] [--settings FILE] [STEP]... [--json FILE] [--png FILE]\n"
    "steps: --do COMMANDS, --click NAME, --dblclick NAME, --key KEYS, --select NAME INDEX,\n"
    "       --resize WxH, --wait MS, --answer TEXT\n";

QString optionValue(const QStringList &args, const QString &name)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

QJsonArray eventsJson(const RecordingPlatform &p, const QString &kind)
{
    QJsonArray out;
    for (const auto &e : p.events)
        if (e.kind == kind)
            out.append(QJsonObject{{"detail", e.detail}, {"text", e.text}});
    return out;
}

// Modal windows opened by commands would wait for a user: each is described
// and closed as soon as its loop runs.
struct ModalCloser : QObject {
    QJsonArray windows;
    QList<QString> pending;
    void watch(TSkStract &engine)
    {
        QObject::connect(&engine, &TSkStract::modalWindowOpened, this, [this](const QString &script) {
            pending.append(script);
            QTimer::singleShot(0, this, [this] { closeModal(); });
        });
    }
    void closeModal()
    {
        bool closed = false;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<TfrmFORM *>(w);
            if (!form || !form->isVisible() || !isInModalLoop(form))
                continue;
            windows.append(QJsonObject{{"script", form->ScriptName}, {"caption", form->windowTitle()}});
            form->close();
            closed = true;
        }
        if (closed)
            pending.removeFirst();
        if (!pending.isEmpty()) // not in its loop yet: look again shortly
            QTimer::singleShot(10, this, [this] { closeModal(); });
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    QString error;
    const QList<InspectStep> steps = parseSteps(args, error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "vedaris-inspect: %s\n%s", qPrintable(error), kUsage);
        return 2;
    }

    auto *platform = new RecordingPlatform(optionValue(args, QStringLiteral("--settings")));
    Platform::install(platform);
    enterCourse(courseDirFromArguments(args));
    checkScreen(QApplication::primaryScreen());

    const QString script = optionValue(args, QStringLiteral("--script"));
    std::unique_ptr<TSkForm> window;
    TSkStract *engine = nullptr;
    std::unique_ptr<TSkStract> ownEngine;
    if (script.isEmpty()) {
        auto *main = new TfrmMain();
        window.reset(main);
        main->FormCreate();
        engine = main->engine();
    } else {
        OpenArchive(QStringLiteral("interface.dat"));
        window = std::make_unique<TfrmFORM>();
        ownEngine = std::make_unique<TSkStract>(window.get(), script);
        engine = ownEngine.get();
        try {
            engine->LoadStruct();
        } catch (const std::exception &e) {
            reportException(e);
        }
        engine->Activate();
    }
    if (scriptVisible(window.get()))
        window->show();
    QCoreApplication::processEvents();

    ModalCloser closer;
    closer.watch(*engine);
    QJsonArray stepErrors;
    for (const InspectStep &step : steps) {
        const QString err = runStep(*engine, *platform, step);
        if (!err.isEmpty())
            stepErrors.append(step.kind + QStringLiteral(": ") + err);
    }

    QJsonObject report;
    report["window"] = describeWindow(*engine);
    report["load_completed"] = engine->loadCompleted();

    const QString png = optionValue(args, QStringLiteral("--png"));
    if (!png.isEmpty())
        window->grab().save(png);

    // Closing as the user would: the engine saves position and favorites.
    if (script.isEmpty())
        window->close();
    else
        ownEngine.reset();
    window.reset();

    QJsonArray messages;
    for (const auto &e : platform->events)
        if (e.kind == QLatin1String("message"))
            messages.append(QJsonObject{{"kind", e.detail}, {"text", e.text}});
    report["messages"] = messages;
    report["shell"] = eventsJson(*platform, QStringLiteral("shell"));
    report["programs"] = eventsJson(*platform, QStringLiteral("program"));
    report["help"] = eventsJson(*platform, QStringLiteral("help"));
    report["restarts"] = eventsJson(*platform, QStringLiteral("restart")).size();
    report["modal_windows"] = closer.windows;
    report["step_errors"] = stepErrors;

    const QByteArray json = QJsonDocument(report).toJson(QJsonDocument::Indented);
    const QString jsonFile = optionValue(args, QStringLiteral("--json"));
    if (jsonFile.isEmpty()) {
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    } else {
        QFile f(jsonFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size()) {
            std::fprintf(stderr, "vedaris-inspect: cannot write %s\n", qPrintable(jsonFile));
            return 1;
        }
    }
    return 0;
}
