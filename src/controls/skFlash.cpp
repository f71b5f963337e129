/*
 * Plays a movie inside the interface and ties it to an optional seek bar. LoadClip opens the clip,
 * sets the bar's range and starts m_timer, whose ticks move the bar to the current frame. Pressing
 * the bar halts both timer and movie, and releasing it seeks and starts them again. Commands of
 * the movie and of the bar leave by the same route, sendCommand and the command signal.
 */
#include "controls/skFlash.h"

#include "archive/gPackUtils.h"
#include "archive/uUtils.h"
#include "controls/skTrackBar.h"
#include "platform/platform.h"

#include <QFileInfo>
#include <QJsonObject>

namespace vedaris {

TSkFlash::TSkFlash(QWidget *parent) : flash::FlashPlayer(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setMenu(false);
    setLoop(false);
    m_timer.setInterval(kTrackInterval);
    connect(&m_timer, &QTimer::timeout, this, &TSkFlash::onTimer);
    // A movie command "goto" with the argument "3" is sent on as "goto*3".
    connect(this, &flash::FlashPlayer::fsCommand, this,
            [this](const QString &c, const QString &a) { sendCommand(c + QLatin1Char('*') + a); });
}

void TSkFlash::describe(QJsonObject &out) const
{
    out[QStringLiteral("movie")] = movie().isEmpty() ? QString() : StripAppDir(movie());
    out[QStringLiteral("frame")] = CurrentFrame();
    out[QStringLiteral("total_frames")] = TotalFrames();
    out[QStringLiteral("playing")] = Playing();
    out[QStringLiteral("loop")] = Loop();
    out[QStringLiteral("timer")] = TimerEnabled();
    QJsonObject vars;
    for (const QString &name : ReportedVariables)
        vars[name] = GetVariable(name);
    out[QStringLiteral("variables")] = vars;
}

void TSkFlash::LoadClip(const QString &name)
{
    if (name.isEmpty())
        return;
    // The existence test takes the name as given: a relative name is relative
    // to the current directory (the course directory).
    if (!QFileInfo(nativePath(name)).isFile()) {
        Platform::instance().showMessage(MessageKind::Plain, QStringLiteral("Не найден файл ") + name);
        return;
    }
    if (!replaceMovie(nativePath(AppPath(name)))) {
        Platform::instance().showMessage(MessageKind::Plain, QStringLiteral("Не удалось открыть ролик ") + name
                                                                 + QStringLiteral("\r\n") + errorString());
        return;
    }
    // Stored only after the movie has been replaced, so a failed load leaves OpenInViewer with the
    // earlier clip.
    m_clipName = name;
    // AttachTrackBar neither sets the range nor starts the timer, so a bar should be attached
    // before the clip is loaded.
    if (m_trackBar) {
        m_trackBar->SetMax(TotalFrames());
        m_timer.start();
    }
}

void TSkFlash::SetMovie(const QString &path)
{
    setMovie(nativePath(path));
}

void TSkFlash::AttachTrackBar(TSkTrackBar *bar)
{
    // Without this the old bar would go on seeking the movie, and attaching the same bar twice
    // would run the slots twice per click.
    if (m_trackBar)
        disconnect(m_trackBar, nullptr, this, nullptr);
    m_trackBar = bar;
    if (!bar)
        return;
    connect(bar, &TSkTrackBar::pressed, this, &TSkFlash::onBarPressed);
    connect(bar, &TSkTrackBar::released, this, &TSkFlash::onBarReleased);
}

void TSkFlash::NextFrame()
{
    GotoFrame(CurrentFrame() + 1);
    Play();
}

void TSkFlash::PrevFrame()
{
    GotoFrame(CurrentFrame() - 1);
    Play();
}

void TSkFlash::OpenInViewer()
{
    Platform &platform = Platform::instance();
    if (GetDriveKind(AppDir()) == DriveKind::CdRom)
        return;
    const QString viewer = platform.settingsValue(QStringLiteral("Software/Qorvan/Tavrell/ViewFlash")).toString();
    if (!viewer.isEmpty()) {
        const QString quote(QLatin1Char('"'));
        // Both parameters are quoted, so a clip name with spaces stays one argument: "my clip.swf"
        // "12".
        platform.shellOpen(viewer, quote + m_clipName + quote + QLatin1Char(' ') + quote + QString::number(FrameNum()) + quote,
                           QStringLiteral("open"));
    } else {
        platform.shellOpen(m_clipName, QString(), QStringLiteral("open"));
    }
}

void TSkFlash::SetTimerEnabled(bool enabled)
{
    enabled ? m_timer.start() : m_timer.stop();
}

void TSkFlash::onTimer()
{
    // A disabled bar keeps its position, and a destroyed one has turned the QPointer null.
    if (m_trackBar && m_trackBar->isEnabled())
        m_trackBar->SetPosition(CurrentFrame());
}

void TSkFlash::onBarPressed()
{
    // A running timer would pull the bar back to the current frame while the user drags it.
    m_timer.stop();
    Stop();
}

// Ends the seek that onBarPressed began: a release at 10 asks for frame 9, and if the bar is gone
// by then the movie returns to frame 0.
void TSkFlash::onBarReleased()
{
    // The bar's maximum is TotalFrames while its position follows the
    // 0-based current frame: a release at p resumes from frame p - 1.
    GotoFrame(m_trackBar ? m_trackBar->Position() - 1 : 0);
    m_timer.start();
    Play();
    // Carries the movie's frame after the seek, not the bar's position.
    sendCommand(QStringLiteral("flash_track*") + QString::number(CurrentFrame()));
}

void TSkFlash::sendCommand(const QString &text)
{
    RHelpAction action;
    action.Action = text;
    emit command(action);
}

} // namespace vedaris
