// Zoomable pictures, their fitting and resampling, and animated GIFs.

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "common/testFiles.h"
#include "controls/StretchPicture.h"
#include "controls/skHtml.h"
#include "controls/skGif.h"
#include "controls/skImage.h"
#include "gifWriter.h"
#include "platform/recordingPlatform.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

using namespace vedaris;
using vedaris::test::GifFrame;
using vedaris::test::gifBytes;

// Checks how pictures are fitted, resampled, saved, printed and refused, and how animated GIFs
// run. Before each test init installs a fresh recording platform, through which the tests queue
// dialog answers and read back messages, events and settings. It also makes the temporary
// directory both the application and the current one, so files are loaded by bare name. That
// directory lasts for the whole class, so each test writes under names of its own.
Q_DECLARE_METATYPE(std::optional<QSize>)

class TestPictures : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingPlatform *m_platform = nullptr;

    // Returns the bare name, not the full path: loading by it relies on the directories set in
    // init.
    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        test::writeFile(m_dir, name, bytes);
        return name;
    }

    // The format is given outright, not taken from the extension. One flat colour fills the
    // picture, so a pixel well inside it can be checked after resampling.
    QString writePicture(const QString &name, QSize size, const char *format)
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(QColor(10, 120, 200));
        img.save(m_dir.filePath(name), format);
        return name;
    }

private slots:
    void init()
    {
        m_platform = new RecordingPlatform;
        Platform::install(m_platform);
        setAppDir(m_dir.path());
        QDir::setCurrent(m_dir.path());
    }

    // Each row gives picture, parent, scale limits and the expected size. A limit of 0.0 means no
    // limit on that side.
    void fitPlans_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("parent");
        QTest::addColumn<double>("minScale");
        QTest::addColumn<double>("maxScale");
        QTest::addColumn<std::optional<QSize>>("target");
        // 400 / 800 = 0.5, and 600 * 0.5 = 300 fits into the parent's 400.
        QTest::newRow("width decides") << QSize(800, 600) << QSize(400, 400) << 0.0 << 0.0 << std::optional(QSize(400, 300));
        // By width the picture would be 400 x 300, too tall for 200. The height then decides: 200
        // / 600 of 800 is 266.67, rounded up to 267.
        QTest::newRow("height wins, width rounded up") << QSize(800, 600) << QSize(400, 200) << 0.0 << 0.0 << std::optional(QSize(267, 200));
        // The parent has room for twice the size, but the largest scale of 1.0 holds it back.
        QTest::newRow("largest scale keeps size") << QSize(200, 100) << QSize(400, 400) << 0.0 << 1.0 << std::optional(QSize(200, 100));
        // The width asks for 0.5, raised to the smallest scale 1.0, which gives 800 x 600. That is
        // taller than 400, so the height decides after all: 400 / 600 of 800 is 533.33, rounded up
        // to 534. The parent's height thus outranks the smallest scale.
        QTest::newRow("smallest scale, then the height") << QSize(800, 600) << QSize(400, 400) << 1.0 << 0.0 << std::optional(QSize(534, 400));
        // A parent with a zero side gives no plan at all, rather than a target of zero size.
        QTest::newRow("empty parent") << QSize(800, 600) << QSize(0, 400) << 0.0 << 0.0 << std::optional<QSize>();
        QTest::newRow("empty picture") << QSize(0, 0) << QSize(400, 400) << 0.0 << 0.0 << std::optional<QSize>();
        // A scale of 100 would make the picture 3,000,000 wide. The width stops at kMaxFittedSide,
        // and the height comes out as 1, not 100.
        QTest::newRow("sides bounded") << QSize(30000, 1) << QSize(400, 400) << 100.0 << 0.0
                                       << std::optional(QSize(kMaxFittedSide, 1));
    }

    void fitPlans()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, parent);
        QFETCH(double, minScale);
        QFETCH(double, maxScale);
        QFETCH(std::optional<QSize>, target);
        const auto plan = planFit(picture, parent, minScale, maxScale);
        // This comparison leaves the test when it fails, so target holds a value wherever it is
        // dereferenced below.
        QCOMPARE(plan.has_value(), target.has_value());
        if (plan)
            QCOMPARE(plan->target, *target);
    }

    void stretchIsBilinearToTheWholeTarget()
    {
        QImage src(2, 1, QImage::Format_RGB32);
        src.setPixel(0, 0, qRgb(0, 0, 0));
        src.setPixel(1, 0, qRgb(255, 255, 255));
        // The source has a single row, so the height grows from 1 to 3 with no second row to blend
        // with.
        const QImage out = StretchPicture(src, QSize(8, 3));
        QCOMPARE(out.size(), QSize(8, 3));
        QVERIFY(!out.hasAlphaChannel());
        // Values between the two ends appear: the picture is interpolated, not repeated.
        const int mid = qGray(out.pixel(4, 1));
        // Repeated pixels would give exactly 0 or 255. The wide bounds keep the test free of the
        // exact rounding.
        QVERIFY2(mid > 30 && mid < 225, qPrintable(QString::number(mid)));
        QVERIFY(StretchPicture(QImage(), QSize(4, 4)).isNull());
    }

    void imageFitsCentresAndFollowsItsParent()
    {
        QWidget parent;
        parent.resize(400, 400);
        auto *image = new TSkImage(&parent);
        image->resize(50, 50);
        image->SetFit(true);
        image->LoadImage(writePicture("a.bmp", QSize(800, 600), "BMP"));
        // Qt sends a resize event at once only to a visible widget, so the parent must be shown
        // before the resizes below can be checked right after each call.
        parent.show();
        // The scale is 0.5, which gives 400 x 300, and (400 - 300) / 2 = 50 centres it from the
        // top.
        QCOMPARE(image->geometry(), QRect(0, 50, 400, 300));
        // Picture() is the resampled picture at the widget's size, not the one in the file.
        QCOMPARE(image->Picture().size(), QSize(400, 300));
        QCOMPARE(image->CurrentScale(), 0.5);

        parent.resize(400, 200);
        // The 267 wide picture leaves 133 free; half of that is 66.5, cut to 66.
        QCOMPARE(image->geometry(), QRect(66, 0, 267, 200));

        // Growing again resamples from the file, not from the small picture.
        parent.resize(1600, 1200);
        QCOMPARE(image->size(), QSize(1600, 1200));
        QCOMPARE(image->Picture().pixel(800, 600), qRgb(10, 120, 200));

        // Suspended around a maximize, the picture keeps its size; resumed, it refits.
        image->SuspendFit();
        parent.resize(800, 800);
        QCOMPARE(image->size(), QSize(1600, 1200));
        image->ResumeFit();
        // Suspending and resuming leave the fit setting itself on.
        QVERIFY(image->Fit());
        // The resize to 800 x 800 made while suspended is caught up here: 800 / 800 = 1, so the
        // picture has its own size.
        QCOMPARE(image->size(), QSize(800, 600));
        image->ResumeFit(); // not suspended: nothing
        QVERIFY(image->Fit());
    }

    void imageWithoutFitKeepsItsSizeAndLoadsANameOnce()
    {
        QWidget parent;
        parent.resize(400, 400);
        auto *image = new TSkImage(&parent);
        image->setGeometry(10, 20, 100, 80);
        const QString name = writePicture("b.jpg", QSize(300, 200), "JPEG");
        image->LoadImage(name);
        QCOMPARE(image->geometry(), QRect(10, 20, 100, 80));
        // NaturalSize gives the size of the file's picture, whatever size the widget has.
        QCOMPARE(image->NaturalSize(), QSize(300, 200));
        // The same name again does not read the file, even when it changed.
        writePicture("b.jpg", QSize(30, 20), "JPEG");
        image->LoadImage(name);
        QCOMPARE(image->NaturalSize(), QSize(300, 200));
    }

    void badPicturesGiveAMessageOrAnErrorNeverACrash()
    {
        QByteArray jpeg;
        {
            // The block ends the buffer's life before the bytes it wrote are used.
            QBuffer b(&jpeg);
            b.open(QIODevice::WriteOnly);
            QImage(64, 64, QImage::Format_RGB32).save(&b, "JPEG");
        }
        QByteArray hugeBmp("BM");
        // A header that claims 30,000 by 30,000 pixels of 24 bits and brings none.
        const auto le32 = [&hugeBmp](qint32 v) { hugeBmp.append(reinterpret_cast<const char *>(&v), 4); };
        // In BMP order: file size, reserved, offset of the pixels, size of the second header,
        // width and height.
        le32(54 + 16); le32(0); le32(54); le32(40); le32(30000); le32(30000);
        // One plane and 24 bits per pixel. The length is passed because the text holds zero bytes,
        // at which a plain append would stop.
        hugeBmp.append("\x01\x00\x18\x00", 4);
        // Six zero fields complete the second header: 16 + 24 = 40 bytes, as it states.
        for (int i = 0; i < 6; ++i) le32(0);
        hugeBmp.append(16, '\0');
        // The last case is the same header with bytes 18 to 25 cleared: two letters and four
        // 32-bit fields come before the width and height.
        const QList<std::pair<QString, QByteArray>> cases{
            {"truncated.jpg", jpeg.left(jpeg.size() / 3)},
            {"text.jpg", "not a picture at all"},
            {"huge.bmp", hugeBmp},
            {"zero.bmp", QByteArray(hugeBmp).replace(18, 8, QByteArray(8, '\0'))}, // 0 x 0
        };
        for (const auto &[name, bytes] : cases) {
            QWidget parent;
            auto *image = new TSkImage(&parent);
            writeBytes(name, bytes);
            bool threw = false;
            try {
                image->LoadImage(name);
            } catch (const PackError &) {
                threw = true;
            }
            // A truncated JPEG may decode in part; anything else is an error.
            QVERIFY2(threw || name == "truncated.jpg", qPrintable(name));
            // The name is kept even when the load has failed.
            QCOMPARE(image->FileName(), name);
        }
        QWidget parent;
        // Declared after its parent, the image is destroyed first and so leaves the parent's list
        // of children before the parent deletes what is in it.
        TSkImage missing(&parent);
        missing.LoadImage("missing.jpg");
        // A file that isn't there gives a message through the platform and no exception, unlike
        // the unreadable files above.
        QCOMPARE(m_platform->messages(), QStringList{"Не найден файл \r\nmissing.jpg"});
        QVERIFY(missing.Picture().isNull());
        // The dialog would get an answer, so the exception comes from having no picture to save
        // and not from a cancelled dialog.
        m_platform->fileAnswers.enqueue(m_dir.filePath("never.jpg"));
        QVERIFY_THROWS_EXCEPTION(PackError, missing.SaveAsJpeg());
        QVERIFY(!QFile::exists(m_dir.filePath("never.jpg")));
    }

    void saveWallpaperAndPrintUseTheFilesOwnPicture()
    {
        QWidget parent;
        parent.resize(100, 100);
        auto *image = new TSkImage(&parent);
        image->SetFit(true);
        // In the 100 x 100 parent the fitted picture is only 100 x 75. The 640 x 480 expected
        // below therefore shows that saving and the wallpaper use the file's picture.
        image->LoadImage(writePicture("c.png", QSize(640, 480), "PNG"));
        parent.show();

        // The answer has no extension; the saved file gets ".jpg".
        m_platform->fileAnswers.enqueue(m_dir.filePath("saved"));
        image->SaveAsJpeg();
        QImageReader saved(m_dir.filePath("saved.jpg"));
        QCOMPARE(saved.format(), QByteArray("jpeg"));
        QCOMPARE(saved.size(), QSize(640, 480));
        // The single queued answer is used up, and an empty queue counts as a cancelled dialog.
        image->SaveAsJpeg(); // cancelled: nothing written, no message
        QCOMPARE(m_platform->messages(), QStringList());

        image->SetAsWallpaper();
        const QString wall = WindowsDir() + "wallp.bmp";
        QCOMPARE(QImageReader(wall).size(), QSize(640, 480));
        QCOMPARE(m_platform->events.last().kind, QString("wallpaper"));
        // The path is the first line of the event's text; what follows it isn't checked here.
        QCOMPARE(m_platform->events.last().text.section('\n', 0, 0), wall);
        QCOMPARE(m_platform->settingsValue("Control Panel/Desktop/TileWallpaper").toString(), QString("0"));

        // The preview gets a view that shows the picture alone, by its full name.
        QString printed;
        // The page is copied out inside the callback, so the check doesn't depend on the view
        // outliving the call.
        image->PrintImage([&printed](TSkHtml *view) { printed = view->toHtml(); });
        QVERIFY(printed.contains(AppPath("c.png")));
        // With nothing loaded, printing throws.
        QVERIFY_THROWS_EXCEPTION(PackError, TSkImage().PrintImage({}));
    }

    void gifPlaysItsFramesWithSaneDelays()
    {
        // Delays of 0 and 10 ms are played as 100 ms, while 20 ms stands as it is.
        QCOMPARE(TSkGif::playedDelay(0), 100);
        QCOMPARE(TSkGif::playedDelay(10), 100);
        QCOMPARE(TSkGif::playedDelay(20), 20);

        TSkGif gif;
        // The widget must be visible for the frames to advance, as the hiding further down shows.
        gif.show();
        const QString name = writeBytes("a.gif", gifBytes(4, 4, {{0, 0}, {1, 0}, {2, 0}}, 0));
        gif.LoadGif(name);
        QCOMPARE(gif.FrameCount(), 3);
        QCOMPARE(gif.CurrentFrame(), 0);
        QVERIFY(gif.Playing());
        QCOMPARE(gif.CurrentDelay(), 100); // zero delays in the file
        QCOMPARE(gif.Frame().pixel(0, 0), qRgb(255, 0, 0));
        // This wait runs the event loop, without which the frame timer couldn't fire.
        QTRY_COMPARE_WITH_TIMEOUT(gif.CurrentFrame(), 1, 1000);
        QCOMPARE(gif.Frame().pixel(0, 0), qRgb(0, 255, 0));
        gif.LoadGif(name); // the same name: nothing
        QCOMPARE(gif.FileName(), name);

        // Hidden, it waits where it is; shown again, it goes on.
        gif.hide();
        // The first wait lets anything still pending settle before the position is noted. The
        // second is longer than two frames of 100 ms, so a running animation would have moved on.
        QTest::qWait(250);
        const int at = gif.CurrentFrame();
        QTest::qWait(250);
        QCOMPARE(gif.CurrentFrame(), at);
        // Hiding only pauses the run: it still counts as playing.
        QVERIFY(gif.Playing());
        gif.show();
        // The next index wraps around: after frame 2 of 3 comes frame 0.
        QTRY_COMPARE_WITH_TIMEOUT(gif.CurrentFrame(), (at + 1) % 3, 1000);
    }

    void gifWithoutLoopStopsAndBadFramesEndTheRun()
    {
        TSkGif once;
        once.show();
        once.LoadGif(writeBytes("once.gif", gifBytes(2, 2, {{0, 2}, {1, 2}}, -1)));
        QTRY_VERIFY_WITH_TIMEOUT(!once.Playing(), 1000);
        // A run without a loop stops on its last frame and doesn't go back to the first.
        QCOMPARE(once.CurrentFrame(), 1);

        // Cut inside the second frame: the first shows, the run then ends quietly.
        const QByteArray full = gifBytes(2, 2, {{0, 2}, {1, 2}, {2, 2}}, 0);
        TSkGif broken;
        broken.LoadGif(writeBytes("cut.gif", full.left(full.size() * 2 / 3)));
        QVERIFY(!broken.Frame().isNull());
        QTest::qWait(100);

        // A 30,000 x 30,000 screen with one small frame: the canvas is beyond the
        // decoder's allocation limit, so nothing is allocated and the load fails.
        QByteArray huge = gifBytes(2, 2, {{0, 2}}, 0);
        // Bytes 6 to 9 hold the screen's width and height, low byte first. 30,000 is 0x7530, so
        // each pair becomes 0x30, 0x75.
        huge[6] = huge[8] = char(30000 & 0xFF);
        huge[7] = huge[9] = char(30000 >> 8);
        TSkGif big;
        QVERIFY_THROWS_EXCEPTION(PackError, big.LoadGif(writeBytes("huge.gif", huge)));

        TSkGif garbage;
        // The signature is right but nothing valid follows, so the failure comes from the
        // contents. The name is kept all the same.
        QVERIFY_THROWS_EXCEPTION(PackError, garbage.LoadGif(writeBytes("bad.gif", "GIF89a garbage")));
        QCOMPARE(garbage.FileName(), QString("bad.gif"));
        QVERIFY(!garbage.Playing());
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
