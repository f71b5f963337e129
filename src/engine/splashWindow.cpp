/*
 * Shows a picture, optionally with a progress bar, while the engine builds its window. ShowSplash
 * reads the picture before it creates or reuses the window, sets up the bar, then presents the
 * result. SetProperty calls StepSplash for each section it applies, which moves the bar through
 * setProgress. Painting is forced directly because the load does not return to the event loop
 * between sections, and one frame timer, started by present, limits how often that happens.
 */
#include "engine/splashWindow.h"

#include "archive/gPackUtils.h"
#include "engine/skUseStract.h"
#include "platform/platform.h"
#include "script/values.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

namespace vedaris {

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void SplashWindow::setPicture(const QImage &picture)
{
    m_picture = picture;
    resize(picture.size().isEmpty() ? QSize(1, 1) : picture.size());
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->geometry();
        // Needs the resize above, since rect() must already have the picture's size. On a
        // 1920x1080 screen at the origin, a 400x300 picture goes to (959-199, 539-149) = (760,
        // 390).
        move(avail.center() - rect().center());
    }
    update();
}

QProgressBar *SplashWindow::ensureBar()
{
    if (!m_bar) {
        m_bar = new QProgressBar(this);
        m_bar->setObjectName(QStringLiteral("SplashBar"));
        m_bar->setTextVisible(false);
        m_bar->setRange(0, 100);
        m_bar->setValue(0);
        m_bar->setGeometry(0, 0, 150, 16);
        m_bar->show();
    }
    return m_bar;
}

void SplashWindow::setProgress(int value)
{
    if (!m_bar)
        return;
    constexpr qint64 kFrameMs = 16;
    // The timer is not restarted here, so a run of quick steps cannot postpone painting forever:
    // the first step at least 16 ms after the last frame repaints at once.
    if (m_lastFrame.isValid() && m_lastFrame.elapsed() < kFrameMs) {
        // A repaint of a widget whose updates are off does nothing; turned
        // on again, they leave an update for the event loop.
        m_bar->setUpdatesEnabled(false);
        m_bar->setValue(value);
        m_bar->setUpdatesEnabled(true);
        return;
    }
    m_bar->setValue(value);
    m_bar->repaint();
    m_lastFrame.start();
}

void SplashWindow::present()
{
    show();
    repaint();
    m_lastFrame.start();
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

// --- engine side -----------------------------------------------------------

QWidget *TSkStract::splashWindow() const
{
    return m_splash;
}

QProgressBar *TSkStract::splashBar() const
{
    return m_splash ? m_splash->bar() : nullptr;
}

void TSkStract::ShowSplash(const QString &value)
{
    SplashStep = 1;
    QString rest = value;
    const QString file = CutToken(rest, QStringLiteral("*"));
    SplashFile = file;

    // The splash picture is read from the disk, never from the archive: a
    // ".jpg" name as written (relative to the current directory), any other
    // name as a bitmap under the application directory.
    const QString path = file.toLower().endsWith(QLatin1String(".jpg")) ? nativePath(file)
                                                                         : nativePath(AppPath(file));
    QImageReader reader(path);
    if (file.toLower().endsWith(QLatin1String(".jpg")))
        reader.setFormat("jpeg");
    QImage picture = reader.read();
    if (picture.isNull())
        throw std::runtime_error(QStringLiteral("Не удалось прочитать картинку заставки %1: %2")
                                     .arg(file, reader.errorString()).toStdString());

    if (!m_splash)
        m_splash = new SplashWindow();
    // The bar is made only when something follows the picture name. For "a.bmp*5*10*200*300*12"
    // the step is 5 and the bar is 300x12 at (10, 200).
    if (!rest.isEmpty()) {
        QProgressBar *bar = m_splash->ensureBar();
        int *targets[] = {&SplashStep, nullptr, nullptr, nullptr, nullptr};
        QRect g = bar->geometry();
        for (int field = 0; field < 5; ++field) {
            const QString text = CutToken(rest, QStringLiteral("*"));
            const auto n = tryStrToInt(text);
            // The first field that is not a number ends the parsing; it and those after it keep
            // their current values.
            if (!n)
                break;
            switch (field) {
            case 0: *targets[0] = *n; break;
            case 1: g.moveLeft(*n); break;
            case 2: g.moveTop(*n); break;
            case 3: g.setWidth(*n); break;
            case 4: g.setHeight(*n); break;
            }
            bar->setGeometry(g);
        }
    }
    m_splash->setPicture(picture);
    m_splash->present();
    Platform::instance().processEvents();
}

void TSkStract::StepSplash()
{
    QProgressBar *bar = splashBar();
    if (!bar)
        return;
    int pos = bar->value() + SplashStep;
    // The number of sections is not known to the bar, so it starts over when full: with step 30 it
    // shows 30, 60, 90, then 30 again.
    if (pos > 100)
        pos = SplashStep;
    m_splash->setProgress(pos);
}

void TSkStract::CloseSplash()
{
    // Harmless when no splash is open, so both LoadStruct and the destructor can call it. The bar
    // is a child of the window and goes with it.
    delete m_splash.data();
    m_splash = nullptr;
}

} // namespace vedaris
