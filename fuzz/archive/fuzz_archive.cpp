// Opens arbitrary bytes as a resource archive and reads every entry.
// Besides memory errors it traps when the name index disagrees with the
// directory or an entry comes back larger than the file.

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "platform/recordingPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>

using namespace vedaris;

namespace {

RecordingPlatform *g_platform = nullptr;
QString g_path;

void setUp()
{
    static int argc = 1;
    static char name[] = "fuzz_archive";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    g_platform = new RecordingPlatform;
    Platform::install(g_platform);
    g_path = QDir::temp().filePath(QStringLiteral("fuzz-archive-%1.dat").arg(QCoreApplication::applicationPid()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!g_platform)
        setUp();
    {
        QFile f(g_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    if (OpenArchive(g_path)) {
        const QList<TData> &entries = archiveEntries();
        for (int i = 0; i < entries.size(); ++i) {
            if (ReadEntry(i).size() > qint64(size))
                __builtin_trap();
            const QString &name = entries.at(i).name;
            const int found = FindEntry(name);
            if (name == name.toLower()) {
                // The last entry of that name, never an earlier one.
                if (found < i || entries.at(found).name != name)
                    __builtin_trap();
                // An absolute name may be rebased onto the archive's directory;
                // an empty name loads nothing.
                if (!name.isEmpty() && !isAbsoluteName(name) && TPack(name).size() != ReadEntry(found).size())
                    __builtin_trap();
            } else if (found >= 0 && entries.at(found).name != name.toLower()) {
                __builtin_trap();
            }
        }
    }
    CloseArchive();
    g_platform->clear();
    return 0;
}
