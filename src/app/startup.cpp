#include "app/startup.h"

#include "archive/gPackUtils.h"
#include "archive/textCodec.h"
#include "controls/skForm.h"
#include "platform/platform.h"

#include <QApplication>
#include <QBuffer>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>
#include <QScreen>
#include <QThread>

#include <functional>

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
    if (qEnvironmentVariableIsSet("VEDARIS_COURSE"))
        return qEnvironmentVariable("VEDARIS_COURSE");
    return installedCourseDir(QCoreApplication::applicationDirPath());
}

QString installedCourseDir(const QString &exeDir)
{
    const QDir exe(exeDir);
    if (exe.exists(QStringLiteral("interface.dat")) || exe.exists(QStringLiteral("struct_main.txt")))
        return QString();
    const QString demo = QDir::cleanPath(exe.filePath(QStringLiteral("../share/vedaris/demo")));
    return QFileInfo(demo + QStringLiteral("/interface.dat")).isFile() ? demo : QString();
}

void enterCourse(const QString &dir)
{
    setAppDir(dir);
    QDir::setCurrent(AppDir());
}

namespace {

// Qt's Russian file leaves a few texts as they are in English; the Russian
// system dialogs spell them in Cyrillic.
class CyrillicButtonTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QPlatformTheme") == 0 && qstrcmp(sourceText, "OK") == 0)
            return QStringLiteral("ОК");
        return QString();
    }
};

} // namespace

bool installTranslations()
{
    auto *app = QCoreApplication::instance();
    auto *qt = new QTranslator(app);
    const bool found = qt->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (found)
        QCoreApplication::installTranslator(qt);
    // Installed last, so it is asked first.
    QCoreApplication::installTranslator(new CyrillicButtonTexts(app));
    return found;
}

void installProgramIcon()
{
    // The resource lives in a static library: make sure its registration is linked in.
    initAppResources();
    // Read as the PNG it is, by the built-in reader alone: a reader left to
    // detect the format would wait here for every image-format plugin.
    QImageReader reader(QStringLiteral(":/vedaris/vedaris.png"), "png");
    reader.setAutoDetectImageFormat(false);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(reader.read())));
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

namespace {

std::unique_ptr<QThread, ThreadJoiner> startWorker(std::function<void()> work)
{
    std::unique_ptr<QThread, ThreadJoiner> worker(QThread::create(std::move(work)));
    worker->start();
    return worker;
}

} // namespace

std::unique_ptr<QThread, ThreadJoiner> warmTextInBackground()
{
    // The font database is thread-safe; the worker's own font engines go
    // with it, what it filled in the database and fontconfig stays. That
    // includes the list of faces that stand in for a missing one: the design
    // font of course windows is seldom installed, and fontconfig takes
    // milliseconds to sort every installed face for its substitutes.
    return startWorker([] {
        QFontDatabase::families();
        // A face is looked up for each script: the common one (digits,
        // punctuation, and an empty line's height) and Cyrillic.
        for (const QFont &font : {QGuiApplication::font(), TSkForm::designFont()}) {
            const QFontMetrics metrics(font);
            metrics.height();
            metrics.boundingRect(QStringLiteral("Ведарис"));
        }
        // Course texts are decoded from the Windows Cyrillic code page: the
        // first decoder loads the converter's tables, which are shared.
        decodeAnsi(QByteArrayLiteral("\xc2\xe5\xe4\xe0\xf0\xe8\xf1"));
    });
}

std::unique_ptr<QThread, ThreadJoiner> connectSessionBusInBackground()
{
    // Qt's bus connections live on its own D-Bus thread, whichever thread
    // asks first; a missing bus fails here as it would have later.
    return startWorker([] { QDBusConnection::sessionBus(); });
}

std::unique_ptr<QThread, ThreadJoiner> loadImagePluginsInBackground()
{
    return startWorker([] {
        // Bytes no reader claims: each plugin is loaded and asked in turn.
        QByteArray none(16, '\0');
        QBuffer buffer(&none);
        buffer.open(QIODevice::ReadOnly);
        QImageReader(&buffer).canRead();
    });
}

} // namespace vedaris
