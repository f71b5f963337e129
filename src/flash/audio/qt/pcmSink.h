#pragma once
// The system's audio device as the sound module (module/pcmSinkModule.cpp)
// offers it: 16-bit stereo pulled from a callback. This header is all the
// program and the module share.

#include <cstdint>
#include <functional>

namespace vedaris::flash::audio {

class PcmSink {
public:
    virtual ~PcmSink() = default;
    /// Whether the device took the format and is pulling (active or idle).
    virtual bool ok() const = 0;
    /// Frames handed to the device and not heard yet.
    virtual int64_t bufferedFrames() const = 0;
};

/// Fills \a frames stereo frames at \a out.
using PcmPull = std::function<void(int16_t *out, int frames)>;
/// The module's entry: a sink at \a rate frames a second, or null without a device.
using PcmSinkFactory = PcmSink *(*)(int rate, const PcmPull &pull);
inline constexpr char kPcmSinkEntry[] = "vedarisCreatePcmSink";

} // namespace vedaris::flash::audio
