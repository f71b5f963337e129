// The program's run-time modules (the sound device, the media player) and the
// sound output that opens its module only when a voice plays.

#include "flash/audio/mixer.h"
#include "flash/audio/pcm.h"
#include "flash/audio/qt/deviceOutput.h"
#include "flash/audio/qt/pcmSink.h"
#include "flash/audio/runtimeModule.h"

#include <QTest>
#include <QThread>

using namespace vedaris;

class TestModules : public QObject {
    Q_OBJECT
private slots:
    void entriesResolveOrSayWhyNot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("found");
        QTest::newRow("sound module") << QStringLiteral(VEDARIS_SOUND_MODULE) << QByteArray(flash::audio::kPcmSinkEntry)
                                      << true;
        QTest::newRow("entry it lacks") << QStringLiteral(VEDARIS_SOUND_MODULE) << QByteArray("noSuchEntry") << false;
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/libvedaris_none.so")
                                      << QByteArray(flash::audio::kPcmSinkEntry) << false;
    }
    void entriesResolveOrSayWhyNot()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, entry);
        QFETCH(bool, found);
        // Asked twice: the second answer is the first one, without a new search.
        for (int ask = 0; ask < 2; ++ask) {
            QString why;
            const QFunctionPointer f = moduleEntry(QStringLiteral("no/such/dir"), path, entry.constData(), &why);
            QCOMPARE(f != nullptr, found);
            QCOMPARE(why.isEmpty(), found);
        }
    }

    void deviceOutputKeepsTheClockUntilAVoicePlays()
    {
        auto mixer = std::make_shared<flash::audio::Mixer>();
        auto out = flash::audio::makeDeviceOutput(mixer);
        out->frameDone(0.03);
        QThread::msleep(30);
        out->frameDone(0.03);
        // Nothing plays: no device is opened, and the voices' time follows the wall clock.
        QVERIFY(mixer->mixedFrames() >= flash::audio::MixRate / 100);
        QVERIFY(mixer->mixedFrames() <= out->heardFrames());
    }
};

QTEST_GUILESS_MAIN(TestModules)
#include "tst_modules.moc"
