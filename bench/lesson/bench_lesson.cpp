// Lesson benchmarks, each in one process with its sides alternating:
//
//  cpu     a paragraph movie played by TSkFlash at 800x600 at its frame rate:
//          CPU share of one core, beside two anchors (an idle QWidget repainted
//          at the same rate, and the same frames drawn into an image as
//          vedaris-swf draws them).
//  gochap  go_chap to the paragraph's first frame on screen (the title pause's
//          sleep excluded: the recording platform pumps it without sleeping),
//          beside the floor of loading the same movie into a bare player.
//  memory  every paragraph of the demo course played to its end, twice; the
//          resident size after each round.
//
//   bench_lesson [cpu|gochap|memory]... [--seconds N]   (default: all, 30 s per cpu side)

#include "app/startup.h"
#include "app/uMain.h"
#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "controls/skFlash.h"
#include "engine/lookups.h"
#include "engine/skUseStract.h"
#include "flash/core/player.h"
#include "platform/recordingPlatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace vedaris;

namespace {

const QString kDemo = QStringLiteral(VEDARIS_DEMO_DIR);
const QString kLesson = kDemo + QStringLiteral("/lessons/c1_1.swf");
const QSize kSize(800, 600);

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Runs the event loop for \a ms and returns the CPU seconds used meanwhile.
double cpuDuring(int ms)
{
    const double start = cpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return cpuSeconds() - start;
}

// An empty widget that repaints itself at a fixed rate.
class IdleWidget : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

class PaintCounter : public QObject {
public:
    explicit PaintCounter(int &count) : m_count(count) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    int &m_count;
};

int benchCpu(int seconds)
{
    std::printf("cpu: %s at %dx%d, %d s per side in 3 alternating rounds\n", qPrintable(kLesson), kSize.width(),
                kSize.height(), seconds);
    double fps = 0;
    {
        TSkFlash probe;
        probe.LoadClip(kLesson);
        fps = probe.frameRate();
    }
    if (fps <= 0) {
        std::fprintf(stderr, "cpu: cannot load %s\n", qPrintable(kLesson));
        return 1;
    }
    const int interval = int(1000.0 / fps);

    IdleWidget idle;
    idle.resize(kSize);
    QTimer idleTimer;
    idleTimer.setTimerType(Qt::PreciseTimer);
    idleTimer.setInterval(interval);
    QObject::connect(&idleTimer, &QTimer::timeout, &idle, [&idle] { idle.update(); });

    // vedaris-swf's way: a player that is not shown, each frame drawn into an image.
    flash::FlashPlayer offscreen;
    offscreen.setLoop(true);
    offscreen.setMovie(kLesson);
    offscreen.tickSource()->setRunning(false); // this side's own timer draws the frames
    QTimer drawTimer;
    drawTimer.setTimerType(Qt::PreciseTimer);
    drawTimer.setInterval(interval);
    int drawn = 0;
    QImage last;
    QObject::connect(&drawTimer, &QTimer::timeout, &offscreen, [&] {
        offscreen.tick();
        last = offscreen.grabFrame(kSize);
        ++drawn;
    });

    double cpuFlash = 0, cpuIdle = 0, cpuDraw = 0;
    int flashFrames = 0, flashPaints = 0;
    PaintCounter counter(flashPaints);
    const int slice = seconds * 1000 / 3;
    for (int round = 0; round < 3; ++round) {
        {
            // A control of its own per slice: between slices no clock of it runs.
            TSkFlash flash;
            flash.setLoop(true);
            flash.resize(kSize);
            flash.installEventFilter(&counter);
            QObject::connect(&flash, &flash::FlashPlayer::frameAdvanced, &flash, [&flashFrames] { ++flashFrames; });
            flash.LoadClip(kLesson);
            flash.show();
            cpuFlash += cpuDuring(slice);
        }

        idle.show();
        idleTimer.start();
        cpuIdle += cpuDuring(slice);
        idleTimer.stop();
        idle.hide();

        drawTimer.start();
        cpuDraw += cpuDuring(slice);
        drawTimer.stop();
    }
    const double wall = 3.0 * slice / 1000.0;
    const double expected = wall * fps;
    std::printf("  TSkFlash shown      %6.2f %% of a core  (%d frames, %d paints, %.0f expected)\n",
                100 * cpuFlash / wall, flashFrames, flashPaints, expected);
    std::printf("  idle QWidget        %6.2f %% of a core  (%d paints)\n", 100 * cpuIdle / wall, idle.paints);
    std::printf("  drawn into images   %6.2f %% of a core  (%d frames)\n", 100 * cpuDraw / wall, drawn);
    // Both sides must have done their work for the figures to mean anything.
    bool blank = true;
    for (int y = 0; y < last.height() && blank; y += 7)
        for (int x = 0; x < last.width() && blank; x += 7)
            blank = last.pixel(x, y) == last.pixel(0, 0);
    if (flashFrames < expected * 0.9 || flashPaints < expected * 0.9 || idle.paints < expected * 0.9 || drawn < expected * 0.9 || blank) {
        std::fprintf(stderr, "cpu: a side fell behind its frame rate or drew nothing\n");
        return 1;
    }
    return 0;
}

// The main window on the demo course, with the recording platform (pauses pumped, not slept).
struct DemoWindow {
    RecordingPlatform *platform = new RecordingPlatform();
    std::unique_ptr<TfrmMain> main;

    DemoWindow()
    {
        Platform::install(platform);
        enterCourse(kDemo);
        main = std::make_unique<TfrmMain>();
        main->FormCreate();
        main->resize(1000, 760);
        main->show();
        QCoreApplication::processEvents();
    }
    ~DemoWindow()
    {
        main.reset();
        CloseArchive();
    }
    TSkFlash *flash() { return GetFlash(*main->engine(), QStringLiteral("flash_see")); }
};

// Records when \a target is next painted showing \a movie.
class PaintWatch : public QObject {
public:
    QWidget *target = nullptr;
    QString movie;
    qint64 paintedAt = -1;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == target && event->type() == QEvent::Paint && paintedAt < 0) {
            auto *f = static_cast<flash::FlashPlayer *>(target);
            if (f->movie().endsWith(movie))
                paintedAt = clock.nsecsElapsed();
        }
        return false;
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int benchGoChap()
{
    DemoWindow w;
    w.main->MainCommand(RHelpAction{QStringLiteral("load*0")});
    TSkFlash *flash = w.flash();
    PaintWatch watch;
    watch.target = flash;
    flash->installEventFilter(&watch);

    flash::FlashPlayer bare;
    bare.resize(flash->size());
    bare.show();
    PaintWatch bareWatch;
    bareWatch.target = &bare;
    bare.installEventFilter(&bareWatch);

    const QStringList movies{QStringLiteral("lessons/c1_2.swf"), QStringLiteral("lessons/c1_3.swf")};
    std::vector<double> goChap, floor;
    for (int i = 0; i < 20; ++i) {
        const int k = 1 + i % 2;
        watch.movie = movies[k - 1];
        watch.paintedAt = -1;
        watch.clock.start();
        w.main->MainCommand(RHelpAction{QStringLiteral("go_chap*%1").arg(k)});
        while (watch.paintedAt < 0 && watch.clock.elapsed() < 5000)
            QCoreApplication::processEvents();
        if (watch.paintedAt < 0 || w.main->ParagraphIndex != k) {
            std::fprintf(stderr, "gochap: paragraph %d never reached the screen\n", k);
            return 1;
        }
        goChap.push_back(watch.paintedAt / 1e6);

        bareWatch.movie = movies[k - 1];
        bareWatch.paintedAt = -1;
        bareWatch.clock.start();
        bare.setMovie(kDemo + QLatin1Char('/') + movies[k - 1]);
        while (bareWatch.paintedAt < 0 && bareWatch.clock.elapsed() < 5000)
            QCoreApplication::processEvents();
        floor.push_back(bareWatch.paintedAt / 1e6);
    }
    std::printf("gochap: go_chap to the first frame on screen, median %.2f ms, max %.2f ms (20 runs)\n", median(goChap),
                *std::max_element(goChap.begin(), goChap.end()));
    std::printf("        the same movie into a bare player, median %.2f ms; ratio %.1f\n", median(floor),
                median(goChap) / std::max(1e-3, median(floor)));
    if (!w.platform->messages().isEmpty()) {
        std::fprintf(stderr, "gochap: unexpected messages: %s\n", qPrintable(w.platform->messages().join('|')));
        return 1;
    }
    return 0;
}

long residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

int benchMemory()
{
    DemoWindow w;
    long after[2] = {0, 0};
    for (int round = 0; round < 2; ++round) {
        int played = 0;
        for (int chapter = 0; chapter < w.main->chapterCount(); ++chapter) {
            w.main->MainCommand(RHelpAction{QStringLiteral("load*%1").arg(chapter)});
            for (int k = 0; k < w.main->paragraphCount(); ++k) {
                w.main->MainCommand(RHelpAction{QStringLiteral("go_chap*%1").arg(k)});
                TSkFlash *flash = w.flash();
                const int frames = flash->TotalFrames();
                for (int i = 0; i < frames; ++i) {
                    flash->tick();
                    QCoreApplication::processEvents();
                }
                played += frames > 0 && w.main->ParagraphIndex == k;
            }
        }
        if (played != 5) {
            std::fprintf(stderr, "memory: round %d played %d paragraphs, not 5\n", round + 1, played);
            return 1;
        }
        after[round] = residentKb();
    }
    const double growth = 100.0 * double(after[1] - after[0]) / double(after[0]);
    std::printf("memory: resident after round 1 %ld KiB, after round 2 %ld KiB, growth %.2f %%\n", after[0], after[1],
                growth);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    int seconds = 30;
    if (const qsizetype i = args.indexOf(QStringLiteral("--seconds")); i >= 0 && i + 1 < args.size()) {
        seconds = std::max(3, args[i + 1].toInt());
        args.remove(i, 2);
    }
    if (args.isEmpty())
        args = QStringList{"cpu", "gochap", "memory"};
    int rc = 0;
    for (const QString &a : args) {
        if (a == QLatin1String("cpu"))
            rc |= benchCpu(seconds);
        else if (a == QLatin1String("gochap"))
            rc |= benchGoChap();
        else if (a == QLatin1String("memory"))
            rc |= benchMemory();
        else {
            std::fprintf(stderr, "usage: bench_lesson [cpu|gochap|memory]... [--seconds N]\n");
            return 2;
        }
    }
    return rc;
}
