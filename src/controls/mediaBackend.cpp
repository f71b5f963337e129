#include "controls/mediaBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace vedaris {

namespace {

/// Where the module is looked for: beside an installed program (its library
/// directory, as the build placed it relative to the program's), then where
/// this build made it, for the program, tests and tools run from the build tree.
QStringList moduleCandidates()
{
    QStringList out;
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty())
        out << QDir::cleanPath(exeDir + QStringLiteral("/" VEDARIS_MEDIA_MODULE_FROM_BINDIR));
    out << QStringLiteral(VEDARIS_MEDIA_MODULE_BUILT);
    return out;
}

struct Module {
    MediaBackendFactory factory = nullptr;
    QString error;
};

const Module &module()
{
    // Opened once and never unloaded: the players it made, and Qt
    // Multimedia's own threads, may outlive any one control.
    static const Module m = [] {
        Module r;
        QStringList errors;
        for (const QString &path : moduleCandidates()) {
            QLibrary lib(path);
            if (!lib.load()) {
                errors << lib.errorString();
                continue;
            }
            r.factory = reinterpret_cast<MediaBackendFactory>(lib.resolve(kMediaBackendEntry));
            if (r.factory)
                return r;
            errors << lib.errorString();
        }
        r.error = QStringLiteral("Модуль воспроизведения не загружен: ") + errors.join(QStringLiteral("; "));
        return r;
    }();
    return m;
}

} // namespace

std::unique_ptr<MediaBackend> createMediaBackend(const MediaBackend::Hooks &hooks, QString *why)
{
    const Module &m = module();
    if (!m.factory) {
        if (why)
            *why = m.error;
        return nullptr;
    }
    return std::unique_ptr<MediaBackend>(m.factory(hooks));
}

} // namespace vedaris
