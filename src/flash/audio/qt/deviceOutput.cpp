#include "flash/audio/qt/deviceOutput.h"

#include "flash/audio/qt/pcmSink.h"
#include "flash/audio/runtimeModule.h"

namespace vedaris::flash::audio {

namespace {

std::unique_ptr<PcmSink> openSink(Mixer *mixer)
{
    const auto factory = reinterpret_cast<PcmSinkFactory>(
        moduleEntry(QStringLiteral(VEDARIS_SOUND_MODULE_DIR_FROM_PROGRAM), QStringLiteral(VEDARIS_SOUND_MODULE_BUILT),
                    kPcmSinkEntry));
    if (!factory)
        return nullptr;
    return std::unique_ptr<PcmSink>(factory(MixRate, [mixer](int16_t *out, int frames) { mixer->mix(out, frames); }));
}

/// The device is opened when the first voice plays: most movies (the start
/// movie among them) are silent for a while or for good, and opening the
/// device means loading the sound module and Qt Multimedia and connecting to
/// the sound server. Until then, and for good when there is no device, the
/// voices keep the wall clock as SilentOutput does.
class DeviceOutput : public AudioOutput {
public:
    explicit DeviceOutput(std::shared_ptr<Mixer> mixer)
        : AudioOutput(mixer), m_silent(std::make_unique<SilentOutput>(std::move(mixer)))
    {
    }

    void frameDone(double seconds) override
    {
        if (!m_sink && !m_tried && m_mixer->voiceCount() > 0) {
            m_tried = true;
            // The output holds the mixer, which so outlives the sink that pulls from it.
            m_sink = openSink(m_mixer.get());
        }
        // A device that fails or stops pulling (unplugged, taken away) would stop the
        // sound's clock and with it a stream-paced timeline: play on silently instead.
        if (m_sink && !m_sink->ok()) {
            m_sink.reset();
            m_silent = std::make_unique<SilentOutput>(m_mixer);
        }
        if (!m_sink)
            m_silent->frameDone(seconds);
    }
    int64_t heardFrames() const override
    {
        return m_sink ? m_mixer->mixedFrames() - m_sink->bufferedFrames() : m_silent->heardFrames();
    }

private:
    std::unique_ptr<SilentOutput> m_silent;
    std::unique_ptr<PcmSink> m_sink;
    bool m_tried = false;
};

} // namespace

std::unique_ptr<AudioOutput> makeDeviceOutput(std::shared_ptr<Mixer> mixer)
{
    return std::make_unique<DeviceOutput>(std::move(mixer));
}

} // namespace vedaris::flash::audio
