#pragma once
// The splash window a script can show while its window is built: a
// borderless, stay-on-top picture, centred on the screen, with an optional
// progress bar that advances once per applied section.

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

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_picture;
    QProgressBar *m_bar = nullptr;
};

} // namespace vedaris
