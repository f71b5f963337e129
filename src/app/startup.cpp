#include "app/startup.h"

#include "archive/gPackUtils.h"
#include "platform/platform.h"

#include <QDir>
#include <QScreen>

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

} // namespace vedaris
