/*
 * Plays one clip at a time through a media backend and keeps an optional seek bar in step with it.
 * The backend is made by the first LoadMedia and reports errors, length and the presence of video
 * through hooks. A timer copies the position to the bar, while pressing and releasing the bar
 * pauses and seeks. Display, video output and bar are guarded pointers, so each may be deleted
 * before the player.
 */
#include "controls/skMedia.h"

#include "archive/gPackUtils.h"
#include "controls/skTrackBar.h"
#include "platform/platform.h"

#include <QEvent>
#include <QJsonObject>
#include <QWidget>

namespace vedaris {

TSkMedia::TSkMedia(QObject *window) : QObject(window)
{
    m_timer.setInterval(kTrackInterval);
    connect(&m_timer, &QTimer::timeout, this, &TSkMedia::onTimer);
}

TSkMedia::~TSkMedia() = default;

void TSkMedia::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("display"), m_display ? m_display->objectName() : QString());
    out.insert(QStringLiteral("file"), m_clipName);
    out.insert(QStringLiteral("position"), Position());
    out.insert(QStringLiteral("length"), Length());
    out.insert(QStringLiteral("state"), State());
    out.insert(QStringLiteral("timer"), TimerEnabled());
}

void TSkMedia::SetDisplay(QWidget *display)
{
    // The old display loses the filter, so its resizes no longer reach this object. The video
    // output is created once, inside the display known at that time, so a display has to be set
    // before the first clip.
    if (m_display)
        m_display->removeEventFilter(this);
    m_display = display;
    if (display)
        display->installEventFilter(this);
}

MediaBackend *TSkMedia::player()
{
    if (m_player)
        return m_player.get();
    MediaBackend::Hooks hooks;
    hooks.error = [this](const QString &text) { reportError(text); };
    hooks.duration = [this](qint64 ms) {
        // Lengths are 64-bit milliseconds but the bar counts in int, so a longer value is capped
        // at INT_MAX instead of wrapping negative.
        if (m_trackBar)
            m_trackBar->SetMax(int(qMin<qint64>(ms, INT_MAX)));
    };
    hooks.hasVideo = [this](bool video) {
        if (m_video)
            m_video->setVisible(video);
    };
    QString why;
    m_player = createMediaBackend(hooks, &why);
    // A failed creation leaves m_player null, so the next LoadMedia tries again.
    if (!m_player) {
        reportError(why);
        return nullptr;
    }
    if (m_display) {
        m_video = m_player->createVideoOutput(m_display);
        placeVideo();
    }
    return m_player.get();
}

void TSkMedia::reportError(const QString &text)
{
    m_timer.stop();
    const QString message = QStringLiteral("Не удалось воспроизвести файл ") + m_clipName + QStringLiteral("\r\n") + text;
    Platform::instance().showMessage(MessageKind::Plain, message);
    emit mediaError(message);
}

void TSkMedia::LoadMedia(const QString &name)
{
    if (name.isEmpty())
        return;
    // Stored before the player is made, because reportError puts this name into its message.
    m_clipName = name;
    MediaBackend *p = player();
    if (!p)
        return;
    p->stop();
    p->setSource(QString());
    p->setSource(nativePath(AppPath(name)));
    // The timer runs only if there is a bar to move. The length read here is set again by the
    // duration hook once the player reports one.
    if (m_trackBar) {
        m_trackBar->SetMax(int(qMin<qint64>(p->duration(), INT_MAX)));
        m_timer.start();
    }
    p->play();
}

void TSkMedia::PlayMedia()
{
    m_timer.start();
    if (m_player)
        m_player->play();
}

void TSkMedia::PauseMedia()
{
    // A stopped clip matches neither state and stays stopped.
    if (m_player) {
        if (m_player->state() == MediaBackend::State::Playing)
            m_player->pause();
        else if (m_player->state() == MediaBackend::State::Paused)
            m_player->play();
    }
    m_timer.stop();
}

void TSkMedia::StopMedia()
{
    m_timer.stop();
    if (m_player) {
        m_player->stop();
        m_player->setPosition(0);
    }
}

void TSkMedia::AttachTrackBar(TSkTrackBar *bar)
{
    if (m_trackBar)
        disconnect(m_trackBar, nullptr, this, nullptr);
    m_trackBar = bar;
    if (!bar)
        return;
    connect(bar, &TSkTrackBar::pressed, this, &TSkMedia::onBarPressed);
    connect(bar, &TSkTrackBar::released, this, &TSkMedia::onBarReleased);
}

qint64 TSkMedia::Position() const
{
    return m_player ? m_player->position() : 0;
}

qint64 TSkMedia::Length() const
{
    return m_player ? m_player->duration() : 0;
}

QString TSkMedia::State() const
{
    // No player yet counts as stopped; asking does not create one.
    switch (m_player ? m_player->state() : MediaBackend::State::Stopped) {
    case MediaBackend::State::Playing: return QStringLiteral("playing");
    case MediaBackend::State::Paused: return QStringLiteral("paused");
    default: return QStringLiteral("stopped");
    }
}

void TSkMedia::onTimer()
{
    if (m_trackBar)
        m_trackBar->SetPosition(int(qMin<qint64>(Position(), INT_MAX)));
}

void TSkMedia::onBarPressed()
{
    // Without this a tick could pull the bar away from where the user is dragging it.
    m_timer.stop();
    // Paused rather than stopped, so the position survives until the release seeks.
    if (m_player)
        m_player->pause();
}

void TSkMedia::onBarReleased()
{
    if (!m_player)
        return;
    // The bar's range is the clip length in milliseconds, so its position is used as the seek
    // target directly. Playback then starts even if the clip was paused before the press.
    m_player->setPosition(m_trackBar ? m_trackBar->Position() : 0);
    m_timer.start();
    m_player->play();
}

void TSkMedia::placeVideo()
{
    if (m_video && m_display)
        m_video->setGeometry(m_display->rect());
}

bool TSkMedia::eventFilter(QObject *watched, QEvent *event)
{
    // The video is not in a layout, so it is refitted by hand.
    if (watched == m_display && event->type() == QEvent::Resize)
        placeVideo();
    return QObject::eventFilter(watched, event);
}

} // namespace vedaris
