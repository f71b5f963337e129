// Opens arbitrary bytes as a resource archive and reads every entry.
// Besides memory errors it traps when the name index disagrees with the
// directory, an entry comes back larger than the file, a record named damaged
// still reads, or an archive over the same bytes in memory answers otherwise
// than the program's archive over the file.

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "archive/resourceArchive.h"
#include "platform/recordingPlatform.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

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
    std::atexit([] { QFile::remove(g_path); });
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
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    ResourceArchive inMemory(&buffer);
    const bool opened = OpenArchive(g_path);
    if (inMemory.open() != opened)
        __builtin_trap();
    if (opened) {
        const QList<TData> &entries = archiveEntries();
        if (inMemory.entries().size() != entries.size())
            __builtin_trap();
        for (int i = 0; i < entries.size(); ++i) {
            const QByteArray entry = ReadEntry(i);
            if (entry.size() > qint64(size) || inMemory.read(i) != entry)
                __builtin_trap();
            if (!entryDamage(i).isEmpty() && !entry.isEmpty())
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
