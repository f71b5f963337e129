// Opening and searching a 100,000-entry resource archive, side by side with
// libzip opening a zip of the same entries and locating every name.
//
//   bench_archive [--entries=N] [benchmark options]
//
// Prints the open-time ratio (ours / libzip) and lookups per second.

#include "archive/gPack.h"
#include "archive/packWriter.h"
#include "platform/recordingPlatform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace vedaris;

namespace {

struct Fixture {
    QTemporaryDir dir;
    QString archivePath;
    std::string zipPath;
    QStringList names;
    std::vector<std::string> zipNames;
    std::vector<QByteArray> contents;
};

Fixture *g_fixture = nullptr;
int g_entries = 100000;

void buildFixture()
{
    auto *f = new Fixture;
    f->archivePath = f->dir.filePath(QStringLiteral("interface.dat"));
    f->zipPath = f->dir.filePath(QStringLiteral("interface.zip")).toStdString();
    f->names.reserve(g_entries);
    for (int i = 0; i < g_entries; ++i) {
        const QString name = QStringLiteral("html\\part%1\\page%2.htm").arg(i % 97).arg(i, 6, 10, QLatin1Char('0'));
        f->names.append(name);
        f->zipNames.push_back(name.toStdString());
        f->contents.push_back(QByteArray("<p>") + QByteArray::number(i) + "</p>");
    }

    PackWriter w;
    if (!w.open(f->archivePath))
        std::abort();
    for (int i = 0; i < g_entries; ++i)
        w.addEntry(f->names.at(i), f->contents[size_t(i)]);
    if (!w.finish())
        std::abort();

    int err = 0;
    zip_t *za = zip_open(f->zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        std::abort();
    for (int i = 0; i < g_entries; ++i) {
        const QByteArray &c = f->contents[size_t(i)];
        zip_source_t *src = zip_source_buffer(za, c.constData(), zip_uint64_t(c.size()), 0);
        const zip_int64_t idx = zip_file_add(za, f->zipNames[size_t(i)].c_str(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0)
            std::abort();
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    }
    if (zip_close(za) != 0)
        std::abort();
    g_fixture = f;
}

void BM_OpenArchive(benchmark::State &state)
{
    for (auto _ : state) {
        if (!OpenArchive(g_fixture->archivePath))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(archiveEntries().size());
        CloseArchive();
    }
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond);

void BM_ZipOpen(benchmark::State &state)
{
    for (auto _ : state) {
        int err = 0;
        zip_t *za = zip_open(g_fixture->zipPath.c_str(), ZIP_RDONLY, &err);
        if (!za)
            state.SkipWithError("zip_open failed");
        benchmark::DoNotOptimize(zip_get_num_entries(za, 0));
        zip_discard(za);
    }
}
BENCHMARK(BM_ZipOpen)->Unit(benchmark::kMillisecond);

void BM_FindEntryAll(benchmark::State &state)
{
    OpenArchive(g_fixture->archivePath);
    const QStringList &names = g_fixture->names;
    for (auto _ : state) {
        for (const QString &n : names)
            benchmark::DoNotOptimize(FindEntry(n));
    }
    state.SetItemsProcessed(state.iterations() * names.size());
    if (FindEntry(names.back()) != names.size() - 1)
        state.SkipWithError("lookup returned the wrong index");
    CloseArchive();
}
BENCHMARK(BM_FindEntryAll)->Unit(benchmark::kMillisecond);

void BM_ZipLocateAll(benchmark::State &state)
{
    int err = 0;
    zip_t *za = zip_open(g_fixture->zipPath.c_str(), ZIP_RDONLY, &err);
    const auto &names = g_fixture->zipNames;
    for (auto _ : state) {
        for (const std::string &n : names)
            benchmark::DoNotOptimize(zip_name_locate(za, n.c_str(), 0));
    }
    state.SetItemsProcessed(state.iterations() * qint64(names.size()));
    zip_discard(za);
}
BENCHMARK(BM_ZipLocateAll)->Unit(benchmark::kMillisecond);

void BM_ReadEntryAll(benchmark::State &state)
{
    OpenArchive(g_fixture->archivePath);
    const int n = int(archiveEntries().size());
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(ReadEntry(i));
    }
    state.SetItemsProcessed(state.iterations() * n);
    CloseArchive();
}
BENCHMARK(BM_ReadEntryAll)->Unit(benchmark::kMillisecond);

// Keeps the per-iteration times so that the ratios can be printed after the
// usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    std::map<std::string, double> itemsPerSecond;
    std::set<std::string> medians;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // With repetitions the median wins over single runs.
        for (const Run &r : runs) {
            const std::string name = r.run_name.function_name;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (median)
                medians.insert(name);
            else if (r.run_type != Run::RT_Iteration || medians.count(name))
                continue;
            if (r.iterations == 0)
                continue;
            seconds[name] = r.GetAdjustedRealTime() / 1e3; // reported in ms
            const auto it = r.counters.find("items_per_second");
            if (it != r.counters.end())
                itemsPerSecond[name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Platform::install(new RecordingPlatform);
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--entries=", 10) == 0)
            g_entries = std::max(1, std::atoi(argv[i] + 10));
        else
            args.push_back(argv[i]);
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    buildFixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto &s = reporter.seconds;
    if (s.count("BM_OpenArchive") && s.count("BM_ZipOpen"))
        std::printf("\n%d entries: open %.2f ms vs libzip %.2f ms, ratio %.2f (target <= 0.5)\n", g_entries,
                    s["BM_OpenArchive"] * 1e3, s["BM_ZipOpen"] * 1e3, s["BM_OpenArchive"] / s["BM_ZipOpen"]);
    auto &ips = reporter.itemsPerSecond;
    if (ips.count("BM_FindEntryAll") && ips.count("BM_ZipLocateAll"))
        std::printf("lookups: %.1f M/s vs libzip %.1f M/s (target >= 10 M/s)\n", ips["BM_FindEntryAll"] / 1e6,
                    ips["BM_ZipLocateAll"] / 1e6);
    benchmark::Shutdown();
    delete g_fixture;
    return 0;
}
