#pragma once
// Decoded sound as the mixer plays it: 16-bit stereo frames at the mixer's rate.

#include <cstdint>
#include <memory>
#include <vector>

namespace vedaris::flash::audio {

constexpr int MixRate = 44100;

struct Pcm {
    std::vector<int16_t> samples; // interleaved left, right
    int64_t frames() const { return int64_t(samples.size() / 2); }
};
using PcmPtr = std::shared_ptr<const Pcm>;

// Converts interleaved 16-bit samples at `rate` with `channels` (1 or 2) to the
// mixer's format and appends them to `out`, up to `maxFrames` frames in all. The
// rates of the format (5.5, 11, 22 kHz) repeat each sample, so uncompressed sounds
// come out sample for sample; other rates are interpolated.
void appendResampled(const int16_t *in, int64_t inFrames, int rate, int channels, Pcm &out, int64_t maxFrames);

} // namespace vedaris::flash::audio
