// Start-up: the course directory, the screen check, and the main window's
// life from its script to its close.

#include "app/startup.h"
#include "app/uMain.h"
#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "archive/packWriter.h"
#include "controls/skSkin.h"
#include "engine/skUseStract.h"
#include "platform/recordingPlatform.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vedaris;

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void courseDirectoryFromArgumentsOrEnvironment()
    {
        qputenv("VEDARIS_COURSE", "/from/env");
        QCOMPARE(courseDirFromArguments({"vedaris", "--course", "/c"}), QStringLiteral("/c"));
        QCOMPARE(courseDirFromArguments({"vedaris", "stray"}), QStringLiteral("/from/env"));
        qunsetenv("VEDARIS_COURSE");
        QCOMPARE(courseDirFromArguments({"vedaris"}), QString());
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
        QString temp;
        {
            TfrmMain main;
            main.FormCreate();
            QCOMPARE(main.windowTitle(), QStringLiteral("Пример"));
            QCOMPARE(main.objectName(), QStringLiteral("frmMain"));
            temp = main.engine()->TempScript;
            QVERIFY(QFile::exists(temp));
            QVERIFY(main.FormCloseQuery());
            QVERIFY(!main.engine());
        }
        QVERIFY(!QFile::exists(temp));
        // The script's own action comes first; the lesson player's lookups
        // of objects this script lacks are reported after it.
        QVERIFY(!platform->messages().isEmpty());
        QCOMPARE(platform->messages().first(), QStringLiteral("started*"));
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
        QVERIFY(OpenArchive(QStringLiteral("interface.dat")));

        TSkThemeLink link(AppPath(QStringLiteral("skin\\look.qss")));
        const QString sheet = link.styleSheet();
        static const QRegularExpression url(QStringLiteral("image: url\\(\"([^\"]+)\"\\)"));
        const QRegularExpressionMatch m = url.match(sheet);
        QVERIFY2(m.hasMatch(), qPrintable(sheet));
        QFile copy(m.captured(1));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("PNGBYTES"));
        QVERIFY(sheet.contains(QStringLiteral("url(':/vedaris/vedaris.png')"))); // resources stay as written
        CloseArchive();
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
