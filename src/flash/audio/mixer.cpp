/*
 * Keeps a list of voices, each a cursor over shared PCM, and sums them into 16-bit stereo whenever
 * an output calls mix. play fixes a voice's range and hands out its handle; mix moves the cursors,
 * drops voices that have no loops left and queues their handles for takeFinished. One
 * non-recursive mutex guards the lists and counters, so the callbacks passed to stopIf, anyPlaying
 * and forEachVoice run with it held and must not call the mixer.
 */
#include "flash/audio/mixer.h"

#include <algorithm>

namespace vedaris::flash::audio {

int Mixer::play(VoiceParams params)
{
    if (!params.pcm || params.pcm->frames() == 0)
        return 0;
    QMutexLocker lock(&m_mutex);
    if (int(m_voices.size()) >= MaxVoices)
        return 0;
    Voice v;
    v.handle = m_nextHandle++;
    if (m_nextHandle <= 0)
        m_nextHandle = 1;
    const int64_t n = params.pcm->frames();
    // begin is clamped first because it is the lower bound for end. For a sound of 1000 frames,
    // begin 200 and end -1 give the range 200 to 1000.
    params.begin = std::clamp<int64_t>(params.begin, 0, n);
    params.end = params.end < 0 ? n : std::clamp<int64_t>(params.end, params.begin, n);
    params.loops = std::max(params.loops, 1);
    // Affects the first pass only; later loops go back to begin.
    v.pos = params.firstBegin >= 0 ? std::clamp<int64_t>(params.firstBegin, params.begin, params.end) : params.begin;
    v.loopsLeft = params.loops;
    // An empty range would use up its loops in mix without giving a frame, so it gets 0 like an
    // empty sound.
    if (params.begin == params.end)
        return 0;
    v.params = std::move(params);
    m_voices.push_back(std::move(v));
    return m_voices.back().handle;
}

void Mixer::stop(int handle)
{
    QMutexLocker lock(&m_mutex);
    // A stopped voice is removed without entering m_finished, so takeFinished reports only voices
    // that ran out.
    std::erase_if(m_voices, [&](const Voice &v) { return v.handle == handle; });
}

void Mixer::stopIf(const std::function<bool(const VoiceParams &)> &pred)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_voices, [&](const Voice &v) { return pred(v.params); });
}

void Mixer::stopAll()
{
    QMutexLocker lock(&m_mutex);
    m_voices.clear();
}

bool Mixer::isPlaying(int handle) const
{
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_voices.begin(), m_voices.end(), [&](const Voice &v) { return v.handle == handle; });
}

bool Mixer::anyPlaying(const std::function<bool(const VoiceParams &)> &pred) const
{
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_voices.begin(), m_voices.end(), [&](const Voice &v) { return pred(v.params); });
}

int64_t Mixer::position(int handle) const
{
    QMutexLocker lock(&m_mutex);
    // Measured from begin, so it falls back at each loop, whereas playedFrames keeps growing. With
    // begin 100 and firstBegin 300 it starts at 200.
    for (const Voice &v : m_voices)
        if (v.handle == handle)
            return v.pos - v.params.begin;
    return -1;
}

int64_t Mixer::playedFrames(int handle) const
{
    QMutexLocker lock(&m_mutex);
    for (const Voice &v : m_voices)
        if (v.handle == handle)
            return v.played;
    return -1;
}

void Mixer::setGain(int handle, const Gain &g)
{
    QMutexLocker lock(&m_mutex);
    for (Voice &v : m_voices)
        if (v.handle == handle)
            v.params.gain = g;
}

void Mixer::retarget(int handle, const void *owner)
{
    QMutexLocker lock(&m_mutex);
    for (Voice &v : m_voices)
        if (v.handle == handle)
            v.params.owner = owner;
}

void Mixer::forEachVoice(const std::function<void(int, const VoiceParams &)> &fn) const
{
    QMutexLocker lock(&m_mutex);
    for (const Voice &v : m_voices)
        fn(v.handle, v.params);
}

std::vector<int> Mixer::takeFinished()
{
    QMutexLocker lock(&m_mutex);
    std::vector<int> out;
    // The swap empties the queue under the lock, so a finished handle is reported once.
    out.swap(m_finished);
    return out;
}

int Mixer::voiceCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_voices.size());
}

int64_t Mixer::mixedFrames() const
{
    QMutexLocker lock(&m_mutex);
    return m_mixed;
}

namespace {
// The envelope's levels at a frame: linear between points, held before the first
// and after the last.
void envelopeAt(const std::vector<Envelope> &env, int64_t frame, float &l, float &r)
{
    if (env.empty()) {
        l = r = 1;
        return;
    }
    // Finds the first point after the frame, which needs the points sorted by frame. With level 0
    // at frame 0 and 1 at frame 100, frame 25 gets t = 0.25 and level 0.25.
    auto it = std::upper_bound(env.begin(), env.end(), frame, [](int64_t f, const Envelope &e) { return f < e.frame; });
    if (it == env.begin()) {
        l = it->left;
        r = it->right;
    } else if (it == env.end()) {
        l = env.back().left;
        r = env.back().right;
    } else {
        const Envelope &a = *(it - 1), &b = *it;
        const float t = b.frame == a.frame ? 1.f : float(frame - a.frame) / float(b.frame - a.frame);
        l = a.left + (b.left - a.left) * t;
        r = a.right + (b.right - a.right) * t;
    }
}
} // namespace

void Mixer::mix(int16_t *out, int frames)
{
    if (frames <= 0)
        return;
    QMutexLocker lock(&m_mutex);
    // Sums are kept in 32 bits and clamped only at the end: 20000 + 20000 - 10000 gives 30000,
    // where clamping after each voice would give 22767.
    m_acc.assign(size_t(frames) * 2, 0);
    for (Voice &v : m_voices) {
        const int16_t *s = v.params.pcm->samples.data();
        const Gain g = v.params.gain;
        const bool flat = v.params.envelope.empty();
        int done = 0;
        // A voice can pass its end several times in one call. With a range of 300 frames, two
        // loops and 1000 frames asked, it adds 300 twice and leaves the last 400 to the other
        // voices.
        while (done < frames && v.loopsLeft > 0) {
            const int64_t avail = v.params.end - v.pos;
            const int n = int(std::min<int64_t>(avail, frames - done));
            for (int i = 0; i < n; ++i) {
                float el = 1, er = 1;
                // The envelope follows the frames played in all, not pos, so it runs on across
                // loops instead of starting again.
                if (!flat)
                    envelopeAt(v.params.envelope, v.played + i, el, er);
                const float L = s[2 * (v.pos + i)] * el, R = s[2 * (v.pos + i) + 1] * er;
                m_acc[2 * size_t(done + i)] += int32_t(g.ll * L + g.rl * R);
                m_acc[2 * size_t(done + i) + 1] += int32_t(g.lr * L + g.rr * R);
            }
            v.pos += n;
            v.played += n;
            done += n;
            if (v.pos >= v.params.end) {
                if (--v.loopsLeft > 0) {
                    v.pos = v.params.begin;
                    v.loopStart = v.played;
                }
            }
        }
    }
    for (size_t i = 0; i < m_acc.size(); ++i)
        out[i] = int16_t(std::clamp<int32_t>(m_acc[i], -32768, 32767));
    // Ended voices go only now, since erasing inside the loop above would invalidate its
    // iterators.
    std::erase_if(m_voices, [&](const Voice &v) {
        if (v.loopsLeft > 0)
            return false;
        m_finished.push_back(v.handle);
        return true;
    });
    // Counts silent frames too, so the clock runs on when no voice is playing.
    m_mixed += frames;
}

} // namespace vedaris::flash::audio
