/*
 * Appends sound to a Pcm as stereo at the mixer's rate, repeating frames when the rate divides
 * evenly and interpolating linearly otherwise. The frame limit counts what is already in the
 * output, so repeated calls can fill one sound.
 */
#include "flash/audio/pcm.h"

#include <algorithm>

namespace vedaris::flash::audio {

void appendResampled(const int16_t *in, int64_t inFrames, int rate, int channels, Pcm &out, int64_t maxFrames)
{
    if (!in || inFrames <= 0 || rate <= 0 || (channels != 1 && channels != 2))
        return;
    const int64_t room = maxFrames - out.frames();
    if (room <= 0)
        return;
    auto left = [&](int64_t i) { return in[i * channels]; };
    // For mono the offset is 0, so both sides read the same sample.
    auto right = [&](int64_t i) { return in[i * channels + channels - 1]; };
    // 5512 Hz is the format's name for an eighth of 44.1 kHz.
    const int factor = rate == 5512 ? 8 : (MixRate % rate == 0 ? MixRate / rate : 0);
    if (factor > 0) {
        // Rounded up so the last input frame may be used in part: room for 10 at factor 4 takes 3
        // input frames, and the inner loop stops at 10.
        const int64_t n = std::min(inFrames, (room + factor - 1) / factor);
        out.samples.reserve(out.samples.size() + size_t(std::min(room, n * factor)) * 2);
        for (int64_t i = 0; i < n; ++i)
            for (int k = 0; k < factor && out.frames() < maxFrames; ++k) {
                out.samples.push_back(left(i));
                out.samples.push_back(right(i));
            }
        return;
    }
    const double step = double(rate) / MixRate;
    const int64_t n = std::min<int64_t>(room, int64_t(double(inFrames) / step));
    out.samples.reserve(out.samples.size() + size_t(n) * 2);
    for (int64_t j = 0; j < n; ++j) {
        const double pos = double(j) * step;
        const int64_t i = std::min<int64_t>(int64_t(pos), inFrames - 1);
        // The last frame has no successor and is blended with itself, which keeps the read inside
        // the input.
        const int64_t i2 = std::min<int64_t>(i + 1, inFrames - 1);
        const double t = pos - double(i);
        out.samples.push_back(int16_t(left(i) + (left(i2) - left(i)) * t));
        out.samples.push_back(int16_t(right(i) + (right(i2) - right(i)) * t));
    }
}

} // namespace vedaris::flash::audio
