#pragma once
// The mixer through the system's audio device (QAudioSink in the sound module,
// pulling 44.1 kHz 16-bit stereo), opened when the first voice plays. Without a
// device, or when the device fails, the output keeps time as SilentOutput does.

#include "flash/audio/audioOutput.h"

#include <memory>

namespace vedaris::flash::audio {

std::unique_ptr<AudioOutput> makeDeviceOutput(std::shared_ptr<Mixer> mixer);

} // namespace vedaris::flash::audio
