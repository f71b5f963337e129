#pragma once
// Where a player's mixed sound goes. The player tells its output when a frame of
// movie time is done; the output pulls from the mixer at its own pace and says how
// much of the sound has been heard, which is the clock a stream sound keeps its
// timeline to.

#include "flash/audio/mixer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <memory>

namespace vedaris::flash::audio {

class AudioOutput {
public:
    explicit AudioOutput(std::shared_ptr<Mixer> mixer) : m_mixer(std::move(mixer)) {}
    virtual ~AudioOutput() = default;
    AudioOutput(const AudioOutput &) = delete;
    AudioOutput &operator=(const AudioOutput &) = delete;
    Mixer &mixer() const { return *m_mixer; }
    // A frame of `seconds` of movie time has been played.
    virtual void frameDone(double seconds) { (void)seconds; }
    // Mixer frames heard so far.
    virtual int64_t heardFrames() const = 0;

protected:
    std::shared_ptr<Mixer> m_mixer;
};

// No device: the mixer runs on the wall clock and its output is dropped, so sounds
// end, loop and report their positions on time.
class SilentOutput : public AudioOutput {
public:
    explicit SilentOutput(std::shared_ptr<Mixer> mixer);
    void frameDone(double seconds) override;
    int64_t heardFrames() const override;

private:
    QElapsedTimer m_clock;
    int64_t m_base = 0;
    std::vector<int16_t> m_scratch;
};

// Movie time rather than wall time: exactly one frame's worth of sound per frame,
// optionally written to a 16-bit stereo WAV file (vedaris-swf --audio-out, tests).
class OfflineOutput : public AudioOutput {
public:
    explicit OfflineOutput(std::shared_ptr<Mixer> mixer, const QString &wavPath = {});
    ~OfflineOutput() override;
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    void frameDone(double seconds) override;
    int64_t heardFrames() const override { return m_mixed; }
    // Completes the file's header; the destructor does it too.
    void finish();

private:
    void writeHeader(uint32_t dataBytes);
    QFile m_file;
    bool m_writing = false;
    bool m_ok = true;
    QString m_error;
    double m_due = 0;
    int64_t m_mixed = 0;
    std::vector<int16_t> m_scratch;
};

} // namespace vedaris::flash::audio
