/*
 * Plays the mixer on the default audio device: a QAudioSink reads from MixerDevice, which mixes
 * frames on demand. frameDone checks the sink after each movie frame and, once it has failed,
 * hands over for good to a SilentOutput on the same mixer, which then supplies heardFrames as
 * well. Where no usable device exists, makeDeviceOutput returns a SilentOutput from the start.
 */
#include "flash/audio/qt/deviceOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

namespace vedaris::flash::audio {

namespace {

// What the sink reads: the mixer, pulled as the device needs it.
class MixerDevice : public QIODevice {
public:
    explicit MixerDevice(std::shared_ptr<Mixer> mixer) : m_mixer(std::move(mixer)) {}
    qint64 readData(char *data, qint64 maxSize) override
    {
        // A frame is four bytes, so a request for 10 bytes yields 2 frames, 8 bytes. The cap also
        // keeps the count within int.
        const int frames = int(std::min<qint64>(maxSize / 4, 1 << 16));
        if (frames <= 0)
            return 0;
        m_mixer->mix(reinterpret_cast<int16_t *>(data), frames);
        return qint64(frames) * 4;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
    bool isSequential() const override { return true; }
    // The mixer fills up with silence and has no end, so a fixed amount is always reported as
    // waiting.
    qint64 bytesAvailable() const override { return (1 << 16) + QIODevice::bytesAvailable(); }

private:
    std::shared_ptr<Mixer> m_mixer;
};

class DeviceOutput : public AudioOutput {
public:
    DeviceOutput(std::shared_ptr<Mixer> mixer, const QAudioDevice &device, const QAudioFormat &format)
        : AudioOutput(mixer), m_device(mixer), m_sink(device, format)
    {
        // A tenth of a second: small enough that the picture keeps to the sound.
        m_sink.setBufferSize(MixRate / 10 * 4);
        // The device has to be open before the sink starts reading from it.
        m_device.open(QIODevice::ReadOnly);
        m_sink.start(&m_device);
    }
    ~DeviceOutput() override
    {
        m_sink.stop();
        m_device.close();
    }
    bool ok() const
    {
        return m_sink.error() == QAudio::NoError &&
               (m_sink.state() == QAudio::ActiveState || m_sink.state() == QAudio::IdleState);
    }
    void frameDone(double seconds) override
    {
        // A device that fails or stops pulling (unplugged, taken away) would stop the
        // sound's clock and with it a stream-paced timeline: play on silently instead.
        if (!m_fallback && !ok()) {
            // Stopped first so that only the fallback pulls from the mixer; two readers would push
            // its clock ahead.
            m_sink.stop();
            m_fallback = std::make_unique<SilentOutput>(m_mixer);
        }
        if (m_fallback)
            m_fallback->frameDone(seconds);
    }
    int64_t heardFrames() const override
    {
        if (m_fallback)
            return m_fallback->heardFrames();
        // Mixed frames still in the sink's buffer have not been heard. With 17640 bytes of buffer
        // and 5640 free, 12000 bytes or 3000 frames are taken off.
        const qint64 buffered = std::max<qint64>(0, m_sink.bufferSize() - m_sink.bytesFree());
        return m_mixer->mixedFrames() - buffered / 4;
    }

private:
    std::unique_ptr<SilentOutput> m_fallback;
    // Declared before the sink, so it is destroyed after the sink that reads from it.
    MixerDevice m_device;
    QAudioSink m_sink;
};

} // namespace

std::unique_ptr<AudioOutput> makeDeviceOutput(std::shared_ptr<Mixer> mixer)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(MixRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isNull() && device.isFormatSupported(format)) {
        auto out = std::make_unique<DeviceOutput>(mixer, device, format);
        // A sink that did not start is destroyed here, before the silent output takes over the
        // mixer.
        if (out->ok())
            return out;
    }
    return std::make_unique<SilentOutput>(std::move(mixer));
}

} // namespace vedaris::flash::audio
