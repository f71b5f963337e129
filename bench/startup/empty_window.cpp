// The anchor of the start-up benchmark: an empty Qt Widgets window, built
// with the same compiler and flags as the player, reporting its first frame
// the same way.

#include "app/firstFrame.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(796, 557);
    window.setWindowTitle(QStringLiteral("empty"));
    vedaris::FirstFrameReporter::install(&window);
    window.show();
    return QApplication::exec();
}
