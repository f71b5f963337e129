#include "app/startup.h"

#include "archive/gPackUtils.h"
#include "platform/platform.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QScreen>
#include <QThread>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initAppResources()
{
    Q_INIT_RESOURCE(app);
}

namespace vedaris {

QString courseDirFromArguments(const QStringList &arguments)
{
    const qsizetype i = arguments.indexOf(QStringLiteral("--course"));
    if (i >= 0 && i + 1 < arguments.size())
        return arguments[i + 1];
    return qEnvironmentVariable("VEDARIS_COURSE");
}

void enterCourse(const QString &dir)
{
    setAppDir(dir);
    QDir::setCurrent(AppDir());
}

void installProgramIcon()
{
    // The resource lives in a static library: make sure its registration is linked in.
    initAppResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/vedaris/vedaris.png")));
}

bool checkScreen(const QScreen *screen)
{
    if (!screen)
        return false;
    const QSize size = screen->size();
    if (size.width() >= 1024 && size.height() >= 768)
        return false;
    Platform::instance().showMessage(MessageKind::Warning, QStringLiteral("Требуется разрешение не меньше чем 1024x768"),
                                     QStringLiteral("Ошибка"));
    return true;
}

void ThreadJoiner::operator()(QThread *thread) const
{
    thread->wait();
    delete thread;
}

std::unique_ptr<QThread, ThreadJoiner> warmFontsInBackground()
{
    // The font database is thread-safe; the worker's own font engines go
    // with it, what it filled in the database and fontconfig stays.
    std::unique_ptr<QThread, ThreadJoiner> worker(QThread::create([] {
        QFontDatabase::families();
        QFontMetrics(QGuiApplication::font()).boundingRect(QStringLiteral("Ведарис 0123456789"));
    }));
    worker->start();
    return worker;
}

} // namespace vedaris
