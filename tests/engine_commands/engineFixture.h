#pragma once
// A scripted window on a small script in a temp course directory, with the
// recording platform. Controls are made here and registered the way the
// factory registers them, so each test holds exactly the objects it needs.

#include "archive/gPackUtils.h"
#include "common/engineWindow.h"
#include "common/testFiles.h"
#include "platform/recordingPlatform.h"

#include <QTemporaryDir>
#include <QWidget>

namespace vedaris::test {

struct EngineFixture : EngineWindow<> {
    QTemporaryDir dir;
    RecordingPlatform *platform = nullptr;
    QStringList handedOn;           ///< actions handed to the host (command())
    QList<RHelpAction> handedOnFull;

    /// \a script: the text after the window's own section; \a settingsFile
    /// keeps the settings store between two fixtures.
    explicit EngineFixture(const QString &script = QString(), const QString &settingsFile = QString())
    {
        platform = new RecordingPlatform(settingsFile);
        Platform::install(platform);
        setAppDir(dir.path());
        writeFile(dir, QStringLiteral("struct_test.txt"),
                  (QStringLiteral("[main]\ntype=form\nreg_dat=Software\\Vedaris\\Test\n") + script).toUtf8());
        start();
    }
    /// The engine goes before the course directory it reads from.
    ~EngineFixture() { close(); }

    void start()
    {
        open(QStringLiteral("struct_test.txt"));
        engine->LoadStruct();
        form->show();
        platform->clear();
    }

    /// Destroys the engine and window (favorites and position are saved).
    void stop() { close(); }

    void catchHandedOn()
    {
        QObject::connect(engine.get(), &TSkStract::command, engine.get(), [this](const RHelpAction &a) {
            handedOn << a.Action;
            handedOnFull << a;
        });
    }

    template <class T> T *add(const QString &name, const QString &type, const QString &list,
                              const QString &action = QString())
    {
        auto *c = new T(page());
        c->setObjectName(name);
        c->Name = name;
        c->Action = action;
        c->show();
        engine->registry().add(c, name, type, list);
        return c;
    }

    QStringList messages() const { return platform->messages(); }
    /// A script error as the engine shows it.
    static QString scriptError(const QString &text) { return QStringLiteral("struct_test.txt\r\n") + text; }
};

} // namespace vedaris::test
