#pragma once
// The Flash player control the course uses: loads a SWF from disk, plays it at
// its frame rate and offers the operations of the old player control.

#include <QImage>
#include <QSemaphore>
#include <QString>
#include <QWidget>

#include <memory>

class QTimer;

namespace vedaris::flash::core {
class Player;
class TickSource;
} // namespace vedaris::flash::core
namespace vedaris::flash::render {
class Renderer;
struct RenderNode;
}
namespace vedaris::flash::swf {
struct Movie;
}

namespace vedaris::flash {

class FlashPlayer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Movie READ movie WRITE setMovie)
    Q_PROPERTY(int FrameNum READ FrameNum WRITE setFrameNum)
    Q_PROPERTY(int TotalFrames READ TotalFrames)
    Q_PROPERTY(bool Playing READ Playing)
    Q_PROPERTY(bool Loop READ Loop WRITE setLoop)
    Q_PROPERTY(bool Menu READ Menu WRITE setMenu)

public:
    explicit FlashPlayer(QWidget *parent = nullptr);
    ~FlashPlayer() override;

    // Loads the file and starts playing it by itself. A file that cannot be read
    // leaves the control blank, sets errorString() and emits loadFailed().
    void setMovie(const QString &path);
    // As setMovie, but a file that cannot be read leaves the current movie as it
    // was (errorString() and loadFailed() as for setMovie). Returns whether it loaded.
    bool replaceMovie(const QString &path);
    QString movie() const { return m_path; }
    QString errorString() const { return m_error; }
    bool hasMovie() const { return bool(m_player); }

    void Play();
    void Stop();
    // Stops playback where it is (the old control had both names).
    void StopPlay();
    // 0-based; playback state unchanged.
    void GotoFrame(int frame);
    int CurrentFrame() const;
    int FrameNum() const { return CurrentFrame(); }
    void setFrameNum(int frame) { GotoFrame(frame); }
    int TotalFrames() const;
    bool Playing() const;
    bool Loop() const { return m_loop; }
    void setLoop(bool loop);
    bool Menu() const { return m_menu; }
    void setMenu(bool menu) { m_menu = menu; }
    void SetVariable(const QString &name, const QString &value);
    QString GetVariable(const QString &name) const;

    // The movie's frame rate and stage size in pixels (0 without a movie).
    double frameRate() const;
    QSize movieSize() const;
    // What the control shows, at `size` (the movie's own size when empty).
    QImage grabFrame(QSize size = {}) const;
    // Advances one frame as the timer does; for tools and tests.
    void tick();
    // The clock that drives playback. A streaming sound can take over with its own
    // source, so frames follow the audio actually played.
    core::TickSource *tickSource() const { return m_clock.get(); }
    void setTickSource(std::unique_ptr<core::TickSource> source);

    QSize sizeHint() const override;

signals:
    void fsCommand(const QString &command, const QString &arguments);
    void scriptAborted(const QString &reason);
    void traced(const QString &text);
    void urlRequested(const QString &url, const QString &target);
    void loadFailed(const QString &error);
    void frameAdvanced(int frame);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPointF toStage(const QPointF &widgetPos) const;
    void unload();
    void adopt(const std::shared_ptr<const swf::Movie> &movie);
    void showCurrentFrame();
    bool prepareFrame();
    void startFrame();
    void finishFrame() const;

    QString m_path;
    QString m_error;
    bool m_loop = false;
    bool m_menu = false;
    bool m_mouseHidden = false;
    std::unique_ptr<core::Player> m_player;
    std::unique_ptr<render::Renderer> m_renderer;
    std::unique_ptr<core::TickSource> m_clock;
    QTimer *m_caretBlink = nullptr; // blinks the caret of a focused text field
    bool m_pacedBySound = false; // the clock runs at twice the frame rate while a stream sound sets the pace
    // The frame shown: the player's snapshot of it and its picture in device pixels,
    // drawn again only when the snapshot or the size changes.
    std::unique_ptr<render::RenderNode> m_shown;
    QImage m_frame;
    mutable bool m_frameDrawn = false;
    // A frame being drawn on the pool while the window shows; everything that
    // reads the renderer, the snapshot or the picture waits for it first.
    mutable bool m_drawing = false;
    mutable QSemaphore m_drawn;
};

} // namespace vedaris::flash
