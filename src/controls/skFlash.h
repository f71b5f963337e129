#pragma once
// TSkFlash: the Flash player control (type `flash`), our SWF engine's player
// inside the interface. It is also a container: scripts place controls over
// the movie. Every fscommand of the movie reaches the engine through
// command() as "command*arguments"; a track bar can serve as its seek bar.

#include "controls/skControl.h"
#include "controls/skTrackBar.h"
#include "flash/widget/flashPlayer.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace vedaris {



class TSkFlash : public flash::FlashPlayer, public SkControl {
    Q_OBJECT
public:
    /// Interval of the seek-bar timer.
    static constexpr int kTrackInterval = 600;

    explicit TSkFlash(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;
    /// Where the controls placed over the movie go.
    QWidget *container() { return this; }

    /// Loads a clip from disk (never from the archive). An empty name does
    /// nothing; a name that exists nowhere shows "Не найден файл <name>" and
    /// a file the engine refuses shows why; either way the clip that was
    /// loaded stays. Issues no Play of its own.
    void LoadClip(const QString &name);
    /// The name last given to LoadClip for a clip that loaded.
    QString ClipName() const { return m_clipName; }
    /// Sets the movie directly, without LoadClip's existence test (a
    /// missing file leaves the control blank).
    void SetMovie(const QString &path);

    /// The track bar becomes the seek bar: the timer moves it to the current
    /// frame, pressing it stops the movie, releasing it seeks and plays.
    void AttachTrackBar(TSkTrackBar *bar);
    TSkTrackBar *TrackBar() const { return m_trackBar.data(); }

    void NextFrame();
    void PrevFrame();
    /// The clip in the external viewer named by the settings value
    /// "Software/Qorvan/Tavrell/ViewFlash", else with the program the system
    /// associates with it; nothing when the course runs from a CD-ROM.
    void OpenInViewer();

    /// The seek-bar timer (the lesson player switches it off around lesson changes).
    void SetTimerEnabled(bool enabled);
    bool TimerEnabled() const { return m_timer.isActive(); }

    /// Variables the inspector reports besides the movie's state.
    QStringList ReportedVariables;

signals:
    /// A command sent by the movie or the seek bar; only its command text is filled.
    void command(const vedaris::RHelpAction &action);

private:
    void onTimer();
    void onBarPressed();
    void onBarReleased();
    void sendCommand(const QString &text);

    QPointer<TSkTrackBar> m_trackBar;
    QString m_clipName;
    QTimer m_timer;
};

} // namespace vedaris
