#pragma once
// The splash window a script can show while its window is built: a
// borderless, stay-on-top picture, centred on the screen, with an optional
// progress bar that advances once per applied section.

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

class QProgressBar;

namespace vedaris {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    /// Creates the bar on first use (smooth, child of the window).
    QProgressBar *ensureBar();
    QProgressBar *bar() const { return m_bar; }
    /// Sets the bar to \a value at once, and puts it on screen at most once
    /// a display frame: QProgressBar repaints itself synchronously for every
    /// step, and drawing the bar for each section of a script cost more
    /// than building the window. A step left unpainted is painted by the
    /// next pass of the event loop, or by the next step a frame later.
    void setProgress(int value);
    /// Shows the window and paints it, bar included, at once: that paint is
    /// the display frame the bar's next steps count from.
    void present();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QElapsedTimer m_lastFrame;
    QImage m_picture;
    QProgressBar *m_bar = nullptr;
};

} // namespace vedaris
