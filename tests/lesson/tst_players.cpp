// The Flash and media players as scripts use them: keys, commands, the seek
// bar, fscommands, the external viewer and bad movies.

#include "engine_commands/engineFixture.h"
#include "testMovies.h"

#include "controls/skFlash.h"
#include "controls/skMedia.h"
#include "controls/skTrackBar.h"
#include "engine/lookups.h"

#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

using namespace vedaris;
using namespace vedaris::test;

namespace {

// Runs small scripts against a real engine and checks the flash and media controls through their
// state, the recorded messages and the platform events. A test writes its movie or sound files
// first, because the load key is acted on when the script starts, then calls load() and only
// afterwards looks the controls up by name. Commands go in through RunAction(), and some tests
// also call the control directly or emit the seek bar's signals. Frames are mostly advanced by
// calling tick() by hand, so the expected frame numbers do not depend on elapsed time.
struct Players : EngineFixture {
    /// Rewrites the window's script with \a script and loads it again.
    void load(const QString &script)
    {
        stop();
        // The fixed header supplies the main form, so a test passes only the sections of its own
        // controls. The file has to be complete before start() reads it.
        writeFile(dir, QStringLiteral("struct_test.txt"),
                  (QStringLiteral("[main]\ntype=form\nreg_dat=Software\\Vedaris\\Test\n") + script).toUtf8());
        start();
        catchHandedOn();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    TSkFlash *flash(const QString &name) { return GetFlash(*engine, name); }
};

// One second of 8 kHz mono silence as a WAV file.
QByteArray silenceWav()
{
    const quint32 samples = 8000;
    QByteArray wav;
    // The value is swapped in the by-value parameter before its bytes are copied, so the file is
    // little-endian on any host.
    auto u32 = [&wav](quint32 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&wav](quint16 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char *>(&v), 2); };
    wav.append("RIFF");
    // The RIFF size leaves out its own eight bytes: 36 bytes of remaining header plus 8000 samples
    // of 2 bytes gives 16036.
    u32(36 + samples * 2);
    wav.append("WAVEfmt ");
    // A 16-byte format chunk: PCM, one channel, 8000 samples and 16000 bytes a second, 2 bytes per
    // sample frame, 16 bits. The byte rate must equal rate times frame size, or the length a
    // player works out is wrong.
    u32(16); u16(1); u16(1); u32(8000); u32(16000); u16(2); u16(16);
    wav.append("data");
    u32(samples * 2);
    wav.append(QByteArray(int(samples * 2), '\0'));
    return wav;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for its
// namesake. Every test builds its own Players, so none depends on what another left behind.
class TestPlayers : public QObject {
    Q_OBJECT

private slots:
    void keysLoadAndAttach()
    {
        Players f;
        // writeMovie() returns an error text, so an empty result means the file was written.
        QVERIFY(writeMovie(f.dir.path(), "a.swf", movieText(24)).isEmpty());
        QVERIFY(writeMovie(f.dir.path(), "b.swf", movieText(6)).isEmpty());
        f.load("[bar]\ntype=track_bar\n"
               "[clip]\ntype=flash\nloop=true\ntrack_bar=bar\nload=a.swf\n"
               "[plain]\ntype=flash\nload=b.swf\n");
        TSkFlash *clip = f.flash("clip");
        TSkFlash *plain = f.flash("plain");
        QVERIFY(clip && plain);
        QCOMPARE(clip->ClipName(), f.path("a.swf"));
        QVERIFY(clip->Playing());
        QVERIFY(clip->Loop());
        QCOMPARE(clip->TotalFrames(), 24);
        // The bar's range comes from the movie: 24 frames make a maximum of 24.
        QCOMPARE(GetTrackBar(*f.engine, "bar")->Max(), 24);
        QVERIFY(clip->TimerEnabled());
        // Without a seek bar the clip plays and the timer stays off.
        QVERIFY(plain->Playing());
        QVERIFY(!plain->TimerEnabled());
        QVERIFY(!plain->Loop());
        QVERIFY(f.messages().isEmpty());
    }

    void commandsDriveTheMovie()
    {
        Players f;
        QVERIFY(writeMovie(f.dir.path(), "a.swf", movieText(24)).isEmpty());
        f.load("[clip]\ntype=flash\nload=a.swf\n");
        TSkFlash *clip = f.flash("clip");
        // Five ticks from frame 0 reach frame 5, which gives the stop command below something to
        // rewind.
        for (int i = 0; i < 5; ++i)
            clip->tick();
        QCOMPARE(clip->CurrentFrame(), 5);
        f.engine->RunAction("flash_stop*clip");
        QVERIFY(!clip->Playing());
        QCOMPARE(clip->CurrentFrame(), 0);
        f.engine->RunAction("flash_play*clip");
        QVERIFY(clip->Playing());
        clip->tick();
        QCOMPARE(clip->CurrentFrame(), 1);
        f.engine->RunAction("flash_pause*clip");
        QVERIFY(!clip->Playing());
        // The same command toggles: the first pause stops the movie, the second lets it play on.
        f.engine->RunAction("flash_pause*clip");
        QVERIFY(clip->Playing());
        // A movie that does not exist: one message, the clip that was
        // playing keeps playing.
        f.engine->RunAction("flash_load*clip*" + f.path("none.swf"));
        QCOMPARE(f.messages(), QStringList{"Не найден файл " + f.path("none.swf")});
        QCOMPARE(clip->ClipName(), f.path("a.swf"));
        QVERIFY(clip->Playing());
        QCOMPARE(clip->TotalFrames(), 24);
        // Stepping plays on from the frame it reaches.
        clip->Stop();
        // Stop() keeps the current frame, unlike the flash_stop command, which went back to 0. The
        // clip is still on frame 1 from the single tick above, so one step forward gives 2 and one
        // step back gives 1.
        clip->NextFrame();
        QCOMPARE(clip->CurrentFrame(), 2);
        QVERIFY(clip->Playing());
        clip->PrevFrame();
        QCOMPARE(clip->CurrentFrame(), 1);
    }

    void badMoviesKeepThePreviousClip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // With 30 frames this movie differs from the 24-frame clip already playing, so the frame
        // count shows which of the two is loaded.
        const QByteArray good = swfgen::buildMovie(movieText(30)).swf;
        QTest::newRow("not swf") << "text.swf" << QByteArray("<html>not a movie</html>") << "Не удалось открыть ролик ";
        // Half of a valid file keeps a correct start, so the failure has to be noticed beyond the
        // signature.
        QTest::newRow("truncated") << "cut.swf" << good.left(good.size() / 2) << "Не удалось открыть ролик ";
        QTest::newRow("empty") << "empty.swf" << QByteArray() << "Не удалось открыть ролик ";
        // A directory counts as a missing file, not as an unreadable movie, hence the other
        // message. Its bytes column is unused.
        QTest::newRow("directory") << "folder" << QByteArray() << "Не найден файл ";
    }

    void badMoviesKeepThePreviousClip()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Players f;
        QVERIFY(writeMovie(f.dir.path(), "a.swf", movieText(24)).isEmpty());
        // The row's name decides what is created: this one needs a directory in place of a file.
        if (name == "folder") {
            QVERIFY(QDir(f.dir.path()).mkdir(name));
        } else {
            QVERIFY(writeFile(f.path(name), bytes));
        }
        f.load("[clip]\ntype=flash\nload=a.swf\n");
        TSkFlash *clip = f.flash("clip");
        // One tick moves the clip off frame 0, so a failed load that restarted it would show up in
        // the frame check below.
        clip->tick();
        f.engine->RunAction("flash_load*clip*" + f.path(name));
        QCOMPARE(f.messages().size(), 1);
        // Only the start is compared, which leaves room for details after the path.
        QVERIFY2(f.messages().first().startsWith(message + f.path(name)), qPrintable(f.messages().first()));
        QCOMPARE(clip->ClipName(), f.path("a.swf"));
        QCOMPARE(clip->TotalFrames(), 24);
        QCOMPARE(clip->CurrentFrame(), 1);
        QVERIFY(clip->Playing());
    }

    void seekBarCouplesWithTheMovie()
    {
        Players f;
        QVERIFY(writeMovie(f.dir.path(), "a.swf", movieText(24)).isEmpty());
        f.load("[bar]\ntype=track_bar\n[clip]\ntype=flash\ntrack_bar=bar\nload=a.swf\n");
        TSkFlash *clip = f.flash("clip");
        TSkTrackBar *bar = GetTrackBar(*f.engine, "bar");
        // Moves the movie to frame 7, so that frame 0 after the release can only have come from
        // the bar.
        for (int i = 0; i < 7; ++i)
            clip->tick();
        // Pressing halts both movie and timer; a running timer would keep moving the bar while the
        // user drags it.
        emit bar->pressed();
        QVERIFY(!clip->Playing());
        QVERIFY(!clip->TimerEnabled());
        // A release at position 1 resumes from frame 0.
        bar->SetPosition(1);
        emit bar->released();
        QCOMPARE(clip->CurrentFrame(), 0);
        QVERIFY(clip->Playing());
        QVERIFY(clip->TimerEnabled());
        // The script is handed the frame, 0, and not the bar position, 1. The press hands on
        // nothing, since this is the only entry.
        QCOMPARE(f.handedOn, QStringList{"flash_track*0"});
        // The timer moves the bar to the current frame.
        for (int i = 0; i < 9; ++i)
            clip->tick();
        // The movie must stand still while the wait below runs the event loop, or it could pass
        // frame 9 before the bar is compared. The timer still delivers that last position.
        clip->Stop();
        QTRY_COMPARE_WITH_TIMEOUT(bar->Position(), 9, 2000);
    }

    void fscommandsReachTheDispatcher()
    {
        Players f;
        // Descriptions count frames from 1 and CurrentFrame() from 0, so "at 2" is reached by a
        // single tick. The command and its argument arrive joined by a star.
        QVERIFY(writeMovie(f.dir.path(), "a.swf", movieText(4, "at 2 action \"fscommand next 5\"\n")).isEmpty());
        f.load("[clip]\ntype=flash\nload=a.swf\n");
        f.flash("clip")->tick();
        QTRY_COMPARE(f.handedOn, QStringList{"next*5"});
    }

    void endlessScriptIsAborted()
    {
        Players f;
        QVERIFY(writeMovie(f.dir.path(), "a.swf", movieText(4, "at 1 action \"again:; jump again\"\n")).isEmpty());
        // The clip starts without a movie so that the spy is connected before the endless script
        // can run for the first time.
        f.load("[clip]\ntype=flash\n");
        TSkFlash *clip = f.flash("clip");
        QSignalSpy aborted(clip, &flash::FlashPlayer::scriptAborted);
        clip->LoadClip(f.path("a.swf"));
        clip->tick();
        QTRY_VERIFY(!aborted.isEmpty());
        // Still a working control.
        clip->GotoFrame(3);
        QCOMPARE(clip->CurrentFrame(), 3);
    }

    void openInViewer()
    {
        Players f;
        QVERIFY(writeMovie(f.dir.path(), "a.swf", movieText(24)).isEmpty());
        f.load("[clip]\ntype=flash\nload=a.swf\n");
        TSkFlash *clip = f.flash("clip");
        // A frame other than 0 makes the frame argument recognisable in the viewer's command line.
        clip->GotoFrame(4);
        auto shells = [&f] {
            QStringList out;
            for (const RecordedEvent &e : f.platform->events)
                if (e.kind == "shell")
                    out << e.text;
            return out;
        };
        f.engine->RunAction("flash_view*clip");
        // Without a viewer in the settings, the movie's path alone is passed to the shell.
        QCOMPARE(shells(), QStringList{f.path("a.swf")});
        f.platform->clear();
        f.platform->setSettingsValue("Software/Qorvan/Tavrell/ViewFlash", "/opt/viewer");
        f.engine->RunAction("flash_view*clip");
        // With a viewer set, the recorded text is the program, a line break, then the quoted path
        // and the quoted current frame.
        QCOMPARE(shells(), QStringList{"/opt/viewer\n\"" + f.path("a.swf") + "\" \"4\""});
        f.platform->clear();
        // When the drive is reported as a CD-ROM, the command starts nothing, even though a viewer
        // was set above.
        f.platform->m_driveKind = DriveKind::CdRom;
        f.engine->RunAction("flash_view*clip");
        QVERIFY(shells().isEmpty());
    }

    void mediaPlaysPausesAndStops()
    {
        Players f;
        QVERIFY(writeFile(f.path("tone.wav"), silenceWav()));
        f.load("[bar]\ntype=track_bar\n[sound]\ntype=media\ntrack_bar=bar\n[quiet]\ntype=media\n");
        TSkMedia *media = GetMedia(*f.engine, "sound");
        f.engine->RunAction("media_load*sound*tone.wav");
        // The media player keeps the name as the script gave it, whereas the Flash player reports
        // the full path.
        QCOMPARE(media->ClipName(), QStringLiteral("tone.wav"));
        QVERIFY(media->TimerEnabled());
        // The length becomes known only while the event loop runs. The file lasts 1000 ms, and 900
        // allows for a backend that rounds down.
        QTRY_VERIFY_WITH_TIMEOUT(media->Length() > 900, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(GetTrackBar(*f.engine, "bar")->Max(), int(media->Length()), 2000);
        QTRY_COMPARE_WITH_TIMEOUT(media->State(), QStringLiteral("playing"), 5000);
        f.engine->RunAction("media_pause*sound");
        QCOMPARE(media->State(), QStringLiteral("paused"));
        QVERIFY(!media->TimerEnabled());
        // Pause resumes a paused clip, and the timer stays off.
        f.engine->RunAction("media_pause*sound");
        QCOMPARE(media->State(), QStringLiteral("playing"));
        QVERIFY(!media->TimerEnabled());
        f.engine->RunAction("media_stop*sound");
        QCOMPARE(media->State(), QStringLiteral("stopped"));
        QCOMPARE(media->Position(), 0);
        QJsonObject described;
        media->describe(described);
        QCOMPARE(described["file"].toString(), QStringLiteral("tone.wav"));
        QCOMPARE(described["state"].toString(), QStringLiteral("stopped"));
        QCOMPARE(described["length"].toInteger(), media->Length());
        QCOMPARE(described["timer"].toBool(), false);
        // Play switches the timer back on, which resuming through pause did not do.
        f.engine->RunAction("media_play*sound");
        QVERIFY(media->TimerEnabled());
        // A player without a clip or seek bar: play enables the timer and nothing breaks.
        TSkMedia *quiet = GetMedia(*f.engine, "quiet");
        f.engine->RunAction("media_play*quiet");
        QVERIFY(quiet->TimerEnabled());
        QCOMPARE(quiet->State(), QStringLiteral("stopped"));
        QVERIFY(f.messages().isEmpty());
    }

    void mediaThatCannotPlayIsReported()
    {
        Players f;
        QVERIFY(writeFile(f.path("bad.wav"), "RIFF this is not a sound file at all"));
        f.load("[sound]\ntype=media\n");
        TSkMedia *media = GetMedia(*f.engine, "sound");
        // Connected before the load, so an error raised straight away is counted as well.
        QSignalSpy failed(media, &TSkMedia::mediaError);
        f.engine->RunAction("media_load*sound*bad.wav");
        QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), 10000);
        QVERIFY(f.messages().last().startsWith("Не удалось воспроизвести файл bad.wav"));
        QVERIFY(!media->TimerEnabled());
    }
};

QTEST_MAIN(TestPlayers)
#include "tst_players.moc"
