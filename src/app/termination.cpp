#include "app/termination.h"

#include "controls/skForm.h"
#include "platform/platform.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace vedaris {

namespace {

int g_pipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int signo)
{
    const int saved = errno;
    const char byte = char(signo);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

// Rounds of closing: each round closes the innermost open menu or modal
// window and lets its loop end before the next. A window that refuses to
// close is hidden on the next round (that ends its loop too); should nested
// loops still not unwind, the application leaves after a few seconds anyway.
class Closer : public QObject {
public:
    using QObject::QObject;

    void start()
    {
        if (m_running)
            return;
        m_running = true;
        m_rounds = 0;
        round();
    }

private:
    static constexpr int kRoundMs = 10;
    static constexpr int kMaxRounds = 300;

    void again() { QTimer::singleShot(kRoundMs, this, [this] { round(); }); }

    void round()
    {
        QWidget *inner = QApplication::activePopupWidget();
        if (!inner)
            inner = QApplication::activeModalWidget();
        const int level = QThread::currentThread()->loopLevel();
        if (inner || level > 1) {
            if (++m_rounds > kMaxRounds) {
                QCoreApplication::exit(0);
                return;
            }
        }
        if (inner) {
            if (inner == m_last)
                inner->hide();
            else
                inner->close();
            m_last = inner;
            again();
            return;
        }
        // Level 0: start-up is still building the main window (its splash
        // pumps events); deeper: commands that opened the modal windows still
        // have to return. The windows close from the main loop only.
        if (level != 1) {
            again();
            return;
        }
        // Closing one window destroys what its engine made, other windows among it.
        QList<QPointer<TSkForm>> forms;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *form = qobject_cast<TSkForm *>(w))
                forms.append(form);
        }
        for (const QPointer<TSkForm> &form : std::as_const(forms)) {
            if (form)
                form->close();
        }
        Platform::instance().syncSettings();
        QCoreApplication::quit();
        m_running = false;
    }

    QPointer<QWidget> m_last;
    int m_rounds = 0;
    bool m_running = false;
};

Closer *closer()
{
    static QPointer<Closer> c;
    if (!c)
        c = new Closer(QCoreApplication::instance());
    return c;
}

} // namespace

void closeAllWindowsAndQuit()
{
    closer()->start();
}

void installTerminationHandler()
{
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buf[16];
        while (::read(g_pipe[0], buf, sizeof buf) > 0) {
        }
        closeAllWindowsAndQuit();
    });
    struct sigaction sa = {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int signo : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signo, &sa, nullptr);
}

} // namespace vedaris
