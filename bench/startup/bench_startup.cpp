// The player's start-up on the demo course to its first painted frame, side
// by side with an empty Qt Widgets window program built in the same tree.
//
//   bench_startup [--runs=N] [--course=DIR]
//
// Each run starts the program as a fresh process and takes the time from
// just before the start to the first frame the program reports (monotonic
// clock, see src/app/firstFrame.h); the two programs alternate, after one
// warm-up run of each; the CPU time the GUI thread of each had spent by
// then is compared the same way. Both must report a frame: the player with the
// course's window built (its widgets counted), the empty window with none.
// It needs a display of at least 1024x768, as the player does (under a
// smaller one, such as the offscreen platform's, it stops at its warning):
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench/startup/bench_startup

#include "common/args.h"
#include "common/paired.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace vedaris::bench;

namespace {

long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Frame {
    double seconds = 0;
    double cpuSeconds = 0; // of the program's GUI thread
    long long widgets = 0;
    QString title;
};

Frame runOnce(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VEDARIS_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    const long long t0 = monotonicNs();
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // A program waiting on a message box would outlive the benchmark.
        p.kill();
        p.waitForFinished(5000);
        std::fprintf(stderr, "bench_startup: %s did not start and exit cleanly (a message box?)\n",
                     qPrintable(program));
        std::exit(1);
    }
    const QList<QByteArray> fields = p.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() < 4 || fields[0] != "first-frame") {
        std::fprintf(stderr, "bench_startup: %s reported no first frame\n", qPrintable(program));
        std::exit(1);
    }
    Frame f;
    f.seconds = double(fields[1].toLongLong() - t0) / 1e9;
    f.widgets = fields[2].toLongLong();
    f.cpuSeconds = double(fields[3].toLongLong()) / 1e9;
    f.title = QString::fromUtf8(fields.mid(4).join(' '));
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int runs = qMax(1, argValue(args, QStringLiteral("--runs"), QStringLiteral("10")).toInt());
    const QString course = argValue(args, QStringLiteral("--course"), QStringLiteral(VEDARIS_DEMO_DIR));
    const QString player = QStringLiteral(VEDARIS_PLAYER);
    const QString empty = QStringLiteral(VEDARIS_EMPTY_WINDOW);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "bench_startup: needs a display; run it as: xvfb-run -a -s \"-screen 0 1280x1024x24\" %s\n",
                     argv[0]);
        return 1;
    }

    long long playerWidgets = 0;
    QString playerTitle;
    // Filled in call order: the warm-up run first, then one a round.
    std::vector<double> oursCpu, anchorCpu;
    auto ours = [&] {
        const Frame f = runOnce(player, {QStringLiteral("--course"), course});
        oursCpu.push_back(f.cpuSeconds);
        playerWidgets = f.widgets;
        playerTitle = f.title;
        if (f.widgets < 10) {
            std::fprintf(stderr, "bench_startup: the player painted a window of %lld widgets: the course was not built\n",
                         f.widgets);
            std::exit(1);
        }
        return f.seconds;
    };
    auto anchor = [&] {
        const Frame f = runOnce(empty, {});
        anchorCpu.push_back(f.cpuSeconds);
        if (f.widgets != 0 || f.title != QLatin1String("empty")) {
            std::fprintf(stderr, "bench_startup: the empty window is not empty\n");
            std::exit(1);
        }
        return f.seconds;
    };
    const Paired p = runPaired(runs, ours, anchor);
    std::printf("first painted frame, %d alternating runs each\n", runs);
    std::printf("player (%lld widgets, \"%s\"): median %.1f ms (%.1f..%.1f)\n", playerWidgets, qPrintable(playerTitle),
                p.medianOurs() * 1e3, *std::min_element(p.ours.begin(), p.ours.end()) * 1e3,
                *std::max_element(p.ours.begin(), p.ours.end()) * 1e3);
    std::printf("empty window: median %.1f ms (%.1f..%.1f)\n", p.medianAnchor() * 1e3,
                *std::min_element(p.anchor.begin(), p.anchor.end()) * 1e3,
                *std::max_element(p.anchor.begin(), p.anchor.end()) * 1e3);
    printRatio("start-up", p);
    Paired cpu;
    for (size_t i = 1; i < oursCpu.size() && i < anchorCpu.size(); ++i)
        cpu.add(oursCpu[i], anchorCpu[i]);
    std::printf("GUI thread CPU to the first frame: player median %.1f ms, empty window %.1f ms\n",
                cpu.medianOurs() * 1e3, cpu.medianAnchor() * 1e3);
    printRatio("start-up CPU", cpu);
    std::printf("(target <= 2.0)\n");
    return 0;
}
