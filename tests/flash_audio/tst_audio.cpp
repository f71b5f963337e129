// Sound: the codecs, the mixer, frame and stream sounds through the player, and
// what hostile sound data must not do.

#include "../flash_core/testMovie.h"

#include "flash/audio/mixer.h"
#include "flash/audio/mp3Frames.h"
#include "flash/audio/soundDecoder.h"
#include "flash/core/loader.h"
#include "flash/core/soundScene.h"
#include "flash/swf/swfSound.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vedaris::flash;
using test::BitWriter;
using test::SwfWriter;

namespace {

// A DefineSound tag body: id, format byte, sample count, data.
QByteArray defineSoundBody(uint16_t id, int format, int rateCode, bool is16, bool stereo, uint32_t samples,
                           const QByteArray &data)
{
    BitWriter w;
    w.u16(id);
    w.ub(uint32_t(format), 4);
    w.ub(uint32_t(rateCode), 2);
    w.ub(is16, 1);
    w.ub(stereo, 1);
    w.u32(samples);
    w.bytes(data);
    return w.take();
}

QByteArray soundInfo(bool syncStop = false, bool noMultiple = false, int loops = -1)
{
    BitWriter w;
    w.ub(0, 2);
    w.ub(syncStop, 1);
    w.ub(noMultiple, 1);
    w.ub(0, 1);          // envelope
    w.ub(loops >= 0, 1); // loops
    w.ub(0, 2);          // out, in points
    if (loops >= 0)
        w.u16(uint16_t(loops));
    return w.take();
}

QByteArray startSound(uint16_t id, const QByteArray &info = soundInfo())
{
    BitWriter w;
    w.u16(id);
    w.bytes(info);
    return w.take();
}

// 16-bit mono samples, little-endian.
QByteArray pcm16(const std::vector<int16_t> &s)
{
    QByteArray b;
    for (int16_t v : s) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    }
    return b;
}

QByteArray streamHead(int format, int rateCode, bool stereo, uint16_t perBlock)
{
    BitWriter w;
    w.ub(0, 4);
    w.ub(uint32_t(rateCode), 2);
    w.ub(1, 1);
    w.ub(stereo, 1);
    w.ub(uint32_t(format), 4);
    w.ub(uint32_t(rateCode), 2);
    w.ub(1, 1);
    w.ub(stereo, 1);
    w.u16(perBlock);
    return w.take();
}

std::vector<int16_t> readWav(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    std::vector<int16_t> s(size_t(std::max<qsizetype>(0, all.size() - 44) / 2));
    memcpy(s.data(), all.constData() + 44, s.size() * 2);
    return s;
}

// The embedded MP3 sound of a recorded suite case.
swf::SoundDef suiteMp3()
{
    const swf::ParseResult r = swf::parseSwfFile(QStringLiteral(VEDARIS_SOUND_CASES "/sound_start_stop/test.swf"));
    if (!r.ok || r.movie->sounds.isEmpty())
        return {};
    return r.movie->sounds.begin().value();
}

// A 10 fps movie with a constant 16-bit sound of `samples` exported as "beep".
SwfWriter beepMovie(uint32_t samples)
{
    SwfWriter w(8, {0, 2000, 0, 2000}, 10);
    w.tag(swf::tag::DefineSound, defineSoundBody(5, 3, 3, true, false, samples, pcm16(std::vector<int16_t>(samples, 500))));
    BitWriter ex;
    ex.u16(1);
    ex.u16(5);
    ex.string(QStringLiteral("beep"));
    w.tag(swf::tag::ExportAssets, ex.take());
    return w;
}

// Creates _root.mc, Sound objects a and b on it and g, the movie's own.
const QString kClipAndSounds = QStringLiteral(R"(
    push 1, 'mc', 2, '_root'
    getVariable
    push 'createEmptyMovieClip'
    callMethod
    pop
    push 'a', 'mc', 1, 'Sound'
    newObject
    setVariable
    push 'b', 'mc', 1, 'Sound'
    newObject
    setVariable
    push 'g', 0, 'Sound'
    newObject
    setVariable
)");

// An ID3v2.3 tag of the frames given (id, body).
QByteArray id3v23(const std::vector<std::pair<const char *, QByteArray>> &frames)
{
    QByteArray body;
    for (const auto &[id, data] : frames) {
        body += id;
        for (int shift : {24, 16, 8, 0})
            body += char((data.size() >> shift) & 0xFF);
        body += QByteArray(2, '\0');
        body += data;
    }
    QByteArray tag("ID3\3\0\0", 6);
    for (int shift : {21, 14, 7, 0})
        tag += char((body.size() >> shift) & 0x7F);
    return tag + body;
}

} // namespace

class TestAudio : public QObject {
    Q_OBJECT
private slots:
    void uncompressedSamplesComeOutExactly_data();
    void uncompressedSamplesComeOutExactly();
    void adpcmFollowsTheStepTable();
    void mp3DecodesThroughTheLibrary();
    void hostileSoundDataStaysBounded_data();
    void hostileSoundDataStaysBounded();
    void mixerRangesLoopsAndGains();
    void mixerVoicesAreBounded();
    void frameSoundsPlayWithSyncRules();
    void streamFollowsTheTimeline();
    void mp3StreamPlaysItsSamplesAndSeeks();
    void streamWithoutHeadIsSilent();
    void soundObjectScopesAndTransforms();
    void clipAndMovieTransformsMultiply();
    void buttonStateChangesPlayTheirSounds();
    void loadSoundReadsBesideTheMovieOnly();
    void toolWritesTheRunsSound();
    void loadedMovieFramesPlayTheirOwnSounds();
};

void TestAudio::uncompressedSamplesComeOutExactly_data()
{
    QTest::addColumn<int>("rateCode");
    QTest::addColumn<bool>("is16");
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<int>>("expected"); // interleaved stereo at 44.1 kHz
    QTest::newRow("16-bit mono 44k") << 3 << true << false << pcm16({1000, -2000}) << QList<int>{1000, 1000, -2000, -2000};
    QTest::newRow("16-bit stereo 22k") << 2 << true << true << pcm16({1, 2}) << QList<int>{1, 2, 1, 2};
    QTest::newRow("8-bit mono 11k: unsigned, centred") << 1 << false << false << QByteArray("\x80\xff", 2)
                                                       << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 32512, 32512, 32512, 32512, 32512, 32512, 32512, 32512};
    QTest::newRow("a torn last frame is dropped") << 3 << true << true << QByteArray("\x01\x00\x02\x00\x03", 5)
                                                  << QList<int>{1, 2};
}

void TestAudio::uncompressedSamplesComeOutExactly()
{
    QFETCH(int, rateCode);
    QFETCH(bool, is16);
    QFETCH(bool, stereo);
    QFETCH(QByteArray, data);
    QFETCH(QList<int>, expected);
    swf::SoundDef s;
    s.format = swf::soundFormat::PcmLittle;
    s.rateCode = uint8_t(rateCode);
    s.is16Bit = is16;
    s.stereo = stereo;
    s.sampleCount = 1000;
    s.data = data;
    const audio::DecodeResult r = audio::decodeDefineSound(s);
    QList<int> got(r.pcm->samples.begin(), r.pcm->samples.end());
    QCOMPARE(got, expected);
    QVERIFY(r.warning.isEmpty());
}

void TestAudio::adpcmFollowsTheStepTable()
{
    // 4-bit codes: first sample 0, index 0 (step 7); code 7 adds 7+3+1+0 = 11 and moves
    // the index up 8 (step 16); code 15 then takes 16+8+4+2 = 30 off.
    BitWriter w;
    w.ub(2, 2);   // 4-bit codes
    w.sb(0, 16);
    w.ub(0, 6);
    w.ub(7, 4);
    w.ub(15, 4);
    std::vector<int16_t> out;
    QVERIFY(audio::decodeAdpcm(false, w.take(), out, 100));
    QCOMPARE(out, (std::vector<int16_t>{0, 11, -19}));

    // A stereo packet keeps each channel's state apart.
    BitWriter st;
    st.ub(0, 2);  // 2-bit codes
    st.sb(100, 16);
    st.ub(0, 6);
    st.sb(-100, 16);
    st.ub(0, 6);
    st.ub(1, 2);  // left: +(3+7)
    st.ub(3, 2);  // right: -(3+7)
    out.clear();
    QVERIFY(audio::decodeAdpcm(true, st.take(), out, 2)); // the declared count ends the padding
    QCOMPARE(out, (std::vector<int16_t>{100, -100, 110, -110}));
}

void TestAudio::mp3DecodesThroughTheLibrary()
{
    const swf::SoundDef s = suiteMp3();
    QCOMPARE(s.format, uint8_t(swf::soundFormat::Mp3));
    const audio::DecodeResult r = audio::decodeDefineSound(s);
    QVERIFY2(r.warning.isEmpty(), qPrintable(r.warning));
    // The declared length, within the decoder's padding (a frame or two).
    const double declaredMs = s.sampleCount * 1000.0 / s.rate();
    const double decodedMs = r.pcm->frames() * 1000.0 / audio::MixRate;
    QVERIFY2(std::abs(decodedMs - declaredMs) < 60, qPrintable(QStringLiteral("%1 vs %2").arg(decodedMs).arg(declaredMs)));
    int peak = 0;
    for (int16_t v : r.pcm->samples)
        peak = std::max(peak, std::abs(int(v)));
    QVERIFY(peak > 0.5 * 32768);

    // Cut in the middle of a frame: what decoded stays, with no error to the movie.
    swf::SoundDef cut = s;
    cut.data.truncate(s.data.size() / 2 + 7);
    const audio::DecodeResult h = audio::decodeDefineSound(cut);
    QVERIFY(h.pcm->frames() > 0 && h.pcm->frames() < r.pcm->frames());
}

void TestAudio::hostileSoundDataStaysBounded_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<uint32_t>("declared");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("maxFrames");
    // Lengths that lie: the data rules, never the header.
    QTest::newRow("ADPCM claims 4 billion samples") << 1 << true << 0xFFFFFFFFu << QByteArray(300, '\x5a') << qint64(5000);
    QTest::newRow("ADPCM header cut short") << 1 << false << 100u << QByteArray("\x40", 1) << qint64(1);
    QTest::newRow("PCM claims more than it has") << 3 << false << 1000000u << QByteArray(10, '\0') << qint64(5);
    QTest::newRow("MP3 of noise") << 2 << false << 1000000u << QByteArray(5000, '\xff') << qint64(1000000);
    QTest::newRow("MP3 empty") << 2 << false << 10u << QByteArray() << qint64(0);
    QTest::newRow("Nellymoser: silence of the declared length") << 6 << false << 44100u << QByteArray(100, '\x11')
                                                                << qint64(44100);
    QTest::newRow("a format the file format does not have") << 15 << false << 4000000000u << QByteArray(16, '\1')
                                                             << qint64(audio::MaxSoundFrames);
}

void TestAudio::hostileSoundDataStaysBounded()
{
    QFETCH(int, format);
    QFETCH(bool, stereo);
    QFETCH(uint32_t, declared);
    QFETCH(QByteArray, data);
    QFETCH(qint64, maxFrames);
    swf::SoundDef s;
    s.format = uint8_t(format);
    s.rateCode = 3;
    s.stereo = stereo;
    s.sampleCount = declared;
    s.data = data;
    const audio::DecodeResult r = audio::decodeDefineSound(s);
    QVERIFY(r.pcm);
    QVERIFY2(r.pcm->frames() <= maxFrames, qPrintable(QString::number(r.pcm->frames())));

    // Within a small allowance the sound is cut there, and says so.
    const audio::DecodeResult small = audio::decodeDefineSound(s, 3);
    QVERIFY(small.pcm->frames() <= 3);
    QVERIFY(small.pcm->frames() < 3 || !small.warning.isEmpty());
}

void TestAudio::mixerRangesLoopsAndGains()
{
    auto pcm = std::make_shared<audio::Pcm>();
    for (int i = 0; i < 10; ++i)
        pcm->samples.insert(pcm->samples.end(), {int16_t(100 * i), int16_t(-100 * i)});
    audio::Mixer m;
    audio::VoiceParams v;
    v.pcm = pcm;
    v.begin = 2;
    v.end = 4;
    v.loops = 3;
    v.gain = {0.5f, 0.5f, 0.f, 1.f}; // left goes to both sides at half, right stays right
    const int h = m.play(v);
    QVERIFY(h > 0);
    std::vector<int16_t> out(16);
    m.mix(out.data(), 8);
    // Frames 2,3 three times, then silence; left = 0.5*L, right = 0.5*L + R.
    QCOMPARE(out, (std::vector<int16_t>{100, -100, 150, -150, 100, -100, 150, -150, 100, -100, 150, -150, 0, 0, 0, 0}));
    QCOMPARE(m.takeFinished(), std::vector<int>{h});
    QVERIFY(!m.isPlaying(h));

    // An envelope ramps each side between its points and holds after the last.
    auto flat = std::make_shared<audio::Pcm>();
    flat->samples.assign(2 * 6, 1000);
    audio::VoiceParams e;
    e.pcm = flat;
    e.envelope = {{0, 0.f, 1.f}, {4, 1.f, 0.f}};
    m.play(e);
    std::vector<int16_t> ramp(12);
    m.mix(ramp.data(), 6);
    QCOMPARE(ramp, (std::vector<int16_t>{0, 1000, 250, 750, 500, 500, 750, 250, 1000, 0, 1000, 0}));
    m.takeFinished();

    // A sound looping 65,535 times costs what the frames mixed cost, no more.
    v.begin = 0;
    v.end = 1;
    v.loops = 65535;
    v.gain = {};
    const int l = m.play(v);
    std::vector<int16_t> big(2 * 44100);
    m.mix(big.data(), 44100);
    QVERIFY(m.isPlaying(l));
    QCOMPARE(m.position(l), 0);
}

void TestAudio::mixerVoicesAreBounded()
{
    auto pcm = std::make_shared<audio::Pcm>();
    pcm->samples.assign(200, 30000);
    audio::Mixer m;
    for (int i = 0; i < 10000; ++i)
        m.play({.pcm = pcm});
    QCOMPARE(m.voiceCount(), audio::Mixer::MaxVoices);
    std::vector<int16_t> out(200);
    m.mix(out.data(), 100);
    QCOMPARE(out.front(), int16_t(32767)); // summed voices clip, they do not wrap
    QCOMPARE(m.voiceCount(), 0);
}

void TestAudio::frameSoundsPlayWithSyncRules()
{
    // Frame 1 starts sound 1 (two frames long) twice, the second with no-multiple;
    // frame 2 starts it looped 10,000 times in one frame, frame 3 stops it.
    SwfWriter w(8, {0, 2000, 0, 2000}, 10);
    w.tag(swf::tag::DefineSound, defineSoundBody(1, 3, 3, true, false, 8820, pcm16(std::vector<int16_t>(8820, 1000))));
    w.tag(swf::tag::StartSound, startSound(1));
    w.tag(swf::tag::StartSound, startSound(1, soundInfo(false, true)));
    w.showFrame();
    for (int i = 0; i < 10000; ++i)
        w.tag(swf::tag::StartSound, startSound(1, soundInfo(false, false, 2)));
    w.showFrame();
    w.tag(swf::tag::StartSound, startSound(1, soundInfo(true)));
    w.showFrame();
    w.doAction(test::actions(QStringLiteral("stop")));
    w.showFrame();
    test::TestPlayer p(w.finish());
    core::SoundScene &s = p->sound();
    QCOMPARE(s.mixer().voiceCount(), 1);
    p->tick();
    // Every voice the first sound left taken, until it ended with this frame's sound.
    QCOMPARE(s.mixer().voiceCount(), audio::Mixer::MaxVoices - 1);
    p->tick();
    QCOMPARE(s.mixer().voiceCount(), 0);
}

void TestAudio::streamFollowsTheTimeline()
{
    // Ten frames at 10 fps, each with a block of 4410 samples whose value is its frame.
    SwfWriter w(8, {0, 2000, 0, 2000}, 10);
    w.tag(swf::tag::SoundStreamHead2, streamHead(3, 3, false, 4410));
    for (int f = 0; f < 10; ++f) {
        w.tag(swf::tag::SoundStreamBlock, pcm16(std::vector<int16_t>(4410, int16_t(100 * (f + 1)))));
        w.showFrame();
    }
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("out.wav"));
    {
        test::TestPlayer p(w.finish(), false);
        p->sound().setOutput(std::make_unique<audio::OfflineOutput>(p->sound().sharedMixer(), wav));
        p->start();
        p->tick();
        // Frame 2's sound has been played: the stream has reached frame 3.
        QCOMPARE(p->sound().rootStreamFrame(), 2);
        p->gotoFrame(6); // a seek: the stream picks up at frame 7's sample
        p->tick();
        p->setPlaying(false);
        p->tick();
    }
    const std::vector<int16_t> s = readWav(wav);
    // Three frames of movie time and a paused one; the seek itself takes no time.
    QCOMPARE(s.size(), size_t(4 * 4410 * 2));
    // What each tenth of a second of output held (left channel, first and last sample).
    QList<int> heard;
    for (int f = 0; f < 4; ++f)
        heard << s[size_t(f) * 4410 * 2] << s[size_t(f + 1) * 4410 * 2 - 2];
    QCOMPARE(heard, (QList<int>{100, 100, 200, 200, 700, 700, 0, 0}));
}

void TestAudio::mp3StreamPlaysItsSamplesAndSeeks()
{
    // The suite's MP3 cut into stream blocks of a 10 fps timeline: the run's output is
    // the sound itself, and after a seek it goes on from the target frame's sample.
    const swf::SoundDef def = suiteMp3();
    const QByteArray mp3 = def.data.mid(2);
    const std::vector<audio::Mp3Frame> frames = audio::findMp3Frames(mp3);
    QVERIFY(frames.size() > 20);
    const int rate = frames.front().sampleRate, perFrame = rate / 10;
    QVERIFY(audio::MixRate % rate == 0);
    SwfWriter w(8, {0, 2000, 0, 2000}, 10);
    BitWriter h;
    h.ub(0, 4);
    h.ub(3, 2); h.ub(1, 1); h.ub(def.stereo, 1);
    h.ub(2, 4);
    h.ub(def.rateCode, 2); h.ub(1, 1); h.ub(def.stereo, 1);
    h.u16(uint16_t(perFrame));
    h.s16(0);
    w.tag(swf::tag::SoundStreamHead2, h.take());
    size_t next = 0;
    int64_t samples = 0;
    std::vector<int64_t> starts; // mixer frame where each timeline frame's sound begins
    for (int f = 0; next < frames.size(); ++f) {
        starts.push_back(samples * (audio::MixRate / rate));
        BitWriter b;
        QByteArray data;
        int count = 0;
        while (next < frames.size() && samples < int64_t(f + 1) * perFrame) {
            data += mp3.mid(frames[next].offset, frames[next].size);
            samples += frames[next].samples;
            count += frames[next++].samples;
        }
        b.u16(uint16_t(count));
        b.s16(0);
        b.bytes(data);
        w.tag(swf::tag::SoundStreamBlock, b.take());
        w.showFrame();
    }
    const audio::DecodeResult whole = audio::decodeDefineSound(def);
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("mp3.wav"));
    {
        test::TestPlayer p(w.finish(), false);
        p->sound().setOutput(std::make_unique<audio::OfflineOutput>(p->sound().sharedMixer(), wav));
        p->start();
        for (int i = 0; i < 2; ++i) {
            p->tick();
            // The frame's sound is done or, its block running into the next MP3 frame, nearly.
            const int reached = p->sound().rootStreamFrame();
            QVERIFY2(reached == p->currentFrame() || reached == p->currentFrame() + 1, qPrintable(QString::number(reached)));
        }
        p->gotoFrame(5);
        p->tick();
    }
    const std::vector<int16_t> out = readWav(wav);
    const size_t frame = 4410 * 2;
    QCOMPARE(out.size(), 4 * frame);
    const std::vector<int16_t> &ref = whole.pcm->samples;
    QVERIFY(ref.size() > size_t(starts[5]) * 2 + frame);
    QVERIFY(std::equal(out.begin(), out.begin() + 3 * frame, ref.begin()));
    QVERIFY(std::equal(out.begin() + 3 * frame, out.end(), ref.begin() + starts[5] * 2));
}

void TestAudio::streamWithoutHeadIsSilent()
{
    SwfWriter w(8, {0, 2000, 0, 2000}, 10);
    w.tag(swf::tag::SoundStreamBlock, QByteArray(40, '\x7f'));
    w.showFrame();
    w.tag(swf::tag::SoundStreamHead, QByteArray("\x01", 1)); // truncated head
    w.tag(swf::tag::SoundStreamBlock, QByteArray(3, '\x7f'));
    w.showFrame();
    test::TestPlayer p(w.finish(), false);
    QStringList warnings;
    p->callbacks.warning = [&](const QString &t) { warnings << t; };
    p->start();
    p->tick();
    p->tick();
    QCOMPARE(p->sound().mixer().voiceCount(), 0);
    QVERIFY(!warnings.isEmpty());
}

void TestAudio::soundObjectScopesAndTransforms()
{
    // Two Sound objects on one clip share its transform; the movie's own is apart;
    // start(offset, loops), position and onSoundComplete on movie time.
    SwfWriter w = beepMovie(8820);
    w.doAction(test::actions(kClipAndSounds + QStringLiteral(R"(
        push 30, 1, 'a'
        getVariable
        push 'setVolume'
        callMethod
        pop
        push -40, 1, 'g'
        getVariable
        push 'setPan'
        callMethod
        pop
        push 0, 'b'
        getVariable
        push 'getVolume'
        callMethod
        trace
        push 0, 'g'
        getVariable
        push 'getVolume'
        callMethod
        trace
        push 0, 'g'
        getVariable
        push 'getPan'
        callMethod
        trace
        push 0, 'a'
        getVariable
        push 'getPan'
        callMethod
        trace
        push 'beep', 1, 'a'
        getVariable
        push 'attachSound'
        callMethod
        pop
        push 0, 'a'
        getVariable
        push 'getDuration'
        callMethod
        trace
        push 0, 'b'
        getVariable
        push 'getDuration'
        callMethod
        trace
        push 'a'
        getVariable
        push 'onSoundComplete'
        function - >END
        push 'done'
        trace
        END:
        setMember
        push 1, 0.1, 2, 'a'
        getVariable
        push 'start'
        callMethod
        pop
        push 0, 'a'
        getVariable
        push 'getPosition'
        callMethod
        trace
    )")));
    w.showFrame();
    w.doAction(test::actions(QStringLiteral("push 0, 'a'; getVariable; push 'getPosition'; callMethod; trace; stop")));
    w.showFrame();
    test::TestPlayer p(w.finish());
    p->tick();
    p->tick();
    // Positions count from the sound's start; from 0.1 s on it lasts one frame, so it
    // ends with frame 1 and says so.
    QCOMPARE(p.log->traces, (QStringList{"30", "100", "-40", "0", "200", "undefined", "100", "done", "200"}));
}

void TestAudio::clipAndMovieTransformsMultiply()
{
    // A clip at volume 50 panned fully left, inside the movie panned 60 to the right:
    // the levels multiply.
    SwfWriter w = beepMovie(44100);
    w.doAction(test::actions(kClipAndSounds + QStringLiteral(R"(
        push 50, 1, 'a'
        getVariable
        push 'setVolume'
        callMethod
        pop
        push -100, 1, 'a'
        getVariable
        push 'setPan'
        callMethod
        pop
        push 60, 1, 'g'
        getVariable
        push 'setPan'
        callMethod
        pop
        push 'beep', 1, 'a'
        getVariable
        push 'attachSound'
        callMethod
        pop
        push 0, 'a'
        getVariable
        push 'start'
        callMethod
        pop
    )")));
    w.showFrame();
    test::TestPlayer p(w.finish());
    QList<float> gain;
    p->sound().mixer().forEachVoice([&](int, const audio::VoiceParams &v) { gain << v.gain.ll << v.gain.lr << v.gain.rl << v.gain.rr; });
    // Clip: left 0.5, right 0 (pan -100); movie: left 0.4, right 1 (pan 60).
    QCOMPARE(gain, (QList<float>{0.2f, 0.f, 0.f, 0.f}));
}

void TestAudio::buttonStateChangesPlayTheirSounds()
{
    SwfWriter w(8, {0, 4000, 0, 4000}, 10);
    for (uint16_t id : {7, 8})
        w.tag(swf::tag::DefineSound, defineSoundBody(id, 3, 3, true, false, 44100, pcm16(std::vector<int16_t>(44100, 300))));
    w.defineShape(1, test::ShapeSpec::rectangle({0, 1000, 0, 1000}, test::solidFill({255, 0, 0})));
    test::ButtonRecord up;
    up.stateUp = up.stateOver = up.stateDown = up.stateHitTest = true;
    up.characterId = 1;
    up.depth = 1;
    w.defineButton2(5, {up}, {});
    // Rolling over sounds 7, pressing sounds 8; leaving and releasing sound nothing.
    BitWriter bs;
    bs.u16(5);
    bs.u16(0);
    bs.u16(7);
    bs.bytes(soundInfo());
    bs.u16(8);
    bs.bytes(soundInfo());
    bs.u16(0);
    w.tag(swf::tag::DefineButtonSound, bs.take());
    w.placeObject2({.depth = 1, .characterId = 5});
    w.showFrame();
    test::TestPlayer p(w.finish());
    auto playing = [&] {
        QList<int> ids;
        p->sound().mixer().forEachVoice([&](int, const audio::VoiceParams &v) { ids << v.soundId; });
        return ids;
    };
    p->mouseMove({500, 500});
    QCOMPARE(playing(), QList<int>{7});
    p->mouseDown({500, 500});
    QCOMPARE(playing(), (QList<int>{7, 8}));
    p->mouseUp({500, 500});
    p->mouseMove({3000, 3000});
    QCOMPARE(playing(), (QList<int>{7, 8}));
}

void TestAudio::loadSoundReadsBesideTheMovieOnly()
{
    // An MP3 file beside the movie streams at once, its ID3 tags read first; one outside
    // its directory is refused.
    QTemporaryDir dir;
    QFile mp3(dir.filePath(QStringLiteral("voice.mp3")));
    QVERIFY(mp3.open(QIODevice::WriteOnly));
    mp3.write(id3v23({{"TIT2", QByteArray("\x01\xff\xfe", 3) + QByteArray(reinterpret_cast<const char *>(u"Урок 1"), 12)},
                      {"TPE1", QByteArray("\0Author", 7)},
                      {"COMM", QByteArray("\0rus\0first", 10)},
                      {"COMM", QByteArray("\3rus\0second", 11)}}));
    mp3.write(suiteMp3().data.mid(2)); // the frames, without the tag's SeekSamples
    mp3.close();
    SwfWriter w(8, {0, 2000, 0, 2000}, 10);
    w.doAction(test::actions(QStringLiteral(R"(
        push 's', 0, 'Sound'
        newObject
        setVariable
        push 's'
        getVariable
        push 'onLoad'
        function - ok >L1
        push 'loaded '
        push 'ok'
        getVariable
        add2
        trace
        L1:
        setMember
        push 's'
        getVariable
        push 'onSoundComplete'
        function - >L2
        push 'complete'
        trace
        L2:
        setMember
        push true, 'voice.mp3', 2, 's'
        getVariable
        push 'loadSound'
        callMethod
        pop
        push 's'
        getVariable
        push 'onID3'
        function - >L4
        push 'i', 's'
        getVariable
        push 'id3'
        getMember
        setVariable
        push 'i'
        getVariable
        push 'songname'
        getMember
        trace
        push 'i'
        getVariable
        push 'artist'
        getMember
        trace
        push 'i'
        getVariable
        push 'comment'
        getMember
        trace
        push 'i'
        getVariable
        push 'COMM'
        getMember
        push 'length'
        getMember
        trace
        L4:
        setMember
        push 't', 0, 'Sound'
        newObject
        setVariable
        push 't'
        getVariable
        push 'onLoad'
        function - ok >L3
        push 'outside '
        push 'ok'
        getVariable
        add2
        trace
        L3:
        setMember
        push false, '../voice.mp3', 2, 't'
        getVariable
        push 'loadSound'
        callMethod
        pop
    )")));
    w.showFrame();
    test::TestPlayer p(w.finish(), false);
    const QString movieDir = dir.filePath(QStringLiteral("movie"));
    QDir().mkpath(movieDir);
    QFile::copy(mp3.fileName(), movieDir + QStringLiteral("/voice.mp3"));
    p->callbacks.loadFile = [movieDir](const QString &path, QByteArray &data) {
        return core::readFileIn(movieDir, path, data);
    };
    p->start();
    QCOMPARE(p.log->traces, (QStringList{"Урок 1", "Author", "second", "2", "loaded true", "outside false"}));
    for (int i = 0; i < 12; ++i)
        p->tick();
    QCOMPARE(p.log->traces.value(6), QStringLiteral("complete"));
}

void TestAudio::toolWritesTheRunsSound()
{
    // The recorded start/stop case: its sound is heard in frames 3 and 4 only (at 1 fps),
    // at the amplitude Flash Player's own output had.
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("run.wav"));
    QProcess tool;
    tool.setProcessEnvironment([] {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return e;
    }());
    tool.start(QStringLiteral(VEDARIS_SWF_TOOL), {QStringLiteral(VEDARIS_SOUND_CASES "/sound_start_stop/test.swf"),
                                                  QStringLiteral("--ticks"), QStringLiteral("4"),
                                                  QStringLiteral("--audio-out"), wav});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    const std::vector<int16_t> s = readWav(wav);
    QCOMPARE(s.size(), size_t(5 * 44100 * 2));
    QList<bool> loud;
    for (int f = 0; f < 5; ++f) {
        int peak = 0;
        for (size_t i = size_t(f) * 88200; i < size_t(f + 1) * 88200; ++i)
            peak = std::max(peak, std::abs(int(s[i])));
        QVERIFY(peak == 0 || peak >= 0.6 * 32768);
        loud << (peak > 0);
    }
    QCOMPARE(loud, (QList<bool>{false, false, true, true, false}));

    // A file it cannot write is an error, not a silent run.
    tool.start(QStringLiteral(VEDARIS_SWF_TOOL), {QStringLiteral(VEDARIS_SOUND_CASES "/sound_start_stop/test.swf"),
                                                  QStringLiteral("--audio-out"), dir.filePath(QStringLiteral("no/such/dir.wav"))});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 1);
}

void TestAudio::loadedMovieFramesPlayTheirOwnSounds()
{
    // Host and loaded movie both define sound 1; the loaded movie's frame starts its own.
    auto movieWithSound = [](int16_t level, const QString &script) {
        SwfWriter w(8, {0, 2000, 0, 2000}, 10);
        w.tag(swf::tag::DefineSound, defineSoundBody(1, 3, 3, true, false, 4410, pcm16(std::vector<int16_t>(4410, level))));
        if (!script.isEmpty())
            w.doAction(test::actions(script));
        else
            w.tag(swf::tag::StartSound, startSound(1));
        w.showFrame();
        return w.finish();
    };
    const QByteArray loaded = movieWithSound(3000, {});
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("out.wav"));
    {
        test::TestPlayer p(movieWithSound(100, QStringLiteral("push 1, 'c', 2, 'this'; getvariable; push 'createEmptyMovieClip'; "
                                                             "callmethod; push 'child.swf', 1, 'c'; getvariable; "
                                                             "push 'loadMovie'; callmethod; pop; pop")),
                           false);
        p->callbacks.loadFile = [&](const QString &path, QByteArray &out) {
            out = loaded;
            return path == QLatin1String("child.swf");
        };
        p->sound().setOutput(std::make_unique<audio::OfflineOutput>(p->sound().sharedMixer(), wav));
        p->start();
    }
    const std::vector<int16_t> s = readWav(wav);
    QVERIFY(!s.empty());
    QCOMPARE(int(s.front()), 3000);
}

QTEST_GUILESS_MAIN(TestAudio)
#include "tst_audio.moc"
