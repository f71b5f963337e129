// The running player's entry point on the session bus (run under
// dbus-run-session): another program moves the lesson movie to a frame.

#include "lessonCourse.h"

#include "app/mainBus.h"
#include "app/uMain.h"
#include "archive/gPack.h"
#include "controls/skFlash.h"
#include "engine/lookups.h"
#include "platform/recordingPlatform.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QThread>

#include <atomic>
#include <QtTest>

using namespace vedaris;

class TestDBus : public QObject {
    Q_OBJECT

private slots:
    void gotoFrameFromAnotherProgram()
    {
        Platform::install(new RecordingPlatform());
        QTemporaryDir dir;
        QCOMPARE(test::writeLessonCourse(dir), QString());
        TfrmMain main;
        main.FormCreate();
        QTRY_VERIFY(main.busRegistered()); // the bus answers through the event loop
        TSkFlash *flash = GetFlash(*main.engine(), "flash_see");
        flash->Stop();

        // Another program: its own connection, on a thread of its own so that
        // this thread's event loop serves the call (QDBusInterface blocks).
        QString error;
        std::atomic<bool> done = false;
        std::unique_ptr<QThread> other(QThread::create([&error, &done] {
            QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
            QDBusInterface player(MainBus::kService, MainBus::kPath, "org.vedaris.Player", client);
            if (!player.isValid())
                error = player.lastError().message();
            else if (const QDBusMessage reply = player.call("GotoFrame", 120); reply.type() == QDBusMessage::ErrorMessage)
                error = reply.errorMessage();
            done = true;
        }));
        other->start();
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        other->wait();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(flash->CurrentFrame(), 120);
        QVERIFY(!flash->Playing());

        // The name goes with the window.
        main.FormCloseQuery();
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(MainBus::kService).value());
        QDBusConnection::disconnectFromBus("client");
        CloseArchive();
    }

    // Another player holds the name: this one runs without the entry point,
    // and gives back nothing it does not hold when it closes.
    void nameHeldElsewhere()
    {
        Platform::install(new RecordingPlatform());
        QTemporaryDir dir;
        QCOMPARE(test::writeLessonCourse(dir), QString());
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
        QVERIFY(other.registerService(MainBus::kService));
        {
            TfrmMain main;
            main.FormCreate();
            QTest::qWait(200); // the bus's answer
            QVERIFY(!main.busRegistered());
            main.FormCloseQuery();
        }
        QCOMPARE(QDBusConnection::sessionBus().interface()->serviceOwner(MainBus::kService).value(),
                 other.baseService());
        other.unregisterService(MainBus::kService);
        QDBusConnection::disconnectFromBus("other");
        CloseArchive();
    }
};

QTEST_MAIN(TestDBus)
#include "tst_dbus.moc"
