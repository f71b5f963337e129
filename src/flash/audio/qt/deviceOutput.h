#pragma once
// The mixer through the system's audio device (QAudioSink, pulling 44.1 kHz
// 16-bit stereo). Without a device, or when the device fails, use SilentOutput.

#include "flash/audio/audioOutput.h"

#include <memory>

namespace vedaris::flash::audio {

// A device output, or a silent one that keeps time when there is no device.
std::unique_ptr<AudioOutput> makeDeviceOutput(std::shared_ptr<Mixer> mixer);

} // namespace vedaris::flash::audio
