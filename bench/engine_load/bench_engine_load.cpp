// Loading a scripted window of N objects (panels nested four deep, with
// buttons, labels, edit boxes and combo boxes in the innermost ones), side by
// side with QUiLoader building a .ui form of the same widgets at the same
// geometry.
//
//   bench_engine_load [benchmark options]
//   (e.g. --benchmark_repetitions=5: the summary then uses the fastest)
//
// BM_SideBySide/N loads both, alternating, for N = 500 ... 8000; the summary
// prints the ratio at 2000 objects (target <= 1.0) and the time per object
// at every size, which stays flat when loading grows linearly.
// BM_LoadScript/N is the script load alone, with Google Benchmark's O(N) fit.

#include "archive/gPackUtils.h"
#include "controls/uFORM.h"
#include "engine/skUseStract.h"
#include "platform/recordingPlatform.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QUiLoader>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

using namespace vedaris;

namespace {

// One unit: a chain of four panels, the innermost holding four each of the
// four leaf types.
constexpr int kUnitObjects = 4 + 16;
const char *const kLeafTypes[] = {"button", "label", "edit_box", "combo_box"};
const char *const kLeafClasses[] = {"QPushButton", "QLabel", "QLineEdit", "QComboBox"};

struct Place {
    int x, y, w, h;
};

Place unitPlace(int unit) { return {(unit % 10) * 110, (unit / 10) * 60 % 6000, 105, 55}; }
Place innerPlace(int depth) { return {2 + depth, 2 + depth, 100 - 2 * depth, 50 - 2 * depth}; }
Place leafPlace(int leaf) { return {(leaf % 4) * 22, (leaf / 4) * 11, 20, 10}; }

QByteArray makeScript(int objects)
{
    QByteArray s = "[main]\ntype=form\nwidth=1200\nheight=800\n";
    const int units = objects / kUnitObjects;
    for (int u = 0; u < units; ++u) {
        QByteArray parent;
        for (int d = 0; d < 4; ++d) {
            const QByteArray name = "p" + QByteArray::number(u) + "_" + QByteArray::number(d);
            const Place p = d == 0 ? unitPlace(u) : innerPlace(d);
            s += "[" + name + "]\ntype=panel\n";
            if (!parent.isEmpty())
                s += "master=" + parent + "\n";
            s += "left=" + QByteArray::number(p.x) + "\ntop=" + QByteArray::number(p.y) + "\nwidth="
                 + QByteArray::number(p.w) + "\nheight=" + QByteArray::number(p.h) + "\n";
            parent = name;
        }
        for (int l = 0; l < 16; ++l) {
            const Place p = leafPlace(l);
            s += "[c" + QByteArray::number(u) + "_" + QByteArray::number(l) + "]\ntype=" + kLeafTypes[l % 4]
                 + "\nmaster=" + parent + "\nleft=" + QByteArray::number(p.x) + "\ntop=" + QByteArray::number(p.y)
                 + "\nwidth=" + QByteArray::number(p.w) + "\nheight=" + QByteArray::number(p.h) + "\n";
            // Labels keep the geometry they are given, as in the .ui form.
            if (l % 4 == 1)
                s += "auto_size=false\n";
            if (l % 4 < 2)
                s += "caption=Text " + QByteArray::number(l) + "\n";
            if (l % 4 == 0)
                s += "action=test*" + QByteArray::number(l) + "\n";
        }
    }
    return s;
}

QByteArray geometryXml(const Place &p)
{
    return "<property name=\"geometry\"><rect><x>" + QByteArray::number(p.x) + "</x><y>" + QByteArray::number(p.y)
           + "</y><width>" + QByteArray::number(p.w) + "</width><height>" + QByteArray::number(p.h)
           + "</height></rect></property>";
}

QByteArray makeUi(int objects)
{
    QByteArray s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\"><class>Form</class>"
                   "<widget class=\"QWidget\" name=\"Form\">"
                   + geometryXml({0, 0, 1200, 800});
    const int units = objects / kUnitObjects;
    for (int u = 0; u < units; ++u) {
        for (int d = 0; d < 4; ++d) {
            s += "<widget class=\"QFrame\" name=\"p" + QByteArray::number(u) + "_" + QByteArray::number(d) + "\">"
                 + geometryXml(d == 0 ? unitPlace(u) : innerPlace(d));
        }
        for (int l = 0; l < 16; ++l) {
            s += "<widget class=\"" + QByteArray(kLeafClasses[l % 4]) + "\" name=\"c" + QByteArray::number(u) + "_"
                 + QByteArray::number(l) + "\">" + geometryXml(leafPlace(l));
            if (l % 4 < 2)
                s += "<property name=\"text\"><string>Text " + QByteArray::number(l) + "</string></property>";
            // A scripted combo box can be typed into unless `read_only` says otherwise.
            if (l % 4 == 3)
                s += "<property name=\"editable\"><bool>true</bool></property>";
            s += "</widget>";
        }
        s += "</widget></widget></widget></widget>";
    }
    s += "</widget></ui>\n";
    return s;
}

QTemporaryDir *g_dir = nullptr;
std::map<int, QString> g_scripts;
std::map<int, QByteArray> g_uis;

QString scriptFor(int objects)
{
    auto it = g_scripts.find(objects);
    if (it != g_scripts.end())
        return it->second;
    const QString name = QStringLiteral("bench%1.txt").arg(objects);
    QFile f(g_dir->filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(makeScript(objects)) < 0)
        std::abort();
    return g_scripts[objects] = name;
}

/// One script load into a fresh window; seconds spent, the window destroyed after.
double loadScriptOnce(const QString &script, int objects, bool &ok)
{
    const auto t0 = std::chrono::steady_clock::now();
    auto form = std::make_unique<TfrmFORM>();
    auto engine = std::make_unique<TSkStract>(form.get(), script);
    engine->LoadStruct();
    const auto t1 = std::chrono::steady_clock::now();
    ok = ok && engine->registry().objects().size() == size_t(objects / kUnitObjects * kUnitObjects);
    engine.reset();
    form.reset();
    return std::chrono::duration<double>(t1 - t0).count();
}

double loadUiOnce(QUiLoader &loader, QByteArray &ui, bool &ok)
{
    const auto t0 = std::chrono::steady_clock::now();
    QBuffer buffer(&ui);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<QWidget> form(loader.load(&buffer));
    const auto t1 = std::chrono::steady_clock::now();
    ok = ok && form;
    return std::chrono::duration<double>(t1 - t0).count();
}

QByteArray &uiFor(int objects)
{
    QByteArray &ui = g_uis[objects];
    if (ui.isEmpty())
        ui = makeUi(objects);
    return ui;
}

// Both loaders side by side in one process, alternating which goes first,
// after one untimed round each: first-use costs (fonts, style sheets, the
// loader's plugins) and the heap left by the previous window would otherwise
// favour whichever runs second. Destroying the windows is not timed.
void BM_SideBySide(benchmark::State &state)
{
    const int objects = int(state.range(0));
    const QString script = scriptFor(objects);
    QByteArray &ui = uiFor(objects);
    QUiLoader loader;
    bool ok = true;
    loadScriptOnce(script, objects, ok);
    loadUiOnce(loader, ui, ok);
    double scriptSeconds = 0, uiSeconds = 0;
    bool scriptFirst = true;
    for (auto _ : state) {
        double s, u;
        if (scriptFirst) {
            s = loadScriptOnce(script, objects, ok);
            u = loadUiOnce(loader, ui, ok);
        } else {
            u = loadUiOnce(loader, ui, ok);
            s = loadScriptOnce(script, objects, ok);
        }
        scriptFirst = !scriptFirst;
        scriptSeconds += s;
        uiSeconds += u;
        state.SetIterationTime(s + u);
    }
    if (!ok)
        state.SkipWithError("a load did not build every object");
    const double n = double(state.iterations());
    state.counters["script_ms"] = scriptSeconds * 1e3 / n;
    state.counters["ui_ms"] = uiSeconds * 1e3 / n;
    state.counters["ratio"] = uiSeconds > 0 ? scriptSeconds / uiSeconds : 0;
    state.SetComplexityN(objects);
}

// The script load alone, for the growth fit over the sizes.
void BM_LoadScript(benchmark::State &state)
{
    const int objects = int(state.range(0));
    const QString script = scriptFor(objects);
    bool ok = true;
    loadScriptOnce(script, objects, ok);
    for (auto _ : state)
        state.SetIterationTime(loadScriptOnce(script, objects, ok));
    if (!ok)
        state.SkipWithError("not every object was created");
    state.SetComplexityN(objects);
    state.SetItemsProcessed(state.iterations() * objects);
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int n : {500, 1000, 2000, 4000, 8000})
        b->Arg(n / kUnitObjects * kUnitObjects);
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(BM_SideBySide)->Apply(sizes);
BENCHMARK(BM_LoadScript)->Apply(sizes)->Complexity(benchmark::oN);

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    struct Pair {
        double script = 0, ui = 0;
    };
    std::map<int64_t, Pair> pairs; // N -> the repetition with the smallest total
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The fastest repetition: on a shared machine the others measure
        // what else was running.
        for (const Run &r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration || r.iterations == 0
                || r.run_name.function_name != "BM_SideBySide")
                continue;
            const Pair p{r.counters.at("script_ms").value, r.counters.at("ui_ms").value};
            const auto it = pairs.find(r.complexity_n);
            if (it == pairs.end() || p.script + p.ui < it->second.script + it->second.ui)
                pairs[r.complexity_n] = p;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Platform::install(new RecordingPlatform);
    QTemporaryDir dir;
    g_dir = &dir;
    setAppDir(dir.path());
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%8s %12s %12s %8s %14s %14s\n", "objects", "script ms", "QUiLoader ms", "ratio", "us/obj script",
                "us/obj ui");
    for (const auto &[n, p] : reporter.pairs) {
        std::printf("%8lld %12.2f %12.2f %8.2f %14.2f %14.2f\n", static_cast<long long>(n), p.script, p.ui,
                    p.ui > 0 ? p.script / p.ui : 0, p.script * 1e3 / double(n), p.ui * 1e3 / double(n));
    }
    const int64_t ref = 2000 / kUnitObjects * kUnitObjects;
    if (reporter.pairs.count(ref))
        std::printf("\n%lld objects: ratio script/QUiLoader %.2f (target <= 1.0)\n", static_cast<long long>(ref),
                    reporter.pairs[ref].script / reporter.pairs[ref].ui);
    benchmark::Shutdown();
    return 0;
}
