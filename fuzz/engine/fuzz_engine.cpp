// A window built from arbitrary script text, then driven by arbitrary
// command strings and by a click and a key on each of its objects.
//
// Input: script text, a NUL byte, then command strings one per line (no NUL:
// the whole input is the script and the window's own action is all that
// runs). The script follows a form section of the harness, so its first
// keys are window keys. form_show is renamed before anything runs: its modal
// loop would wait for a user. Dialogs, message boxes and the settings store
// are the recording platform's.

#include "archive/gPackUtils.h"
#include "archive/textCodec.h"
#include "controls/uFORM.h"
#include "engine/skUseStract.h"
#include "platform/recordingPlatform.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace vedaris;

namespace {

constexpr int kMaxCommandLines = 64;
constexpr int kMaxDrivenObjects = 64;

struct Harness {
    QTemporaryDir dir;
    RecordingPlatform *platform = nullptr;

    Harness()
    {
        fresh();
        setAppDir(dir.path());
        // A list file and a page for the keys and commands that load them.
        writeFile(QStringLiteral("list.txt"), "One;1\nTwo;2\n;skip\nThree#;#3\n");
    }

    // A new store for every input: settings written under script-chosen
    // keys would otherwise pile up over a run.
    void fresh()
    {
        platform = new RecordingPlatform;
        Platform::install(platform);
    }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
};

Harness &harness()
{
    static int argc = 1;
    static char arg0[] = "fuzz_engine";
    static char *argv[] = {arg0, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Offscreen popups warn on every show; the log would drown the findings.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(app);
    static Harness h;
    return h;
}

QString neutralised(QString text)
{
    static const QRegularExpression modal(QStringLiteral("form_show"), QRegularExpression::CaseInsensitiveOption);
    return text.replace(modal, QStringLiteral("form_shown"));
}

template <class F> void guarded(F body)
{
    try {
        body();
    } catch (const std::exception &) {
        // Conversion errors end a load or a command string by design.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Harness &h = harness();
    h.fresh();

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QString script = neutralised(decodeCourseText(nul < 0 ? input : input.left(nul)));
    const QStringList commands =
        nul < 0 ? QStringList() : neutralised(decodeCourseText(input.mid(nul + 1))).split(QLatin1Char('\n'));

    h.writeFile(QStringLiteral("struct_fuzz.txt"), ("[main]\ntype=form\n" + script).toUtf8());
    {
        auto form = std::make_unique<TfrmFORM>();
        auto engine = std::make_unique<TSkStract>(form.get(), QStringLiteral("struct_fuzz.txt"));
        guarded([&] { engine->LoadStruct(); });
        guarded([&] { engine->Activate(); });
        form->show();

        for (int i = 0; i < commands.size() && i < kMaxCommandLines; ++i)
            guarded([&] { engine->RunAction(commands[i]); });

        // The objects' own handlers catch what their commands raise.
        QList<QObject *> objects;
        for (const auto &entry : engine->registry().objects())
            if (entry.object)
                objects << entry.object.data();
        for (int i = 0; i < objects.size() && i < kMaxDrivenObjects; ++i) {
            QPointer<QObject> o = objects[i];
            if (o)
                engine->ObjectClick(o);
            if (o)
                engine->ObjectKey(o, 'A', Qt::NoModifier);
            if (o)
                engine->TreeExSelect(o, true);
        }
        engine.reset();
        form.reset();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
