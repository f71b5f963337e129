#include "flash/audio/runtimeModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QStringList>

namespace vedaris {

namespace {

bool runsFromBuildTree(const QString &exeDir)
{
    const QString root = QDir(QStringLiteral(VEDARIS_BUILD_ROOT)).canonicalPath();
    const QString dir = QDir(exeDir).canonicalPath();
    return !root.isEmpty() && !dir.isEmpty() && (dir == root || dir.startsWith(root + QLatin1Char('/')));
}

} // namespace

QFunctionPointer moduleEntry(const QString &dirFromProgram, const QString &builtPath, const char *entry, QString *why)
{
    struct Result {
        QFunctionPointer function = nullptr;
        QString error;
    };
    // One attempt per module and entry: a module that failed once is not
    // searched for again on every clip.
    static QMutex mutex;
    static QHash<QString, Result> results;
    const QString key = builtPath + QLatin1Char('\n') + QLatin1String(entry);
    QMutexLocker lock(&mutex);
    auto it = results.find(key);
    if (it == results.end()) {
        Result r;
        QStringList candidates;
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (!exeDir.isEmpty())
            candidates << QDir::cleanPath(exeDir + QLatin1Char('/') + dirFromProgram + QLatin1Char('/')
                                          + QFileInfo(builtPath).fileName());
        // Only a program inside the build tree opens what the build made: an
        // installed one must not run code from wherever the build once was
        // (a temporary directory that anyone may fill on another machine).
        if (runsFromBuildTree(exeDir))
            candidates << builtPath;
        QStringList errors;
        for (const QString &path : candidates) {
            // Never unloaded: what the module made, and its libraries'
            // threads, may outlive any one user.
            QLibrary lib(path);
            if (lib.load() && (r.function = lib.resolve(entry)))
                break;
            errors << lib.errorString();
        }
        if (!r.function)
            r.error = errors.join(QStringLiteral("; "));
        it = results.insert(key, r);
    }
    if (!it->function && why)
        *why = it->error;
    return it->function;
}

} // namespace vedaris
