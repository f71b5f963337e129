#include "flash/audio/audioOutput.h"

#include <QtEndian>

#include <cmath>

namespace vedaris::flash::audio {

SilentOutput::SilentOutput(std::shared_ptr<Mixer> mixer) : AudioOutput(std::move(mixer)) {}

int64_t SilentOutput::heardFrames() const
{
    // Until the first frame is done nothing has been heard, however long it took; the
    // clock goes on from what the mixer had already given (a device that failed).
    return m_clock.isValid() ? m_base + m_clock.elapsed() * MixRate / 1000 : m_mixer->mixedFrames();
}

void SilentOutput::frameDone(double)
{
    if (!m_clock.isValid()) {
        m_clock.start();
        m_base = m_mixer->mixedFrames();
    }
    // Catch the voices up with the clock; after a long stall, at most a second at once.
    int64_t behind = std::min<int64_t>(heardFrames() - m_mixer->mixedFrames(), MixRate);
    while (behind > 0) {
        const int n = int(std::min<int64_t>(behind, 4096));
        m_scratch.resize(size_t(n) * 2);
        m_mixer->mix(m_scratch.data(), n);
        behind -= n;
    }
}

OfflineOutput::OfflineOutput(std::shared_ptr<Mixer> mixer, const QString &wavPath) : AudioOutput(std::move(mixer))
{
    if (wavPath.isEmpty())
        return;
    m_file.setFileName(wavPath);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_ok = false;
        m_error = m_file.errorString();
        return;
    }
    m_writing = true;
    writeHeader(0);
}

OfflineOutput::~OfflineOutput() { finish(); }

void OfflineOutput::writeHeader(uint32_t dataBytes)
{
    char h[44];
    auto put32 = [&](int at, uint32_t v) { qToLittleEndian<quint32>(v, h + at); };
    auto put16 = [&](int at, uint16_t v) { qToLittleEndian<quint16>(v, h + at); };
    memcpy(h, "RIFF", 4);
    put32(4, 36 + dataBytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);               // PCM
    put16(22, 2);               // stereo
    put32(24, MixRate);
    put32(28, MixRate * 4);
    put16(32, 4);
    put16(34, 16);
    memcpy(h + 36, "data", 4);
    put32(40, dataBytes);
    m_file.seek(0);
    if (m_file.write(h, 44) != 44) {
        m_ok = false;
        m_error = m_file.errorString();
    }
}

void OfflineOutput::frameDone(double seconds)
{
    if (!(seconds > 0))
        return;
    m_due += seconds * MixRate;
    const int64_t target = int64_t(std::floor(m_due));
    int64_t n = target - m_mixed;
    while (n > 0) {
        const int k = int(std::min<int64_t>(n, 8192));
        m_scratch.resize(size_t(k) * 2);
        m_mixer->mix(m_scratch.data(), k);
        if (m_writing && m_ok) {
            // WAV is little-endian, as the samples are on the machines we build for.
            const qint64 bytes = qint64(m_scratch.size() * 2);
            if (m_file.write(reinterpret_cast<const char *>(m_scratch.data()), bytes) != bytes) {
                m_ok = false;
                m_error = m_file.errorString();
            }
        }
        m_mixed += k;
        n -= k;
    }
}

void OfflineOutput::finish()
{
    if (!m_writing)
        return;
    m_writing = false;
    const qint64 size = m_file.size();
    writeHeader(uint32_t(std::min<qint64>(size - 44, 0xFFFFFFF0)));
    m_file.close();
}

} // namespace vedaris::flash::audio
