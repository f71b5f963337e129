// A narrated lesson as the control plays it: 30 fps vector animation at 800 x 600
// with a 60 s MP3 stream sound, paced by the sound's clock (wall time, no device),
// each frame drawn. Both sides run in one process, alternating: the lesson with its
// narration and the same animation on a plain timer. Reports, per side, the CPU
// used as a share of one core, and for the narrated side the worst distance between
// the frame shown and the frame the sound has reached.
//
//   bench_narrated_lesson [SECONDS, default 60] [ROUNDS, default 1]

#include "flash/authoring/swfWriter.h"
#include "flash/audio/mp3Frames.h"
#include "flash/core/player.h"
#include "flash/core/soundScene.h"
#include "flash/render/renderTree.h"
#include "flash/swf/swfParser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <ctime>

using namespace vedaris::flash;

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// A spoken-like signal: a voiced tone that rises and falls in syllables.
QByteArray narrationMp3(int seconds, const QString &dir)
{
    QByteArray raw;
    raw.reserve(seconds * 44100 * 2);
    for (int i = 0; i < seconds * 44100; ++i) {
        const double t = i / 44100.0;
        const double env = 0.5 + 0.5 * std::sin(2 * M_PI * 3 * t);
        const int16_t v = int16_t(9000 * env * (std::sin(2 * M_PI * 180 * t) + 0.4 * std::sin(2 * M_PI * 360 * t)));
        raw.append(char(v & 0xFF));
        raw.append(char((v >> 8) & 0xFF));
    }
    QFile in(dir + "/n.raw");
    if (!in.open(QIODevice::WriteOnly) || in.write(raw) != raw.size())
        return {};
    in.close();
    QProcess lame;
    lame.start(QStringLiteral(VEDARIS_LAME), {"--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed",
                                              "--little-endian", "-m", "m", "-b", "64", "--cbr", dir + "/n.raw",
                                              dir + "/n.mp3"});
    if (!lame.waitForFinished(120000) || lame.exitCode() != 0)
        return {};
    QFile out(dir + "/n.mp3");
    return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
}

std::vector<QByteArray> mp3Frames(const QByteArray &mp3)
{
    std::vector<QByteArray> frames;
    for (const audio::Mp3Frame &f : audio::findMp3Frames(mp3))
        frames.push_back(mp3.mid(f.offset, f.size));
    return frames;
}

// The lesson: a gradient backdrop and twenty shapes (half of them radial gradients)
// turning and moving every frame, and the narration as a stream sound.
QByteArray lesson(int seconds, const std::vector<QByteArray> &mp3, bool withSound)
{
    const int fps = 30, total = seconds * fps, shapes = 20;
    test::SwfWriter w(8, {0, 16000, 0, 12000}, fps);
    const swf::Rect stage{0, 16000, 0, 12000}, box{-1600, 1600, -1200, 1200};
    w.defineShape(100, test::ShapeSpec::rectangle(stage, test::gradientFill(swf::FillType::LinearGradient, test::gradientBox(stage),
                                                                           {{0, {240, 240, 255, 255}}, {255, {180, 200, 240, 255}}})));
    for (int i = 0; i < shapes; ++i) {
        const swf::RGBA c{uint8_t(8 * i), uint8_t(120 + 4 * i), 200, 255};
        w.defineShape(uint16_t(i + 1), test::ShapeSpec::rectangle(box, i % 2 ? test::solidFill(c)
                                                                           : test::gradientFill(swf::FillType::RadialGradient, test::gradientBox(box),
                                                                                                {{0, {255, 255, 255, 255}}, {255, c}})));
    }
    w.placeObject2({.depth = 1, .characterId = 100});
    if (withSound) {
        test::BitWriter h;
        h.ub(0, 4);
        h.ub(3, 2); h.ub(1, 1); h.ub(0, 1);
        h.ub(2, 4); // MP3
        h.ub(3, 2); h.ub(1, 1); h.ub(0, 1);
        h.u16(1470);
        h.s16(0);
        w.tag(swf::tag::SoundStreamHead2, h.take());
    }
    size_t next = 0;
    int64_t samples = 0;
    for (int f = 0; f < total; ++f) {
        for (int i = 0; i < shapes; ++i) {
            const double angle = f * 0.02 * (i % 3 + 1);
            swf::Matrix m;
            m.a = m.d = std::cos(angle);
            m.b = std::sin(angle);
            m.c = -m.b;
            m.tx = 1600 + 2400 * (i % 6) + 800 * std::sin(f * 0.05 + i);
            m.ty = 1800 + 2200 * (i / 6) + 600 * std::cos(f * 0.03 + i);
            test::PlaceSpec p;
            p.depth = uint16_t(i + 2);
            p.matrix = m;
            if (f == 0)
                p.characterId = uint16_t(i + 1);
            else
                p.move = true;
            w.placeObject2(p);
        }
        if (withSound) {
            // Enough MP3 frames that the sound keeps up with the frame's end.
            test::BitWriter b;
            QByteArray data;
            int count = 0;
            while (next < mp3.size() && samples < int64_t(f + 1) * 1470) {
                data += mp3[next++];
                samples += 1152;
                count += 1152;
            }
            b.u16(uint16_t(count));
            b.s16(0);
            b.bytes(data);
            w.tag(swf::tag::SoundStreamBlock, b.take());
        }
        w.showFrame();
    }
    return w.finish();
}

struct Run {
    double cpuShare = 0;
    int worstLag = 0;
    int frames = 0;
    int drawn = 0;
    double startMs = 0; // the first frame, with the whole stream decoded
    int expected = 0;
};

// Plays as the control does: a timer at the frame rate (twice it while a stream sound
// paces the timeline), framesDue() frames per beat, one drawing.
Run play(const QByteArray &swf, int seconds)
{
    const swf::ParseResult r = swf::parseSwf(swf);
    if (!r.ok)
        return {};
    core::Player player(r.movie);
    render::Renderer renderer(r.movie);
    core::SoundScene &sound = player.sound();
    sound.setOutput(std::make_unique<audio::SilentOutput>(sound.sharedMixer()));
    Run run;
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuSeconds();
    player.start();
    run.startMs = double(wall.nsecsElapsed()) / 1e6;
    qint64 nextBeat = 0;
    while (wall.elapsed() < seconds * 1000LL) {
        // As the control does: twice a frame while a stream sound sets the pace.
        const bool paced = sound.rootStreamFrame() >= 0;
        const int due = sound.framesDue();
        if (due == 0)
            sound.afterFrame(0);
        for (int i = 0; i < due; ++i)
            player.tick();
        if (due > 0) {
            // How far the frame about to be drawn is from the sound being heard.
            const int reached = sound.rootStreamFrame();
            if (reached >= 0)
                run.worstLag = std::max(run.worstLag, std::abs(reached - player.currentFrame()));
            (void)renderer.renderToImage(player.renderTree(), QSize(800, 600));
            ++run.drawn;
        }
        nextBeat += paced ? 1000 / 60 : 1000 / 30;
        const qint64 wait = nextBeat - wall.elapsed();
        if (wait > 0)
            QThread::msleep(ulong(wait));
    }
    run.cpuShare = (cpuSeconds() - cpu0) / (wall.elapsed() / 1000.0);
    // Frames the clock says were due from the first frame on.
    run.expected = 1 + int((double(wall.elapsed()) - run.startMs) * 30 / 1000);
    run.frames = player.currentFrame() + 1;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 1;
    QTemporaryDir dir;
    const std::vector<QByteArray> mp3 = mp3Frames(narrationMp3(60, dir.path()));
    if (mp3.size() < 2000) {
        std::fprintf(stderr, "bench_narrated_lesson: lame did not produce the narration\n");
        return 1;
    }
    const QByteArray narrated = lesson(60, mp3, true), silent = lesson(60, mp3, false);
    int rc = 0;
    for (int round = 0; round < rounds; ++round) {
        const Run a = play(narrated, seconds);
        const Run b = play(silent, seconds);
        std::printf("narrated lesson, %d s: %.1f%% of one core, %d frames (%d drawn), worst distance from the sound %d "
                    "frame(s), first frame %.0f ms\n",
                    seconds, 100 * a.cpuShare, a.frames, a.drawn, a.worstLag, a.startMs);
        std::printf("same animation, no sound: %.1f%% of one core, %d frames, first frame %.0f ms\n", 100 * b.cpuShare,
                    b.frames, b.startMs);
        // Both sides reached the frame the clock says (within a frame), and the narrated
        // one stayed with its sound.
        if (std::abs(a.frames - a.expected) > 2 || std::abs(b.frames - b.expected) > 2 || a.worstLag > 1)
            rc = 1;
    }
    return rc;
}
