#pragma once
// Process start-up steps shared by the program and the headless inspector.

#include <QString>
#include <QStringList>

#include <memory>

class QScreen;
class QThread;

namespace vedaris {

/// The course directory named by "--course DIR" in \a arguments, else by
/// VEDARIS_COURSE, else installedCourseDir() of the executable's directory.
/// Nothing else of the command line is read.
QString courseDirFromArguments(const QStringList &arguments);

/// The course when none is named: empty (the executable's directory) when
/// \a exeDir holds a course (interface.dat or struct_main.txt) or nothing is
/// installed; else the demo course installed with the program,
/// \a exeDir/../share/vedaris/demo (so the desktop menu's entry opens it).
QString installedCourseDir(const QString &exeDir);

/// Makes \a dir (or the executable's directory when empty) the application
/// directory and the current directory, so that the archive's bare name
/// "interface.dat" resolves inside the course.
void enterCourse(const QString &dir);

/// The interface is Russian whatever the system's language: Qt's own texts
/// (message-box buttons, file and print dialogs) come from Qt's Russian
/// translations. Returns whether Qt's translation file was found.
bool installTranslations();

/// The program's own icon for every window (a course may replace it with `ico`).
void installProgramIcon();

/// Shows "Требуется разрешение не меньше чем 1024x768" when the screen is
/// smaller than 1024 by 768; start-up goes on either way. Returns whether it warned.
bool checkScreen(const QScreen *screen);

/// Fills the font database (fontconfig's configuration and font list, the
/// faces of the default and the design font and their substitutes) and loads
/// the Windows Cyrillic converter on a worker thread while the archive is
/// opened, the splash shown and the window built: otherwise the first text
/// measured or decoded on the way to the first frame waits for all of it. The
/// returned handle waits for the worker when it goes. Needs the QGuiApplication.
struct ThreadJoiner {
    void operator()(QThread *thread) const;
};
std::unique_ptr<QThread, ThreadJoiner> warmTextInBackground();

/// Connects to the session bus on a worker thread. The window's first text
/// asks Qt's accessibility bridge whether it is active, which connects to the
/// session bus and waits for the handshake; the program's own service is
/// registered on that bus too. Started at once, the handshake runs while the
/// fonts and the archive are read; the connection is the one both later use.
std::unique_ptr<QThread, ThreadJoiner> connectSessionBusInBackground();

/// Loads Qt's image-format plugins on a worker thread. The first picture
/// read without a format named alone (an icon from a file, an image of the
/// skin's style sheet, a picture whose name lies about its format) asks every
/// plugin whether it can read it, and so loads them all; Qt hands the loaded
/// plugins to the GUI thread.
std::unique_ptr<QThread, ThreadJoiner> loadImagePluginsInBackground();

} // namespace vedaris
