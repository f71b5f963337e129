#include "controls/mediaBackend.h"

#include "flash/audio/runtimeModule.h"

namespace vedaris {

std::unique_ptr<MediaBackend> createMediaBackend(const MediaBackend::Hooks &hooks, QString *why)
{
    QString error;
    const auto factory = reinterpret_cast<MediaBackendFactory>(
        moduleEntry(QStringLiteral(VEDARIS_MEDIA_MODULE_DIR_FROM_PROGRAM), QStringLiteral(VEDARIS_MEDIA_MODULE_BUILT),
                    kMediaBackendEntry, &error));
    if (!factory) {
        if (why)
            *why = QStringLiteral("Модуль воспроизведения не загружен: ") + error;
        return nullptr;
    }
    return std::unique_ptr<MediaBackend>(factory(hooks));
}

} // namespace vedaris
