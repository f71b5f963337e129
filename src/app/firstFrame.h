#pragma once
// For the start-up benchmark: with VEDARIS_REPORT_FIRST_FRAME set in the
// environment, the program prints "first-frame NANOSECONDS WIDGETS CPU TITLE"
// (the monotonic clock, which the benchmark shares; the widgets the window
// holds; the CPU time of the GUI thread so far, in nanoseconds, which on a
// busy machine varies less than the wall time) once the window has painted
// its first frame, and quits. Header-only and Qt-only, so that the empty
// window the benchmark compares against reports the same way.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace vedaris {

class FirstFrameReporter : public QObject {
public:
    /// Watches \a window when the environment asks for it.
    static void install(QWidget *window)
    {
        if (qEnvironmentVariableIsSet("VEDARIS_REPORT_FIRST_FRAME"))
            QCoreApplication::instance()->installEventFilter(new FirstFrameReporter(window));
    }

    explicit FirstFrameReporter(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // The window itself may be covered by its children, which then get
        // the paint events: the first paint of any widget in it counts.
        if (e->type() == QEvent::Paint && !m_seen && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            m_seen = true;
            // The paint in progress is flushed to the screen before the
            // event loop runs the next timer.
            QWidget *window = m_window;
            QTimer::singleShot(0, window, [window] {
                timespec ts{};
                clock_gettime(CLOCK_MONOTONIC, &ts);
                timespec cpu{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
                std::printf("first-frame %lld %lld %lld %s\n",
                            static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec,
                            static_cast<long long>(window->findChildren<QWidget *>().size()),
                            static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec,
                            window->windowTitle().toUtf8().constData());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_seen = false;
};

} // namespace vedaris
