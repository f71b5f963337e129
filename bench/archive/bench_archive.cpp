// Opening and searching a 100,000-entry resource archive, side by side with
// libzip opening a zip of the same entries (stored) and locating every name.
//
//   bench_archive [--entries=N] [--rounds=R]
//
// Before any figure, both sides are checked: every name is found at its own
// index, and the bytes read there are the entry's, in our archive and in the
// zip alike. Each round then opens both (alternating which goes first) and
// looks every name up in both; the ratios are medians of per-round ratios.

#include "archive/gPack.h"
#include "archive/packWriter.h"
#include "common/args.h"
#include "common/paired.h"
#include "platform/recordingPlatform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vedaris;
using namespace vedaris::bench;

namespace {

// Ends the process with status 1 and does not return, so callers can use a handle straight after
// testing it. The index is printed only when it is zero or more: entry 0 is still reported, and
// the default of -1 leaves it out.
[[noreturn]] void fail(const char *why, qsizetype index = -1)
{
    std::fprintf(stderr, "bench_archive: %s", why);
    if (index >= 0)
        std::fprintf(stderr, " (entry %lld)", static_cast<long long>(index));
    std::fputc('\n', stderr);
    std::exit(1);
}

// One position i means the same entry in names, zipNames and contents, and is also the index
// expected in both archives. The names are kept in both string types so that no timed loop has to
// convert them. The directory and the files in it go when the fixture is destroyed.
struct Fixture {
    QTemporaryDir dir;
    QString archivePath;
    std::string zipPath;
    QStringList names;
    std::vector<std::string> zipNames;
    std::vector<QByteArray> contents;
};

void build(Fixture &f, int entries)
{
    f.archivePath = f.dir.filePath(QStringLiteral("interface.dat"));
    f.zipPath = f.dir.filePath(QStringLiteral("interface.zip")).toStdString();
    for (int i = 0; i < entries; ++i) {
        // The page number alone makes each name unique; i = 100 gives html\part3\page000100.htm,
        // as 100 % 97 is 3.
        const QString name = QStringLiteral("html\\part%1\\page%2.htm").arg(i % 97).arg(i, 6, 10, QLatin1Char('0'));
        f.names.append(name);
        f.zipNames.push_back(name.toStdString());
        // Each entry's bytes carry its own number, so reading a neighbouring entry by mistake
        // fails the comparison in verify().
        f.contents.push_back(QByteArray("<p>") + QByteArray::number(i) + "</p>");
    }
    PackWriter w;
    if (!w.open(f.archivePath))
        fail("cannot create the archive");
    // Entries go in by ascending i, because verify() and the timed lookups expect entry i at index
    // i.
    for (int i = 0; i < entries; ++i)
        w.addEntry(f.names.at(i), f.contents[size_t(i)]);
    if (!w.finish())
        fail("cannot finish the archive");

    int err = 0;
    zip_t *za = zip_open(f.zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        fail("cannot create the zip");
    for (int i = 0; i < entries; ++i) {
        const QByteArray &c = f.contents[size_t(i)];
        // The final 0 leaves the buffer with the caller: libzip neither copies nor frees it. The
        // bytes are read only when zip_close() writes the file, so f.contents must stay untouched
        // until then.
        zip_source_t *src = zip_source_buffer(za, c.constData(), zip_uint64_t(c.size()), 0);
        const zip_int64_t idx = zip_file_add(za, f.zipNames[size_t(i)].c_str(), src, ZIP_FL_ENC_UTF_8);
        // zip_file_add() returns the new entry's index, or -1 on failure, so this one test catches
        // both a refused entry and one placed out of order.
        if (idx != i)
            fail("zip_file_add", i);
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    }
    // The zip is written here, not while entries are added, so trouble with a source or the disk
    // shows up only in this result.
    if (zip_close(za) != 0)
        fail("cannot finish the zip");
}

// Returns an open handle or ends the program, so the result needs no null check. The caller owns
// it and releases it with zip_discard(), which has nothing to write back for a read-only archive.
zip_t *openZip(const Fixture &f)
{
    int err = 0;
    zip_t *za = zip_open(f.zipPath.c_str(), ZIP_RDONLY, &err);
    if (!za)
        fail("zip_open failed");
    return za;
}

/// Both sides find every name at its index and read its bytes back.
void verify(const Fixture &f)
{
    // No handle comes back from OpenArchive(): FindEntry() and ReadEntry() take just a name or an
    // index and work on the archive that is open. Each open here is therefore paired with a
    // CloseArchive().
    if (!OpenArchive(f.archivePath) || archiveEntries().size() != f.names.size())
        fail("our archive does not open with every entry");
    for (qsizetype i = 0; i < f.names.size(); ++i) {
        if (FindEntry(f.names.at(i)) != i)
            fail("our lookup gives the wrong index", i);
        if (ReadEntry(int(i)) != f.contents[size_t(i)])
            fail("our entry reads back wrong", i);
    }
    // The loop above looks up present names only, so a lookup that never reports a miss would get
    // through it. This checks the miss as well.
    if (FindEntry(QStringLiteral("html\\missing.htm")) != -1)
        fail("our lookup finds a name that is not there");
    CloseArchive();

    zip_t *za = openZip(f);
    if (zip_get_num_entries(za, 0) != zip_int64_t(f.names.size()))
        fail("the zip does not hold every entry");
    std::vector<char> buffer;
    for (size_t i = 0; i < f.zipNames.size(); ++i) {
        if (zip_name_locate(za, f.zipNames[i].c_str(), 0) != zip_int64_t(i))
            fail("libzip's lookup gives the wrong index", qsizetype(i));
        zip_file_t *zf = zip_fopen_index(za, i, 0);
        // The spare byte reveals an entry that is too long. Entry 0 holds 8 bytes and gets a
        // buffer of 9, so a longer entry reads 9 bytes and fails the length test.
        buffer.assign(size_t(f.contents[i].size()) + 1, 0);
        // An entry that cannot be opened counts as -1, like a failed read. That never equals a
        // size, and the length test below runs first, so no QByteArray is built from a negative
        // length.
        const zip_int64_t n = zf ? zip_fread(zf, buffer.data(), buffer.size()) : -1;
        if (zf)
            zip_fclose(zf);
        if (n != f.contents[i].size() || QByteArray(buffer.data(), int(n)) != f.contents[i])
            fail("libzip's entry reads back wrong", qsizetype(i));
    }
    if (zip_name_locate(za, "html\\missing.htm", 0) != -1)
        fail("libzip finds a name that is not there");
    zip_discard(za);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Platform::install(new RecordingPlatform);
    const QStringList args = QCoreApplication::arguments();
    // Text that is not a number becomes 0 in toInt() and is then raised to 1, so there is at least
    // one entry, and at least one round to take a median of.
    const int entries = qMax(1, argValue(args, QStringLiteral("--entries"), QStringLiteral("100000")).toInt());
    const int rounds = qMax(1, argValue(args, QStringLiteral("--rounds"), QStringLiteral("7")).toInt());

    Fixture f;
    build(f, entries);
    verify(f);

    const Paired open = runPaired(
        rounds,
        [&] {
            const auto t0 = Clock::now();
            if (!OpenArchive(f.archivePath))
                fail("open failed");
            // The clock is read before closing, so the figure covers opening alone; the libzip
            // side does the same before its discard.
            const double s = secondsSince(t0);
            CloseArchive();
            return s;
        },
        [&] {
            const auto t0 = Clock::now();
            zip_t *za = openZip(f);
            const double s = secondsSince(t0);
            zip_discard(za);
            return s;
        });

    // Every lookup's answer is checked inside the timed loop, cheaply, so that
    // neither side's work can be optimised away.
    OpenArchive(f.archivePath);
    // Both archives stay open across all the lookup rounds, which keeps opening out of these
    // figures. Anything a side sets up on its first lookup falls into the untimed warm-up of
    // runPaired().
    zip_t *za = openZip(f);
    const Paired lookups = runPaired(
        rounds,
        [&] {
            qsizetype wrong = 0;
            const auto t0 = Clock::now();
            for (qsizetype i = 0; i < f.names.size(); ++i)
                wrong += FindEntry(f.names.at(i)) != i;
            const double s = secondsSince(t0);
            if (wrong)
                fail("our lookups went wrong while timed");
            return s;
        },
        [&] {
            qsizetype wrong = 0;
            const auto t0 = Clock::now();
            for (size_t i = 0; i < f.zipNames.size(); ++i)
                wrong += zip_name_locate(za, f.zipNames[i].c_str(), 0) != zip_int64_t(i);
            const double s = secondsSince(t0);
            if (wrong)
                fail("libzip's lookups went wrong while timed");
            return s;
        });
    zip_discard(za);
    CloseArchive();

    std::printf("%d entries, both sides verified (every name at its index, every entry's bytes)\n", entries);
    std::printf("open: ours %.2f ms, libzip %.2f ms (medians)\n", open.medianOurs() * 1e3, open.medianAnchor() * 1e3);
    printRatio("open", open);
    std::printf("(target <= 0.5)\n");
    // Speed is the entry count over the median time of a whole pass: 100,000 lookups in 0.01 s
    // make 10 M/s.
    std::printf("lookups: ours %.1f M/s, libzip %.1f M/s (medians)\n", entries / lookups.medianOurs() / 1e6,
                entries / lookups.medianAnchor() / 1e6);
    // This ratio is of times, not of the speeds printed above, so below 1 means our lookups are
    // the faster.
    printRatio("lookup time", lookups);
    std::printf("(target >= 10 M/s)\n");
    return 0;
}
