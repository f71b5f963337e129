// Vedaris: the course player.

#include "app/firstFrame.h"
#include "app/startup.h"
#include "app/termination.h"
#include "app/uMain.h"
#include "engine/formState.h"
#include "html/htmlWindows.h"
#include "platform/desktop/desktopPlatform.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Each worker handle joins its thread when destroyed; being declared after app, all three
    // finish before the QApplication goes.
    const auto bus = vedaris::connectSessionBusInBackground();
    const auto text = vedaris::warmTextInBackground();
    const auto pictures = vedaris::loadImagePluginsInBackground();
    QApplication::setApplicationName(QStringLiteral("Ведарис"));
    vedaris::installTranslations();
    // A signal handled while start-up pumps events closes the course windows only once exec() runs
    // at loop level 1.
    vedaris::installTerminationHandler();
    vedaris::installProgramIcon();
    // checkScreen below warns through Platform::instance(), so the platform has to be installed
    // first.
    vedaris::Platform::install(new vedaris::DesktopPlatform());
    vedaris::installHtmlWindows();
    vedaris::enterCourse(vedaris::courseDirFromArguments(QApplication::arguments()));
    vedaris::checkScreen(QApplication::primaryScreen());

    vedaris::TfrmMain window;
    window.FormCreate();
    vedaris::FirstFrameReporter::install(&window);
    // The event loop runs even when the window stays hidden.
    if (vedaris::scriptVisible(&window))
        window.show();
    return QApplication::exec();
}
