// The sound module: the mixer's sound through QAudioSink (see ../pcmSink.h).

#include "flash/audio/qt/pcmSink.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <memory>

namespace vedaris::flash::audio {

namespace {

// What the sink reads: the mixer, pulled as the device needs it.
class PullDevice : public QIODevice {
public:
    // The sink asks for bytes, the pull callback fills stereo frames of 4 bytes. Rounding down
    // keeps frames whole: a request for 4098 bytes yields 1024 frames, 4096 bytes. The cap of
    // 65536 frames keeps the count within int.
    explicit PullDevice(PcmPull pull) : m_pull(std::move(pull)) {}
    qint64 readData(char *data, qint64 maxSize) override
    {
        const int frames = int(std::min<qint64>(maxSize / 4, 1 << 16));
        if (frames <= 0)
            return 0;
        m_pull(reinterpret_cast<int16_t *>(data), frames);
        return qint64(frames) * 4;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
    bool isSequential() const override { return true; }
    // The mixer has no end, so a fixed 65536 bytes are reported on top of whatever QIODevice
    // itself has buffered.
    qint64 bytesAvailable() const override { return (1 << 16) + QIODevice::bytesAvailable(); }

private:
    PcmPull m_pull;
};

class QtPcmSink final : public PcmSink {
public:
    QtPcmSink(int rate, PcmPull pull, const QAudioDevice &device, const QAudioFormat &format)
        : m_device(std::move(pull)), m_sink(device, format)
    {
        // A tenth of a second: small enough that the picture keeps to the sound.
        m_sink.setBufferSize(rate / 10 * 4);
        // The device has to be open before the sink starts, because the sink reads from it from
        // then on.
        m_device.open(QIODevice::ReadOnly);
        m_sink.start(&m_device);
    }
    ~QtPcmSink() override
    {
        // Stopped first, so that the sink no longer pulls when the device closes.
        m_sink.stop();
        m_device.close();
    }
    bool ok() const override
    {
        return m_sink.error() == QAudio::NoError
               && (m_sink.state() == QAudio::ActiveState || m_sink.state() == QAudio::IdleState);
    }
    int64_t bufferedFrames() const override { return std::max<qint64>(0, m_sink.bufferSize() - m_sink.bytesFree()) / 4; }

private:
    // Declared before m_sink, so it is built first and destroyed last: the sink keeps a pointer to
    // it.
    PullDevice m_device;
    QAudioSink m_sink;
};

} // namespace

} // namespace vedaris::flash::audio

extern "C" Q_DECL_EXPORT vedaris::flash::audio::PcmSink *vedarisCreatePcmSink(int rate,
                                                                            const vedaris::flash::audio::PcmPull &pull)
{
    using namespace vedaris::flash::audio;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(format))
        return nullptr;
    auto sink = std::make_unique<QtPcmSink>(rate, pull, device, format);
    // On success the caller owns the raw pointer; a sink that did not start is deleted here.
    return sink->ok() ? sink.release() : nullptr;
}
