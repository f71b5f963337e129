#include "controls/skMedia.h"

#include "archive/gPackUtils.h"
#include "controls/skTrackBar.h"
#include "platform/platform.h"

#include <QAudioOutput>
#include <QEvent>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

namespace vedaris {

TSkMedia::TSkMedia(QObject *window) : QObject(window)
{
    m_timer.setInterval(kTrackInterval);
    connect(&m_timer, &QTimer::timeout, this, &TSkMedia::onTimer);
}

TSkMedia::~TSkMedia()
{
    if (m_player)
        m_player->stop();
}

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
    if (m_display)
        m_display->removeEventFilter(this);
    m_display = display;
    if (display)
        display->installEventFilter(this);
}

QMediaPlayer *TSkMedia::player()
{
    if (m_player)
        return m_player.get();
    m_player = std::make_unique<QMediaPlayer>();
    // Without an audio device the GStreamer backend plays silently in real time.
    m_audio = std::make_unique<QAudioOutput>();
    m_player->setAudioOutput(m_audio.get());
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
        m_timer.stop();
        const QString message = QStringLiteral("Не удалось воспроизвести файл ") + m_clipName + QStringLiteral("\r\n") + text;
        Platform::instance().showMessage(MessageKind::Plain, message);
        emit mediaError(message);
    });
    connect(m_player.get(), &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        if (m_trackBar)
            m_trackBar->SetMax(int(qMin<qint64>(ms, INT_MAX)));
    });
    connect(m_player.get(), &QMediaPlayer::hasVideoChanged, this, [this](bool video) {
        if (m_video)
            m_video->setVisible(video);
    });
    if (m_display) {
        m_video = new QVideoWidget(m_display);
        m_video->hide();
        placeVideo();
        m_player->setVideoOutput(m_video.data());
    }
    return m_player.get();
}

void TSkMedia::LoadMedia(const QString &name)
{
    if (name.isEmpty())
        return;
    m_clipName = name;
    QMediaPlayer *p = player();
    p->stop();
    p->setSource(QUrl());
    p->setSource(QUrl::fromLocalFile(nativePath(AppPath(name))));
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
    if (m_player) {
        if (m_player->playbackState() == QMediaPlayer::PlayingState)
            m_player->pause();
        else if (m_player->playbackState() == QMediaPlayer::PausedState)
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
    switch (m_player ? m_player->playbackState() : QMediaPlayer::StoppedState) {
    case QMediaPlayer::PlayingState: return QStringLiteral("playing");
    case QMediaPlayer::PausedState: return QStringLiteral("paused");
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
    m_timer.stop();
    // Paused rather than stopped, so the position survives until the release seeks.
    if (m_player)
        m_player->pause();
}

void TSkMedia::onBarReleased()
{
    if (!m_player)
        return;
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
    if (watched == m_display && event->type() == QEvent::Resize)
        placeVideo();
    return QObject::eventFilter(watched, event);
}

} // namespace vedaris
