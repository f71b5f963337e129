#pragma once
// One mixer for every sound of a player: voices over shared PCM, each with its
// range, loops, envelope and a 2x2 gain matrix, summed into 16-bit stereo at
// 44.1 kHz. The output side (an audio device, a file, nothing) pulls frames from
// another thread; the player changes voices between pulls.

#include "flash/audio/pcm.h"

#include <QMutex>

#include <functional>
#include <vector>

namespace vedaris::flash::audio {

struct Envelope {
    int64_t frame = 0;   // mixer frames from the voice's in point
    float left = 1, right = 1;
};

// How a voice's output is mixed: out.left = ll*L + rl*R, out.right = lr*L + rr*R.
struct Gain {
    float ll = 1, lr = 0, rl = 0, rr = 1;
    bool operator==(const Gain &) const = default;
};

struct VoiceParams {
    PcmPtr pcm;
    int64_t begin = 0;             // first frame played (in point, start offset)
    int64_t end = -1;              // one past the last frame; -1 for the end of the sound
    int64_t firstBegin = -1;       // where the first loop starts when it differs (Sound.start offset)
    int loops = 1;                 // plays this many times (at least once)
    std::vector<Envelope> envelope;
    Gain gain;
    int soundId = 0;               // the character, for sync stop and no-multiple
    const void *owner = nullptr;   // the clip the sound belongs to (scoping), or null
    bool stream = false;
};

class Mixer {
public:
    static constexpr int MaxVoices = 64;

    // Returns the voice's handle, or 0 when every voice is busy or the sound is empty.
    int play(VoiceParams params);
    void stop(int handle);
    // Stops every voice the predicate accepts.
    void stopIf(const std::function<bool(const VoiceParams &)> &pred);
    void stopAll();
    bool isPlaying(int handle) const;
    bool anyPlaying(const std::function<bool(const VoiceParams &)> &pred) const;
    // Frames of the sound played by the voice from its in point (within its loop);
    // -1 when the voice is gone.
    int64_t position(int handle) const;
    // Frames the voice has played in all, from where it started.
    int64_t playedFrames(int handle) const;
    void setGain(int handle, const Gain &g);
    void retarget(int handle, const void *owner);
    void forEachVoice(const std::function<void(int handle, const VoiceParams &)> &fn) const;
    // Voices that reached their end since the last call (not the stopped ones).
    std::vector<int> takeFinished();
    int voiceCount() const;

    // Sums `frames` frames into `out` (interleaved stereo); silence when nothing plays.
    void mix(int16_t *out, int frames);
    // Frames mixed since the mixer was made: the audio clock, ahead of what was heard
    // by the output's buffer.
    int64_t mixedFrames() const;

private:
    struct Voice {
        int handle = 0;
        VoiceParams params;
        int64_t pos = 0;       // next frame to play
        int loopsLeft = 1;
        int64_t played = 0;
        int64_t loopStart = 0; // frames played when the current loop began
    };
    mutable QMutex m_mutex;
    std::vector<Voice> m_voices;
    std::vector<int> m_finished;
    std::vector<int32_t> m_acc;
    int m_nextHandle = 1;
    int64_t m_mixed = 0;
};

} // namespace vedaris::flash::audio
