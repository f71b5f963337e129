// The media module: TSkMedia's player on Qt Multimedia (see mediaBackend.h).

#include "controls/mediaBackend.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

namespace vedaris {

namespace {

// Forwards the MediaBackend calls to one QMediaPlayer and its signals to the caller's hooks. Each
// lambda holds its own copy of a hook, so the Hooks object may go away after construction, and an
// empty hook is skipped.
class QtMediaBackend final : public MediaBackend {
public:
    explicit QtMediaBackend(const Hooks &hooks)
    {
        // Without an audio device the GStreamer backend plays silently in real time.
        m_player.setAudioOutput(&m_audio);
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [e = hooks.error](QMediaPlayer::Error, const QString &text) {
                             if (e)
                                 e(text);
                         });
        QObject::connect(&m_player, &QMediaPlayer::durationChanged, &m_player, [d = hooks.duration](qint64 ms) {
            if (d)
                d(ms);
        });
        QObject::connect(&m_player, &QMediaPlayer::hasVideoChanged, &m_player, [v = hooks.hasVideo](bool video) {
            if (v)
                v(video);
        });
    }

    // Runs before the members are destroyed, so playback ends while the audio output still exists.
    ~QtMediaBackend() override { m_player.stop(); }

    void setSource(const QString &file) override
    {
        // An empty name passes an empty URL, which unloads the current media. fromLocalFile is
        // needed because a bare path such as "c:/a.avi" would be parsed with "c" as its scheme.
        m_player.setSource(file.isEmpty() ? QUrl() : QUrl::fromLocalFile(file));
    }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }
    void setPosition(qint64 ms) override { m_player.setPosition(ms); }
    qint64 position() const override { return m_player.position(); }
    qint64 duration() const override { return m_player.duration(); }
    State state() const override
    {
        switch (m_player.playbackState()) {
        case QMediaPlayer::PlayingState: return State::Playing;
        case QMediaPlayer::PausedState: return State::Paused;
        default: return State::Stopped;
        }
    }
    QWidget *createVideoOutput(QWidget *display) override
    {
        // The display becomes the parent and so deletes the widget. It starts hidden, and the
        // caller has to show it.
        auto *video = new QVideoWidget(display);
        video->hide();
        m_player.setVideoOutput(video);
        return video;
    }

private:
    // The output goes after the player that uses it.
    QAudioOutput m_audio;
    QMediaPlayer m_player;
};

} // namespace

} // namespace vedaris

// C linkage keeps the exported name unmangled, so it can be looked up by name in the loaded
// module. Nothing here keeps the new object: the caller must delete it.
extern "C" Q_DECL_EXPORT vedaris::MediaBackend *vedarisCreateMediaBackend(const vedaris::MediaBackend::Hooks &hooks)
{
    return new vedaris::QtMediaBackend(hooks);
}
