#include "flash/widget/flashPlayer.h"

#include "flash/core/inputRouter.h"
#include "flash/core/loader.h"
#include "flash/core/player.h"
#include "flash/core/soundScene.h"
#include "flash/core/textEditing.h"
#include "flash/audio/qt/deviceOutput.h"
#include "flash/render/renderTree.h"
#include "flash/swf/swfParser.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QThreadPool>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vedaris::flash {

namespace {

// Frames on a precise timer at the movie's rate.
class TimerTickSource : public core::TickSource {
public:
    explicit TimerTickSource(QObject *owner) : m_timer(owner)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (onTick)
                onTick();
        });
    }
    void setFrameRate(double fps) override { m_timer.setInterval(std::max(1, int(std::lround(1000.0 / fps)))); }
    void setRunning(bool running) override { running ? m_timer.start() : m_timer.stop(); }
    bool isRunning() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

QString loadError(const swf::ParseResult &parsed, const QString &path)
{
    return parsed.error.isEmpty() ? QStringLiteral("cannot read %1").arg(path) : parsed.error;
}

} // namespace

FlashPlayer::FlashPlayer(QWidget *parent) : QWidget(parent), m_clock(std::make_unique<TimerTickSource>(this))
{
    m_clock->onTick = [this] { tick(); };
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The caret blinks at the desktop's rate, whatever the movie's frame rate.
    m_caretBlink = new QTimer(this);
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    m_caretBlink->setInterval(flash > 0 ? flash / 2 : 500);
    connect(m_caretBlink, &QTimer::timeout, this, [this] {
        if (!m_player)
            return;
        const core::DisplayObject *f = m_player->focus().focused();
        if (f && f->type() == core::DisplayObject::Type::EditText) {
            m_player->focus().blinkCaret();
            showCurrentFrame();
        }
    });
    if (flash > 0)
        m_caretBlink->start();
}

void FlashPlayer::setTickSource(std::unique_ptr<core::TickSource> source)
{
    if (!source)
        return;
    const bool running = m_clock->isRunning();
    m_clock->setRunning(false);
    m_clock = std::move(source);
    m_clock->onTick = [this] { tick(); };
    if (m_player) {
        m_pacedBySound = false;
        m_clock->setFrameRate(m_player->frameRate());
        m_clock->setRunning(running);
    }
}

FlashPlayer::~FlashPlayer()
{
    finishFrame();
    m_clock->setRunning(false);
}

void FlashPlayer::unload()
{
    finishFrame();
    m_clock->setRunning(false);
    m_renderer.reset();
    m_player.reset();
    m_shown.reset();
    m_frame = QImage();
    m_frameDrawn = false;
}

void FlashPlayer::setMovie(const QString &path)
{
    unload();
    m_path = path;
    m_error.clear();
    const swf::ParseResult parsed = swf::parseSwfFile(path);
    if (!parsed.ok || !parsed.movie) {
        m_error = loadError(parsed, path);
        update();
        emit loadFailed(m_error);
        return;
    }
    adopt(parsed.movie);
}

bool FlashPlayer::replaceMovie(const QString &path)
{
    const swf::ParseResult parsed = swf::parseSwfFile(path);
    if (!parsed.ok || !parsed.movie) {
        m_error = loadError(parsed, path);
        emit loadFailed(m_error);
        return false;
    }
    unload();
    m_path = path;
    m_error.clear();
    adopt(parsed.movie);
    return true;
}

void FlashPlayer::adopt(const std::shared_ptr<const swf::Movie> &movie)
{
    finishFrame();
    m_player = std::make_unique<core::Player>(movie);
    m_renderer = std::make_unique<render::Renderer>(movie);
    m_player->loop = m_loop;
    m_player->url = QStringLiteral("file://") + m_path;
    // Signals reach the host through the event loop, so a handler may load another
    // movie without pulling the running one from under the interpreter.
    QPointer<FlashPlayer> self(this);
    m_player->callbacks.fsCommand = [self](const QString &c, const QString &a) {
        QMetaObject::invokeMethod(self, [self, c, a] { if (self) emit self->fsCommand(c, a); }, Qt::QueuedConnection);
    };
    m_player->callbacks.trace = [self](const QString &t) {
        QMetaObject::invokeMethod(self, [self, t] { if (self) emit self->traced(t); }, Qt::QueuedConnection);
    };
    // Files the movie loads are read beside it; the core refuses paths that leave
    // the movie's directory before asking.
    const QString movieDir = QFileInfo(m_path).absolutePath();
    m_player->callbacks.loadFile = [movieDir](const QString &relative, QByteArray &data) {
        return core::readFileIn(movieDir, relative, data);
    };
    m_player->callbacks.urlRequested = [self](const QString &u, const QString &t) {
        QMetaObject::invokeMethod(self, [self, u, t] { if (self) emit self->urlRequested(u, t); }, Qt::QueuedConnection);
    };
    m_player->callbacks.scriptAborted = [self](const QString &r) {
        QMetaObject::invokeMethod(self, [self, r] { if (self) emit self->scriptAborted(r); }, Qt::QueuedConnection);
    };
    m_player->callbacks.mouseVisible = [self](bool visible) {
        if (self) {
            self->m_mouseHidden = !visible;
            self->setCursor(visible ? Qt::ArrowCursor : Qt::BlankCursor);
        }
    };
    m_mouseHidden = false;
    unsetCursor();
    // VEDARIS_AUDIO=none plays silently (on the wall clock), as a machine without a device does.
    core::SoundScene &sound = m_player->sound();
    if (qEnvironmentVariable("VEDARIS_AUDIO") == QLatin1String("none"))
        sound.setOutput(std::make_unique<audio::SilentOutput>(sound.sharedMixer()));
    else
        sound.setOutput(audio::makeDeviceOutput(sound.sharedMixer()));
    m_player->start();
    m_pacedBySound = false;
    m_clock->setFrameRate(m_player->frameRate());
    m_clock->setRunning(true);
    showCurrentFrame();
}

void FlashPlayer::tick()
{
    if (!m_player)
        return;
    // A stream sound on the root timeline sets the pace: frames its sound has passed
    // run at once and are drawn once; a picture ahead of the sound waits for it.
    // Meanwhile the clock looks twice a frame: ticking at the frame rate itself, a tick
    // that falls near the start of a frame holds one frame and skips the next whenever
    // the timer jitters (a quarter of the frames went undrawn that way).
    const bool paced = m_player->sound().rootStreamFrame() >= 0;
    if (paced != m_pacedBySound) {
        m_pacedBySound = paced;
        m_clock->setFrameRate(m_player->frameRate() * (paced ? 2 : 1));
    }
    const int due = m_player->sound().framesDue();
    if (due == 0) {
        m_player->sound().afterFrame(0);
        return;
    }
    for (int i = 0; i < due; ++i)
        m_player->tick();
    showCurrentFrame();
    emit frameAdvanced(m_player->currentFrame());
}

void FlashPlayer::Play()
{
    if (m_player)
        m_player->setPlaying(true);
}

void FlashPlayer::Stop()
{
    if (m_player)
        m_player->setPlaying(false);
}

void FlashPlayer::StopPlay()
{
    Stop();
}

void FlashPlayer::GotoFrame(int frame)
{
    if (!m_player)
        return;
    m_player->gotoFrame(frame);
    showCurrentFrame();
}

int FlashPlayer::CurrentFrame() const
{
    return m_player ? m_player->currentFrame() : 0;
}

int FlashPlayer::TotalFrames() const
{
    return m_player ? m_player->totalFrames() : 0;
}

bool FlashPlayer::Playing() const
{
    return m_player && m_player->isPlaying();
}

void FlashPlayer::setLoop(bool loop)
{
    m_loop = loop;
    if (m_player)
        m_player->loop = loop;
}

void FlashPlayer::SetVariable(const QString &name, const QString &value)
{
    if (!m_player)
        return;
    m_player->setVariable(name, value);
    showCurrentFrame();
}

QString FlashPlayer::GetVariable(const QString &name) const
{
    return m_player ? m_player->getVariable(name) : QString();
}

double FlashPlayer::frameRate() const
{
    return m_player ? m_player->frameRate() : 0;
}

QSize FlashPlayer::movieSize() const
{
    if (!m_player)
        return {};
    const swf::Rect &r = m_player->movie().header.frameSize;
    return QSize(std::max(1, int(std::lround(r.width() / 20.0))), std::max(1, int(std::lround(r.height() / 20.0))));
}

QImage FlashPlayer::grabFrame(QSize size) const
{
    if (!m_player)
        return {};
    if (size.isEmpty())
        size = movieSize();
    finishFrame();
    return m_renderer->renderToImage(m_player->renderTree(), size);
}

QSize FlashPlayer::sizeHint() const
{
    return m_player ? movieSize() : QSize(320, 240);
}

// The player's snapshot of the frame replaces the one shown, and is drawn at the
// next paint, unless nothing changed: as in Flash Player, an unchanged frame is
// not drawn again (a stopped lesson waiting for its learner costs next to nothing).
void FlashPlayer::showCurrentFrame()
{
    if (!m_player)
        return;
    finishFrame();
    auto now = std::make_unique<render::RenderNode>(m_player->renderTree());
    if (m_shown && m_frameDrawn && *now == *m_shown)
        return;
    m_shown = std::move(now);
    m_frameDrawn = false;
    update();
}

// The picture of the frame in device pixels, and the snapshot it shows; false
// when there is nothing to draw.
bool FlashPlayer::prepareFrame()
{
    if (!m_player)
        return false;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (pixels.isEmpty())
        return false;
    if (m_frame.size() != pixels || m_frame.devicePixelRatio() != dpr) {
        m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_frame.setDevicePixelRatio(dpr);
        m_frameDrawn = false;
    }
    if (!m_shown)
        m_shown = std::make_unique<render::RenderNode>(m_player->renderTree());
    return true;
}

// Shown with its window, the control starts drawing its frame on the pool at
// once: the window lays out and paints its other controls meanwhile, and the
// control's own paint finds the picture ready.
void FlashPlayer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    startFrame();
}

void FlashPlayer::startFrame()
{
    finishFrame();
    if (!prepareFrame() || m_frameDrawn)
        return;
    QThreadPool *pool = QThreadPool::globalInstance();
    const QRect viewport = rect();
    m_drawing = pool->tryStart([this, viewport] {
        {
            QPainter frame(&m_frame);
            m_renderer->render(frame, *m_shown, viewport);
        }
        m_drawn.release();
    });
}

void FlashPlayer::finishFrame() const
{
    if (!m_drawing)
        return;
    m_drawn.acquire();
    m_drawing = false;
    m_frameDrawn = true;
}

void FlashPlayer::paintEvent(QPaintEvent *)
{
    // The frame is drawn into an image the control keeps, then put on the widget in
    // one copy: the renderer draws a frame into an image on a single pool thread,
    // where on the widget's own painter Qt would hand most fills to the pool in
    // pieces and wait for each, which costs far more than the copy. The image is
    // drawn again only for another snapshot or another size.
    finishFrame();
    if (!prepareFrame())
        return;
    if (!m_frameDrawn) {
        // The renderer covers the whole viewport, background first: nothing to clear.
        QPainter frame(&m_frame);
        m_renderer->render(frame, *m_shown, rect());
        m_frameDrawn = true;
    }
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_frame);
}

QPointF FlashPlayer::toStage(const QPointF &pos) const
{
    if (!m_renderer)
        return {};
    finishFrame();
    bool invertible = false;
    const QTransform inv = m_renderer->stageTransform(rect()).inverted(&invertible);
    return invertible ? inv.map(pos) : QPointF();
}

void FlashPlayer::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_player)
        return;
    const QPointF stage = toStage(e->position());
    m_player->mouseMove(stage);
    // A button rolled over or a selection being dragged shows at once, between frames
    // (an unchanged picture is not drawn again).
    showCurrentFrame();
    // The hand over what a click would reach, as the player showed it.
    if (m_player && !m_mouseHidden)
        setCursor(m_player->showsHandAt(stage) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void FlashPlayer::wheelEvent(QWheelEvent *e)
{
    // The player reported three lines for each notch of the wheel.
    if (m_player && e->angleDelta().y() != 0) {
        m_player->mouseWheel(e->angleDelta().y() * 3 / 120);
        showCurrentFrame(); // a field scrolled by the wheel shows at once, as typing does
    }
}

void FlashPlayer::mousePressEvent(QMouseEvent *e)
{
    if (m_player && e->button() == Qt::LeftButton) {
        m_player->mouseDown(toStage(e->position()));
        showCurrentFrame(); // a caret placed or a selection begun shows at once
    }
}

void FlashPlayer::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt sends the second press of a double click as this event alone.
    if (m_player && e->button() == Qt::LeftButton) {
        m_player->mouseDown(toStage(e->position()));
        m_player->mouseDoubleClick(toStage(e->position()));
        showCurrentFrame();
    }
}

void FlashPlayer::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_player && e->button() == Qt::LeftButton) {
        m_player->mouseUp(toStage(e->position()));
        showCurrentFrame();
    }
}

namespace {

// Typing and editing keys also reach the focused text field (repeats included); the
// player's clipboard follows the system's.
void editFocusedField(core::Player &player, QKeyEvent *e)
{
    using core::TextEdit;
    auto edit = [&](TextEdit a) { player.textEdit(int(a)); };
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (e->matches(QKeySequence::SelectAll)) {
        edit(TextEdit::SelectAll);
    } else if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut)) {
        player.clipboard.clear();
        edit(e->matches(QKeySequence::Copy) ? TextEdit::Copy : TextEdit::Cut);
        if (clipboard && !player.clipboard.isEmpty())
            clipboard->setText(player.clipboard);
    } else if (e->matches(QKeySequence::Paste)) {
        player.clipboard = clipboard ? clipboard->text() : QString();
        edit(TextEdit::Paste);
    } else {
        switch (e->key()) {
        case Qt::Key_Backspace: edit(TextEdit::Backspace); break;
        case Qt::Key_Delete: edit(TextEdit::Delete); break;
        case Qt::Key_Left: edit(TextEdit::MoveLeft); break;
        case Qt::Key_Right: edit(TextEdit::MoveRight); break;
        case Qt::Key_Up: edit(TextEdit::MoveUp); break;
        case Qt::Key_Down: edit(TextEdit::MoveDown); break;
        case Qt::Key_Home: edit(TextEdit::MoveLeftLine); break;
        case Qt::Key_End: edit(TextEdit::MoveRightLine); break;
        case Qt::Key_Return:
        case Qt::Key_Enter: edit(TextEdit::Enter); break;
        default: {
            const QString typed = e->text();
            if (!typed.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
                std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); }))
                player.textInput(typed);
        }
        }
    }
}

} // namespace

void FlashPlayer::keyPressEvent(QKeyEvent *e)
{
    if (m_player && !e->isAutoRepeat())
        m_player->keyPressed(core::flashKeyCode(e->key()));
    if (m_player) {
        editFocusedField(*m_player, e);
        showCurrentFrame(); // the typed text and the caret show before the next frame
    }
    QWidget::keyPressEvent(e);
}

void FlashPlayer::keyReleaseEvent(QKeyEvent *e)
{
    if (m_player && !e->isAutoRepeat())
        m_player->keyReleased(core::flashKeyCode(e->key()));
    QWidget::keyReleaseEvent(e);
}

} // namespace vedaris::flash
