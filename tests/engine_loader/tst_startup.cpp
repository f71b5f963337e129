// Start-up: the course directory, the screen check, and the main window's
// life from its script to its close.

#include "app/startup.h"
#include "app/termination.h"
#include "app/uMain.h"
#include "common/testFiles.h"
#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "archive/packWriter.h"
#include "controls/skSkin.h"
#include "controls/skinFrame.h"
#include "engine/skUseStract.h"
#include "platform/recordingPlatform.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace vedaris;

// Runs the program's start-up code in one test process, as Qt Test calls the private slots in
// order and feeds a slot from the rows of its _data partner. The window tests install a
// RecordingPlatform, pack a temporary interface.dat, enter its directory and only then create a
// TfrmMain, whose FormCreate builds the window from struct_main.txt. What the window did is read
// back from its engine, from the script's temporary file and from the recording platform. The
// entered course, the open archive and the platform are shared by the whole process, so a test
// that used an archive ends with CloseArchive.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void courseDirectoryFromArgumentsOrEnvironment()
    {
        qputenv("VEDARIS_COURSE", "/from/env");
        QCOMPARE(courseDirFromArguments({"vedaris", "--course", "/c"}), QStringLiteral("/c"));
        // An argument without --course in front is not taken as a directory, so the environment
        // variable decides.
        QCOMPARE(courseDirFromArguments({"vedaris", "stray"}), QStringLiteral("/from/env"));
        // With neither source left the answer is a null string. Unsetting it here also keeps the
        // value from later tests.
        qunsetenv("VEDARIS_COURSE");
        QCOMPARE(courseDirFromArguments({"vedaris"}), QString());
    }

    void installedProgramFindsItsDemoCourse()
    {
        QTemporaryDir prefix;
        const QString bin = prefix.filePath("bin");
        QVERIFY(QDir().mkpath(bin));
        QCOMPARE(installedCourseDir(bin), QString()); // nothing installed: the executable's folder
        // The demo is looked up relative to the executable: from prefix/bin to
        // prefix/share/vedaris/demo. An empty interface.dat is enough to mark a directory as a
        // course.
        const QString demo = prefix.filePath("share/vedaris/demo");
        QVERIFY(test::writeFile(demo + "/interface.dat", QByteArray()));
        QCOMPARE(installedCourseDir(bin), demo);
        // A course beside the executable wins.
        QVERIFY(test::writeFile(bin + "/interface.dat", QByteArray()));
        QCOMPARE(installedCourseDir(bin), QString());
    }

    void mainWindowLoadsFromTheArchiveAndCleansUp()
    {
        auto *platform = new RecordingPlatform();
        Platform::install(platform);
        QTemporaryDir course;
        PackWriter writer;
        QVERIFY(writer.open(course.filePath("interface.dat")));
        // Windows-1251 text, scrambled as authors ship scripts.
        QVERIFY(writer.addEntry("struct_main.txt",
                                "[main]\r\ntype=form\r\ncaption=\xcf\xf0\xe8\xec\xe5\xf0\r\naction=test*started\r\n", true));
        QVERIFY2(writer.finish(), qPrintable(writer.errorString()));

        enterCourse(course.path());
        // Declared outside the block so that the path outlives the window and its engine.
        QString temp;
        {
            TfrmMain main;
            main.FormCreate();
            // The caption bytes cf f0 e8 ec e5 f0 are these six letters in Windows-1251; read as
            // Latin-1 or UTF-8 they would not match.
            QCOMPARE(main.windowTitle(), QStringLiteral("Пример"));
            QCOMPARE(main.objectName(), QStringLiteral("frmMain"));
            temp = main.engine()->TempScript;
            QVERIFY(QFile::exists(temp));
            QVERIFY(main.FormCloseQuery());
            // An accepted close query has already dropped the engine, which is why TempScript had
            // to be copied before it.
            QVERIFY(!main.engine());
        }
        QVERIFY(!QFile::exists(temp));
        // The script's own action comes first; the lesson player's lookups
        // of objects this script lacks are reported after it.
        QVERIFY(!platform->messages().isEmpty());
        // The action test*started reaches the platform as the message "started*".
        QCOMPARE(platform->messages().first(), QStringLiteral("started*"));
        CloseArchive();
    }

    void qtSpeaksRussian()
    {
        // The translators go in before the box is built, so that its standard buttons get their
        // labels from them.
        QVERIFY(installTranslations()); // qt6-translations-l10n
        QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Да"));
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("ОК"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    }

    void mainWindowOpensWhateverItsScript_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: no struct_main.txt at all
        // Tells a struct_main.txt of zero bytes from an archive without that entry, since both
        // rows carry an empty script.
        QTest::addColumn<bool>("present");
        QTest::newRow("conversion error") << QByteArray("[main]\r\ntype=form\r\nwidth=12px\r\n") << true;
        QTest::newRow("empty script") << QByteArray() << true;
        QTest::newRow("missing script") << QByteArray() << false;
        QTest::newRow("good script") << QByteArray("[main]\r\ntype=form\r\n") << true;
    }
    void mainWindowOpensWhateverItsScript()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, present);
        Platform::install(new RecordingPlatform());
        QTemporaryDir course;
        PackWriter writer;
        QVERIFY(writer.open(course.filePath("interface.dat")));
        if (present)
            QVERIFY(writer.addEntry("struct_main.txt", script));
        else
            QVERIFY(writer.addEntry("other.txt", "x"));
        QVERIFY(writer.finish());
        enterCourse(course.path());
        TfrmMain main;
        main.FormCreate();
        // It paints what was built.
        QVERIFY(!main.SkinForm->isSuspended());
        QVERIFY(main.updatesEnabled());
        // The design look of course windows, as every scripted window has it.
        QCOMPARE(main.font().family(), QStringLiteral("MS Sans Serif")); // Qt substitutes where missing
        QCOMPARE(main.font().pointSize(), 8);
        QCOMPARE(main.palette().color(QPalette::Window), main.palette().color(QPalette::Button));
        main.close();
        CloseArchive();
    }

    void terminationSignalsCloseAsTheUserWould_data()
    {
        QTest::addColumn<int>("signo");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void terminationSignalsCloseAsTheUserWould()
    {
        QFETCH(int, signo);
        auto *platform = new RecordingPlatform();
        Platform::install(platform);
        QTemporaryDir course;
        PackWriter writer;
        QVERIFY(writer.open(course.filePath("interface.dat")));
        QVERIFY(writer.addEntry("struct_main.txt", "[main]\r\ntype=form\r\nreg_dat=Software\\T\r\nsave_pos=1\r\n", true));
        QVERIFY(writer.addEntry("struct_child.txt", "[child]\r\ntype=form\r\n", true));
        QVERIFY(writer.finish());
        enterCourse(course.path());
        // Must come before the signal is raised, because the default action of all three signals
        // would end the test process.
        installTerminationHandler();

        TfrmMain main;
        main.FormCreate();
        main.show();
        // Read while the engine exists; after the close engine() is null.
        const QString mainTemp = main.engine()->TempScript;
        QString childTemp;
        // The signal comes while a modal window of the main window is open.
        connect(main.engine(), &TSkStract::modalWindowOpened, this, [&](TSkStract *child) {
            childTemp = child->TempScript;
            // The zero timer puts the signal off until control is back in an event loop, instead
            // of raising it inside the slot that announces the window.
            QTimer::singleShot(0, [signo] { ::raise(signo); });
        });
        // As in the program: the main window's command runs from the main loop.
        QEventLoop mainLoop;
        QTimer::singleShot(0, &main, [&main] { main.engine()->RunAction(QStringLiteral("form_show*struct_child.txt")); });
        // The program's loop ends with the application's quit; this one ends
        // when the main window has closed, or after ten seconds should it not.
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        connect(&poll, &QTimer::timeout, &mainLoop, [&] {
            // A null engine is the sign that the main window has closed. After a timeout the loop
            // ends as well, and the engine check below then fails instead of the test hanging.
            if (!main.engine() || clock.elapsed() > 10000)
                mainLoop.quit();
        });
        poll.start(10);
        mainLoop.exec();
        // Without this check a child that never opened would pass the next one, as no file exists
        // under an empty name.
        QVERIFY(!childTemp.isEmpty());
        QVERIFY(!QFile::exists(childTemp)); // the modal window closed, its engine gone
        QVERIFY(!main.engine());             // then the main window, as by its close button
        QVERIFY(!main.isVisible());
        QVERIFY(!QFile::exists(mainTemp));
        // The key is built from reg_dat=Software\T, with its backslash turned into a slash, and
        // pos_ with the window's object name frmMain.
        QVERIFY(platform->settingsValue(QStringLiteral("Software/T/pos_frmMain")).isValid()); // position saved
        CloseArchive();
    }

    void skinPicturesComeThroughTheArchive()
    {
        Platform::install(new RecordingPlatform());
        QTemporaryDir course;
        PackWriter writer;
        QVERIFY(writer.open(course.filePath("interface.dat")));
        QVERIFY(writer.addEntry("skin\\look.qss",
                                "QPushButton { image: url(pics/arrow.png); }\n"
                                "QLabel { background: url(':/vedaris/vedaris.png'); }\n"));
        QVERIFY(writer.addEntry("skin\\pics\\arrow.png", "PNGBYTES"));
        QVERIFY(writer.finish());
        enterCourse(course.path());
        // No main window is created in this test, so the archive is opened by hand.
        QVERIFY(OpenArchive(QStringLiteral("interface.dat")));

        TSkThemeLink link(AppPath(QStringLiteral("skin\\look.qss")));
        const QString sheet = link.styleSheet();
        // Matches only a double-quoted url, so the sheet's original unquoted pics/arrow.png cannot
        // satisfy it.
        static const QRegularExpression url(QStringLiteral("image: url\\(\"([^\"]+)\"\\)"));
        const QRegularExpressionMatch m = url.match(sheet);
        QVERIFY2(m.hasMatch(), qPrintable(sheet));
        // The rewritten url must name a real file that plain QFile can open. The relative
        // pics/arrow.png was resolved against the sheet's own folder, to the entry
        // skin\pics\arrow.png.
        QFile copy(m.captured(1));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("PNGBYTES"));
        QVERIFY(sheet.contains(QStringLiteral("url(':/vedaris/vedaris.png')"))); // resources stay as written
        CloseArchive();
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
