// Text, dialog and system utilities.

#include "archive/uUtils.h"
#include "platform/recordingPlatform.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using namespace vedaris;

// Checks the utility functions against a recording platform, which answers from prepared values
// and logs or counts the calls it gets. Tests set the answers first, call the utility, then
// compare its result and the recorded calls. Functions that only compute on text or images do not
// need the recorder but go through the same setup.
class TestUtils : public QObject {
    Q_OBJECT

    RecordingPlatform *platform = nullptr;

private slots:
    // QtTest calls this before each test function and again before each data row, so counters,
    // events and settings start fresh. The exact counts in delay() depend on that.
    void init()
    {
        platform = new RecordingPlatform;
        Platform::install(platform);
    }

    void isEven_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("even");
        QTest::newRow("0") << 0 << true;
        QTest::newRow("7") << 7 << false;
        QTest::newRow("-4") << -4 << true;
        // In C++ -3 % 2 is -1, so a test for a remainder of 1 would call this number even.
        QTest::newRow("-3") << -3 << false;
        // The smallest int has no positive counterpart, so an implementation that takes the
        // absolute value first would overflow here.
        QTest::newRow("min") << std::numeric_limits<int>::min() << true;
    }
    void isEven()
    {
        QFETCH(int, n);
        QFETCH(bool, even);
        QCOMPARE(IsEven(n), even);
    }

    // The rows fix these rules: 0 turns shortening off, a text shorter than n is kept, and a text
    // of n or more is cut at a space and given dots. For n = 11 the first characters are "Open the
    // le"; cutting at their last space gives "Open the...".
    void shortenText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("result");
        QTest::newRow("example") << "Open the lesson file" << 11 << "Open the...";
        QTest::newRow("n is 0") << "Open the lesson file" << 0 << "Open the lesson file";
        QTest::newRow("shorter than n") << "Open" << 5 << "Open";
        QTest::newRow("exactly n is shortened") << "Open the" << 8 << "Open...";
        // With no space to cut at, n - 1 characters remain and no dots are added: 5 gives "Less",
        // and 1 gives an empty text.
        QTest::newRow("no space") << "Lessonfile" << 5 << "Less";
        QTest::newRow("space first") << " abcdef" << 5 << "...";
        // The dots are not counted in n: 12 characters plus three dots make 15 for n = 14.
        QTest::newRow("cyrillic") << "Открыть файл урока" << 14 << "Открыть файл...";
        QTest::newRow("n is 1") << "abc" << 1 << "";
    }
    void shortenText()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, result);
        QCOMPARE(ShortenText(text, n), result);
    }

    // The three pairs of digits swap ends, so FF 80 00 becomes 00 80 FF. Fewer than six digits are
    // returned unchanged, and digits after the sixth are lost.
    void reverseHexColor_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("result");
        QTest::newRow("six") << "FF8000" << "0080FF";
        QTest::newRow("four unchanged") << "FF80" << "FF80";
        QTest::newRow("five unchanged") << "12345" << "12345";
        QTest::newRow("extra dropped") << "11223344" << "332211";
        QTest::newRow("empty") << "" << "";
    }
    void reverseHexColor()
    {
        QFETCH(QString, hex);
        QFETCH(QString, result);
        QCOMPARE(ReverseHexColor(hex), result);
    }

    // Progress values are 1-based positions of the items looked at, the matching one included. A
    // search from index 2 that hits at once therefore reports just 3.
    void findInList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("progress");
        QTest::newRow("contains, case ignored") << "LESSON" << 0 << false << 1 << QList<int>{1, 2};
        // "First Lesson" contains the text but does not begin with it, so the search goes on to
        // index 2.
        QTest::newRow("prefix only skips inner match") << "less" << 0 << true << 2 << QList<int>{1, 2, 3};
        QTest::newRow("from start index") << "lesson" << 2 << false << 2 << QList<int>{3};
        QTest::newRow("cyrillic") << "УРОК" << 0 << false << 3 << QList<int>{1, 2, 3, 4};
        QTest::newRow("none") << "zzz" << 0 << false << -1 << QList<int>{1, 2, 3, 4};
        // A start equal to the list size is allowed: nothing is examined and no progress is
        // reported. A negative start, in the next row, counts as 0.
        QTest::newRow("start at count") << "a" << 4 << false << -1 << QList<int>{};
        QTest::newRow("negative start") << "intro" << -3 << false << 0 << QList<int>{1};
    }
    void findInList()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(bool, prefix);
        QFETCH(int, index);
        QFETCH(QList<int>, progress);
        const QStringList list{"Intro", "First Lesson", "Lesson two", "Третий урок"};
        QList<int> seen;
        QCOMPARE(FindInList(list, text, start, [&](int p) { seen.append(p); }, prefix), index);
        QCOMPARE(seen, progress);
        // The same search with an empty callback: progress is optional and must not affect the
        // result.
        QCOMPARE(FindInList(list, text, start, {}, prefix), index);
    }

    void delay_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("sleeps");
        // The expected sleeps fit ms / 100 + 1 in whole numbers: 1500 gives 16, 150 gives 2. Even
        // 0 and -50 give one sleep, since -50 / 100 truncates to 0.
        QTest::newRow("1500") << 1500 << 16;
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("150") << 150 << 2;
        QTest::newRow("100") << 100 << 2;
        QTest::newRow("negative") << -50 << 1;
    }
    void delay()
    {
        QFETCH(int, ms);
        QFETCH(int, sleeps);
        Delay(ms);
        QCOMPARE(platform->sleepCount, sleeps);
        // Events are pumped once more than the delay sleeps, so pumping happens even for a delay
        // of 0.
        QCOMPARE(platform->pumpCount, sleeps + 1);
    }

    void printerMissing_data()
    {
        QTest::addColumn<bool>("hasPrinter");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("printer") << true << "Принтер не найден." << false << QStringList{};
        QTest::newRow("none, message") << false << "Принтер не найден." << true
                                       << QStringList{"Принтер не найден."};
        // An empty message suppresses the dialog but not the result, which still says that the
        // printer is missing.
        QTest::newRow("none, silent") << false << "" << true << QStringList{};
    }
    void printerMissing()
    {
        QFETCH(bool, hasPrinter);
        QFETCH(QString, message);
        QFETCH(bool, missing);
        QFETCH(QStringList, shown);
        platform->m_hasPrinter = hasPrinter;
        QCOMPARE(PrinterMissing(message), missing);
        QCOMPARE(platform->messages(), shown);
        // The guard is needed because rows without a message record no dialog, and at(0) on an
        // empty list would assert.
        if (!shown.isEmpty())
            QCOMPARE(platform->events.at(0).detail, QStringLiteral("skinned"));
    }

    void shellDialogsWallpaperDrive()
    {
        // Only one answer is queued. The second dialog finds the queue empty, which stands for the
        // user cancelling and must give an empty string.
        platform->fileAnswers.enqueue(QStringLiteral("/tmp/chosen.txt"));
        QCOMPARE(OpenFileDialog(QStringLiteral("Text|*.txt")), QStringLiteral("/tmp/chosen.txt"));
        QCOMPARE(OpenFileDialog(QStringLiteral("*.txt")), QString()); // cancelled
        ShellOpen(QStringLiteral("http://example.org/"), QString(), QStringLiteral("open"));
        SetWallpaper(QStringLiteral("/data/wallp.bmp"), true);
        QCOMPARE(platform->settingsValue(QStringLiteral("Control Panel/Desktop/Wallpaper")).toString(),
                 QStringLiteral("/data/wallp.bmp"));
        QCOMPARE(platform->settingsValue(QStringLiteral("Control Panel/Desktop/TileWallpaper")).toString(),
                 QStringLiteral("1"));
        // The second call turns tiling off and must overwrite the stored "1" with "0", not leave
        // the old value.
        SetWallpaper(QStringLiteral("/data/wallp.bmp"), false);
        QCOMPARE(platform->settingsValue(QStringLiteral("Control Panel/Desktop/TileWallpaper")).toString(),
                 QStringLiteral("0"));

        // Each event is flattened to kind:detail:text, so one comparison checks the order of the
        // calls as well as their arguments. Settings writes do not appear among the events, which
        // is why they are checked separately above.
        QStringList kinds;
        for (const auto &e : platform->events)
            kinds << e.kind + QLatin1Char(':') + e.detail + QLatin1Char(':') + e.text;
        QCOMPARE(kinds, (QStringList{"dialog:open:Text|*.txt", "dialog:open:*.txt",
                                     "shell:open:http://example.org/", "wallpaper:tile:/data/wallp.bmp",
                                     "wallpaper:stretch:/data/wallp.bmp"}));

        platform->m_driveKind = DriveKind::CdRom;
        // A bare drive letter and a mount path are both accepted as the drive name.
        QCOMPARE(GetDriveKind(QStringLiteral("D")), DriveKind::CdRom);
        QCOMPARE(GetDriveKind(QStringLiteral("/media/cdrom/")), DriveKind::CdRom);
    }

    void bitmapToJpeg()
    {
        // A null image gives an empty array rather than a JPEG without content.
        QCOMPARE(BitmapToJpeg(QImage(), 90), QByteArray());
        // The factors keep the channels in range: 63 * 4 = 252 and 47 * 5 = 235, while the blue
        // product is masked to 8 bits. The varied pixels make quality matter; a flat image could
        // compress to nearly the same size at 10 and at 90.
        QImage img(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 0xFF));
        const QByteArray high = BitmapToJpeg(img, 90);
        const QByteArray low = BitmapToJpeg(img, 10);
        // FF D8 is the marker that begins a JPEG stream.
        QVERIFY(high.startsWith("\xFF\xD8"));
        QVERIFY(low.size() < high.size());
        QImage back;
        QVERIFY(back.loadFromData(high, "JPEG"));
        // Only the dimensions are compared, because JPEG is lossy and the pixels do not come back
        // exactly.
        QCOMPARE(back.size(), img.size());
    }
};

QTEST_GUILESS_MAIN(TestUtils)
#include "tst_utils.moc"
