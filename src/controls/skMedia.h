#pragma once
// TSkMedia: the media player (type `media`). It is never shown and takes no
// part in layout: it belongs to the window, and the control it was placed in
// only becomes the display that a video plays in. Sound and video are played
// by Qt Multimedia, in a module opened with the first clip (mediaBackend.h);
// a machine without an audio device plays silently.

#include "controls/mediaBackend.h"
#include "controls/skControl.h"
#include "controls/skTrackBar.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace vedaris {

class TSkMedia : public QObject, public SkControl {
    Q_OBJECT
public:
    /// Interval of the seek-bar timer.
    static constexpr int kTrackInterval = 2500;

    /// \a window owns the player.
    explicit TSkMedia(QObject *window = nullptr);
    ~TSkMedia() override;

    QWidget *widget() override { return nullptr; }
    void describe(QJsonObject &out) const override;

    /// The control a video is shown in (the section's parent).
    void SetDisplay(QWidget *display);
    QWidget *Display() const { return m_display.data(); }

    /// Opens the file (AppPath of \a name) and plays it; an empty name does
    /// nothing. A file that cannot be played is reported when the player
    /// finds out, which happens after this returns.
    void LoadMedia(const QString &name);
    /// Timer on, then play.
    void PlayMedia();
    /// Pauses a playing clip and resumes a paused one; the timer goes off either way.
    void PauseMedia();
    /// Timer off, stop, back to position 0.
    void StopMedia();
    void AttachTrackBar(TSkTrackBar *bar);
    TSkTrackBar *TrackBar() const { return m_trackBar.data(); }

    QString ClipName() const { return m_clipName; }
    /// Milliseconds.
    qint64 Position() const;
    qint64 Length() const;
    /// "playing", "paused" or "stopped".
    QString State() const;
    bool TimerEnabled() const { return m_timer.isActive(); }

signals:
    /// The player could not play the clip (also shown to the user).
    void mediaError(const QString &text);

private:
    /// The player, made on first use; null when the media module cannot be
    /// opened (reported then, as a clip that cannot play).
    MediaBackend *player();
    void reportError(const QString &text);
    void onTimer();
    void onBarPressed();
    void onBarReleased();
    void placeVideo();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString m_clipName;
    QPointer<TSkTrackBar> m_trackBar;
    QPointer<QWidget> m_display;
    QPointer<QWidget> m_video;
    QTimer m_timer;
    // Made on first use: starting the media framework costs time that a
    // window without sound should not pay.
    std::unique_ptr<MediaBackend> m_player;
};

} // namespace vedaris
