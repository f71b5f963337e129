#pragma once
// TSkGif: the animated picture (type `gif`), read through the archive and
// started as soon as it is loaded. Frames are decoded one at a time as they
// are due (the decoder composes each frame with the previous ones by their
// disposal), so memory holds one frame whatever the frame count. The
// animation repeats as often as the file says (for ever when it says so);
// delays of 10 ms or less are played at 100 ms, as browsers play them, so a
// file with zero delays cannot keep the processor busy. A hidden animation
// (on a page not shown) waits where it is until it shows again.

#include "controls/skControl.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace vedaris {

class TSkGif : public QWidget, public SkControl {
    Q_OBJECT
public:
    explicit TSkGif(QWidget *parent = nullptr);
    ~TSkGif() override;

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    /// Loads and starts \a name; an empty name or the one shown now (exact
    /// comparison) does nothing. A file whose first frame does not decode
    /// throws PackError after the name is stored.
    void LoadGif(const QString &name);

    /// The file name of the animation last loaded.
    QString FileName() const { return m_fileName; }
    int FrameCount() const { return m_frameCount; }
    /// Index of the frame shown (0 based).
    int CurrentFrame() const { return m_frame; }
    /// Playing, or waiting to go on where it was hidden.
    bool Playing() const { return m_timer.isActive() || m_waitingForShow; }
    /// The frame shown.
    const QImage &Frame() const { return m_image; }
    /// Delay before the frame after the one shown, as played.
    int CurrentDelay() const { return m_delay; }

    /// Shortest delay a frame is played with; shorter ones become kDefaultDelay.
    static constexpr int kMinDelay = 11;
    static constexpr int kDefaultDelay = 100;
    /// The delay a file's frame delay is played with.
    static int playedDelay(int fileDelay);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void stop();
    bool restartReader();
    /// Shows the next frame and schedules the one after; at the end of the
    /// file it starts the next repetition or stops.
    void advance();

    QString m_fileName;
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QImageReader> m_reader;
    QTimer m_timer;
    QImage m_image;
    int m_frame = -1;
    int m_frameCount = 0;
    int m_delay = 0;
    int m_loopsLeft = 0; ///< repetitions still to play; -1 for ever
    bool m_waitingForShow = false; ///< a frame fell due while hidden
};

} // namespace vedaris
