// What a user waits for with pictures and HTML tables, side by side with the
// direct Qt way, both sides alternating in one process:
//
//   fit    a 4000 x 3000 JPEG shown fitted to an 800 x 600 area: loading
//          (decode, fit, first paint) against QImage::load + scaled(Smooth) +
//          paint; and following a resize of the area (refit from the decoded
//          picture + paint) against scaled(Smooth) of the decoded picture +
//          paint. Target: ratio <= 1.2 for both.
//   table  an html_grid data file of N cells loaded and shown (parse, build,
//          first paint) against QTextBrowser::setHtml of the same table's
//          HTML + first paint, N = 1,000 ... 50,000. Target: ratio <= 1.2 at
//          10,000 cells, time per cell flat.
//   gif    a 200-frame animated GIF played for S seconds (default 10): the
//          process's CPU share, and the resident memory growth against a
//          20-frame GIF of the same frame size.
//
//   bench_pictures [fit] [table] [gif [SECONDS]]   (all three by default)

#include "../common/paired.h"
#include "archive/gPackUtils.h"
#include "controls/skGif.h"
#include "controls/skHtmlGrid.h"
#include "controls/skImage.h"
#include "gifWriter.h"
#include "platform/recordingPlatform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace vedaris;

namespace {

using bench::Paired;
using bench::runPaired;

// Times one side's work in milliseconds.
std::function<double()> timed(const std::function<void()> &work)
{
    // The returned closure owns a copy of the function, but the lambdas passed in capture by
    // reference, so the locals they name must outlive the runPaired call that runs them.
    return [work] {
        const auto t0 = bench::Clock::now();
        work();
        return bench::secondsSince(t0) * 1000;
    };
}

// The direct way's picture widget: the scaled picture painted centred.
class PlainPicture : public QWidget {
public:
    using QWidget::QWidget;
    QImage picture;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The picture is drawn at the origin without scaling, so callers scale it first and then
        // resize the widget to the picture's own size.
        QPainter(this).drawImage(0, 0, picture);
    }
};

// A failed check only adds a line to the output: callers drop the result, so the run goes on and
// the exit status does not change.
bool check(bool ok, const char *what)
{
    if (!ok)
        std::printf("CHECK FAILED: %s\n", what);
    return ok;
}

void benchFit(const QString &dir)
{
    QImage big(4000, 3000, QImage::Format_RGB32);
    QPainter p(&big);
    // Hue is i * 6, so it runs from 0 to 354 and stays inside the 0 to 359 range that fromHsv
    // accepts.
    for (int i = 0; i < 60; ++i)
        p.fillRect(i * 66, 0, 66, 3000, QColor::fromHsv(i * 6, 200, 230));
    p.setPen(QPen(Qt::black, 20));
    p.drawEllipse(500, 500, 3000, 2000);
    p.end();
    const QString file = dir + QStringLiteral("/big.jpg");
    big.save(file, "JPEG", 90);

    QWidget oursArea, directArea;
    for (QWidget *w : {&oursArea, &directArea}) {
        w->resize(800, 600);
        w->show();
    }
    auto *plain = new PlainPicture(&directArea);
    // A child created after its parent is shown stays hidden until shown itself, and repaint() on
    // a hidden widget paints nothing.
    plain->show();
    TSkImage *image = nullptr;
    const Paired load = runPaired(
        15,
        timed([&] {
            // Each round starts from a new control; the first delete acts on null. The control of
            // the last round is kept, because the resize rounds and the checks below use it.
            delete image;
            image = new TSkImage(&oursArea);
            image->SetFit(true);
            image->show();
            image->LoadImage(QStringLiteral("big.jpg"));
            // repaint() paints at once, while update() would leave the first paint to the event
            // loop, outside the measured time.
            image->repaint();
        }),
        timed([&] {
            QImage decoded(file);
            // Ignoring the aspect ratio distorts nothing here, since 4000 x 3000 and 800 x 600 are
            // both 4:3, as is the 792 x 594 used below.
            plain->picture = decoded.scaled(QSize(800, 600), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            plain->resize(plain->picture.size());
            plain->repaint();
        }));

    // Decoded outside the timed work, so the resize rounds charge the direct side for scaling and
    // painting only.
    QImage decoded(file);
    // Each side has its own counter because the two run in turn; a shared one would give one side
    // the same size every time. Both start at 0, so the first call goes to 792 x 594, and every
    // call is a real change of size.
    int step = 0;
    int oursStep = 0;
    const Paired resize = runPaired(
        61,
        timed([&] {
            // Only the area is resized; the control has to follow its parent by itself, which the
            // size check after the rounds confirms.
            oursArea.resize(oursStep++ % 2 ? QSize(800, 600) : QSize(792, 594));
            image->repaint();
        }),
        timed([&] {
            const QSize s = step++ % 2 ? QSize(800, 600) : QSize(792, 594);
            directArea.resize(s);
            plain->picture = decoded.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            plain->resize(plain->picture.size());
            plain->repaint();
        }));
    // Both sides are brought back to 800 x 600 whatever size the last round left, so that the
    // checks compare like with like.
    oursArea.resize(800, 600);
    directArea.resize(800, 600);
    plain->picture = decoded.scaled(QSize(800, 600), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    plain->resize(plain->picture.size());
    check(image->size() == plain->size(), "both pictures have the same size");
    check(image->Picture().pixel(400, 300) == plain->picture.pixel(400, 300), "both pictures have the same pixels");
    std::printf("fit   4000x3000 JPEG -> 800x600: load %.1f ms vs %.1f ms, resize %.1f ms vs %.1f ms\n",
                load.medianOurs(), load.medianAnchor(), resize.medianOurs(), resize.medianAnchor());
    bench::printRatio("fit   load  ", load);
    bench::printRatio("fit   resize", resize);
    delete image;
}

// Builds a "rows#cols" line followed by one cell per line, row after row: 1000 cells give "200#5"
// and 1000 lines. Every seventh cell, starting with the first, gets a Cyrillic word before its
// number, so cell 7 ends in 259 (7 * 37).
QByteArray gridData(int cells)
{
    const int cols = 5, rows = cells / cols;
    QByteArray d = QByteArray::number(rows) + '#' + QByteArray::number(cols) + '\n';
    for (int i = 0; i < rows * cols; ++i)
        d += (i % 7 == 0 ? QByteArray("Ячейка ") : QByteArray("")) + QByteArray::number(i * 37 % 1000) + '\n';
    return d;
}

void benchTable()
{
    std::printf("table cells    ours ms   direct ms  ratio  ours us/cell\n");
    for (int cells : {1000, 5000, 10000, 20000, 50000}) {
        const QByteArray data = gridData(cells);
        TGridHtml model;
        model.LoadData(data);
        // The HTML is built once, untimed, by the model itself: the direct side receives finished
        // markup, while our side pays for parsing and building in each round.
        const QString html = model.Build().join(QLatin1Char('\n'));
        TskHtmlGrid ours;
        QTextBrowser direct;
        for (QWidget *w : {static_cast<QWidget *>(&ours), static_cast<QWidget *>(&direct)}) {
            w->resize(800, 600);
            w->show();
        }
        const int rounds = cells >= 20000 ? 3 : 5;
        const Paired p = runPaired(
            rounds,
            timed([&] {
                ours.LoadGrid(data);
                ours.repaint();
            }),
            timed([&] {
                direct.setHtml(html);
                direct.repaint();
            }));
        check(ours.toPlainText() == direct.toPlainText(), "both tables show the same text");
        // Milliseconds times 1000 over cells gives microseconds per cell: 25 ms for 10,000 cells
        // prints as 2.50.
        std::printf("      %6d  %9.1f  %9.1f  %5.2f  %6.2f\n", cells, p.medianOurs(), p.medianAnchor(),
                    p.medianRatio(), p.medianOurs() * 1000 / cells);
    }
}

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    // The second field of statm is the resident size in pages, counted here as 4 KB each: 2500
    // pages give 10000 KB. An unreadable file gives 0.
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

// User plus system time of the whole process, all threads included; only the difference between
// two calls is meaningful.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void benchGif(const QString &dir, int seconds)
{
    const auto play = [&](int frames, int delayCs, int secs) {
        QList<test::GifFrame> list;
        for (int i = 0; i < frames; ++i)
            list.append({i % 4, delayCs});
        const QString name = QStringLiteral("anim%1_%2.gif").arg(frames).arg(delayCs);
        QFile f(dir + QLatin1Char('/') + name);
        f.open(QIODevice::WriteOnly);
        f.write(test::gifBytes(320, 240, list, 0));
        f.close();
        // Read after the file is written and before the control exists, so the growth covers the
        // control, its loading and the playback.
        const long before = rssKb();
        TSkGif gif;
        gif.resize(320, 240);
        gif.show();
        gif.LoadGif(name);
        // Taken after LoadGif returns, together with the wall clock, so the CPU share leaves out
        // the work done inside that call.
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        int shown = 0, last = -1;
        QTimer sample;
        // Counts changes of the current frame rather than paints. A 2 cs delay is 20 ms, so
        // sampling every 5 ms looks about four times per frame; last starts at -1 so that frame 0
        // counts too.
        QObject::connect(&sample, &QTimer::timeout, [&] {
            if (gif.CurrentFrame() != last) {
                ++shown;
                last = gif.CurrentFrame();
            }
        });
        sample.start(5);
        QEventLoop loop;
        QTimer::singleShot(secs * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = cpuSeconds() - cpu0;
        std::printf("gif   %3d frames, delay %2d cs, %d s: CPU %.1f%%, frames seen %d, memory +%ld KB (file %lld KB)\n",
                    frames, delayCs, secs, 100 * cpu / (wall.elapsed() / 1000.0), shown, rssKb() - before,
                    f.size() / 1024);
    };
    // The short animation goes first as the memory baseline for the 200 frames that follow. With
    // the default 10 seconds it plays for 2.
    play(20, 2, std::max(1, seconds / 5));
    play(200, 2, seconds);
    play(200, 0, std::max(1, seconds / 5));
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Platform::install(new RecordingPlatform);
    QTemporaryDir dir;
    // Both the application directory and the working directory point at the temporary one, where
    // the benchmarks write the files they then load by bare name.
    setAppDir(dir.path());
    QDir::setCurrent(dir.path());
    QStringList what = app.arguments().mid(1);
    int seconds = 10;
    // SECONDS is taken out of the list, leaving only benchmark names for the tests below; 0 is
    // raised to 1.
    if (int i = what.indexOf(QStringLiteral("gif")); i >= 0 && i + 1 < what.size())
        seconds = std::max(1, what.takeAt(i + 1).toInt());
    if (what.isEmpty())
        what = {QStringLiteral("fit"), QStringLiteral("table"), QStringLiteral("gif")};
    if (what.contains(QStringLiteral("fit")))
        benchFit(dir.path());
    if (what.contains(QStringLiteral("table")))
        benchTable();
    if (what.contains(QStringLiteral("gif")))
        benchGif(dir.path(), seconds);
    return 0;
}
