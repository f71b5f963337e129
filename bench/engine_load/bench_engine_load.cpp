// Building a scripted window of N objects as the user waits for it (load,
// show, the first event pass after show) and destroying it, side by side with
// QUiLoader doing the same with a .ui form of the same widgets at the same
// geometry (panels nested four deep, each innermost one holding four buttons,
// labels, line edits and editable combo boxes).
//
//   bench_engine_load [--sizes=500,1000,...] [--rounds=N] [--stress] [--only=script|ui]
//
// Before any figure is printed both windows of every size are compared:
// the same named widgets, each at the same geometry. Every round builds and
// destroys one window of each side, alternating which goes first; the
// figures are medians over the rounds, the ratios medians of per-round
// ratios. Small windows, which take milliseconds and so suffer most from a
// busy machine, run more rounds (up to ten times --rounds), so that the cost
// per object that larger sizes are measured against is a steady one. Heap in use after the build (malloc's count, less the heap before)
// gives the memory per object. Destroy is timed on the window as it stands
// once the events its first pass posted are handled, as when a user closes it.
// --stress also times the generated window of every placement rule at full
// size (64 levels, 5,000 children of one panel, 50,000 objects in all):
// load, show, resize, close, destroy.

#include "archive/gPackUtils.h"
#include "common/args.h"
#include "common/paired.h"
#include "controls/uFORM.h"
#include "engine/skUseStract.h"
#include "engine_loader/layoutStressScript.h"
#include "platform/recordingPlatform.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QUiLoader>
#include <QWidget>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace vedaris;
using namespace vedaris::bench;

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

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

/// What one side measured in one round.
struct Round {
    double build = 0;   // load, show, first event pass
    double destroy = 0; // deleting the window, deferred deletes included
    double heap = 0;    // bytes in use after the build, less those before
};

void destroyPosted()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// A window is closed long after its first event pass: the events that pass
/// posted (line edits' and layouts' own) are handled by then. Untimed, on
/// both sides; left pending, Qt's destructors search them widget by widget.
void settle()
{
    QCoreApplication::processEvents();
}

/// The named widgets of a window, each with its geometry.
using Shape = QHash<QString, QRect>;

class ScriptSide {
public:
    ScriptSide(QString script, int objects) : m_script(std::move(script)), m_objects(objects) {}

    Round run(Shape *shape = nullptr)
    {
        Round r;
        destroyPosted();
        const size_t heap0 = heapInUse();
        const auto t0 = Clock::now();
        auto form = std::make_unique<TfrmFORM>();
        auto engine = std::make_unique<TSkStract>(form.get(), m_script);
        engine->LoadStruct();
        engine->Activate();
        form->show();
        QCoreApplication::processEvents();
        r.build = secondsSince(t0);
        r.heap = double(heapInUse()) - double(heap0);
        if (engine->registry().objects().size() != size_t(m_objects))
            fail("the script load did not create every object");
        if (shape) {
            for (const auto &entry : engine->registry().objects())
                if (auto *w = qobject_cast<QWidget *>(entry.object.data()))
                    shape->insert(entry.name, w->geometry());
        }
        settle();
        const auto t1 = Clock::now();
        engine.reset();
        form.reset();
        destroyPosted();
        r.destroy = secondsSince(t1);
        return r;
    }

    static void fail(const char *why)
    {
        std::fprintf(stderr, "bench_engine_load: %s\n", why);
        std::exit(1);
    }

private:
    QString m_script;
    int m_objects;
};

class UiSide {
public:
    explicit UiSide(QByteArray ui) : m_ui(std::move(ui)) {}

    Round run(Shape *shape = nullptr)
    {
        Round r;
        destroyPosted();
        const size_t heap0 = heapInUse();
        const auto t0 = Clock::now();
        QBuffer buffer(&m_ui);
        buffer.open(QIODevice::ReadOnly);
        std::unique_ptr<QWidget> form(m_loader.load(&buffer));
        if (!form)
            ScriptSide::fail("QUiLoader did not load the form");
        form->show();
        QCoreApplication::processEvents();
        r.build = secondsSince(t0);
        r.heap = double(heapInUse()) - double(heap0);
        if (shape) {
            for (QWidget *w : form->findChildren<QWidget *>())
                if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                    shape->insert(w->objectName(), w->geometry());
        }
        settle();
        const auto t1 = Clock::now();
        form.reset();
        destroyPosted();
        r.destroy = secondsSince(t1);
        return r;
    }

private:
    QByteArray m_ui;
    QUiLoader m_loader;
};

/// Both windows hold the same named widgets at the same places, or the
/// figures would compare different work.
void compareShapes(int objects, const Shape &ours, const Shape &theirs)
{
    int differences = 0;
    for (auto it = ours.cbegin(); it != ours.cend(); ++it) {
        const auto other = theirs.constFind(it.key());
        if (other == theirs.cend() || *other != it.value()) {
            if (++differences <= 5)
                std::fprintf(stderr, "  %s: script (%d,%d %dx%d), ui %s\n", qPrintable(it.key()), it->x(), it->y(),
                             it->width(), it->height(),
                             other == theirs.cend()
                                 ? "missing"
                                 : qPrintable(QStringLiteral("(%1,%2 %3x%4)")
                                                  .arg(other->x())
                                                  .arg(other->y())
                                                  .arg(other->width())
                                                  .arg(other->height())));
        }
    }
    if (differences || ours.size() != theirs.size()) {
        std::fprintf(stderr, "bench_engine_load: %d objects: the windows differ (%d widgets differ; %lld named widgets "
                             "against %lld)\n",
                     objects, differences, static_cast<long long>(ours.size()), static_cast<long long>(theirs.size()));
        std::exit(1);
    }
}

/// Rounds for a window of \a objects: \a rounds, more for small windows.
int roundsFor(int objects, int rounds)
{
    return rounds * std::clamp(5000 / qMax(1, objects), 1, 10);
}

QList<int> parseSizes(const QString &arg)
{
    QList<int> out;
    for (const QString &s : arg.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << s.toInt() / kUnitObjects * kUnitObjects;
    return out;
}

QString writeScript(QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        ScriptSide::fail("cannot write the script");
    return name;
}

void runStress(QTemporaryDir &dir)
{
    const layoutstress::Sizes sizes; // full size
    const QString script = writeScript(dir, QStringLiteral("stress.txt"), layoutstress::makeScript(sizes));
    std::printf("\nstress window (%d levels, %d children of one panel, %d field units):\n", sizes.depth, sizes.wide,
                sizes.fieldUnits);
    std::printf("%10s %10s %10s %10s %10s\n", "objects", "build ms", "resize ms", "close ms", "destroy ms");
    for (int round = 0; round < 3; ++round) {
        destroyPosted();
        const auto t0 = Clock::now();
        auto form = std::make_unique<TfrmFORM>();
        auto engine = std::make_unique<TSkStract>(form.get(), script);
        engine->LoadStruct();
        engine->Activate();
        form->show();
        QCoreApplication::processEvents();
        const double build = secondsSince(t0);
        const auto t1 = Clock::now();
        form->resize(1300, 900);
        QCoreApplication::processEvents();
        form->resize(640, 480);
        QCoreApplication::processEvents();
        const double resize = secondsSince(t1);
        const auto t2 = Clock::now();
        form->close();
        QCoreApplication::processEvents();
        const double close = secondsSince(t2);
        const size_t objects = engine->registry().objects().size();
        const auto t3 = Clock::now();
        engine.reset();
        form.reset();
        destroyPosted();
        std::printf("%10zu %10.1f %10.1f %10.1f %10.1f\n", objects, build * 1e3, resize * 1e3, close * 1e3,
                    secondsSince(t3) * 1e3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Platform::install(new RecordingPlatform);
    QTemporaryDir dir;
    setAppDir(dir.path());
    const QStringList args = QCoreApplication::arguments();
    const QList<int> sizes =
        parseSizes(argValue(args, QStringLiteral("--sizes"), QStringLiteral("500,1000,2000,5000,10000,20000,50000")));
    const int rounds = qMax(1, argValue(args, QStringLiteral("--rounds"), QStringLiteral("5")).toInt());

    // --only=script|ui: one side alone, for a profiler.
    const QString only = argValue(args, QStringLiteral("--only"), QString());
    if (!only.isEmpty()) {
        for (int objects : sizes) {
            ScriptSide ours(writeScript(dir, QStringLiteral("bench%1.txt").arg(objects), makeScript(objects)), objects);
            UiSide theirs(makeUi(objects));
            for (int r = 0; r < rounds; ++r) {
                const Round o = only == QLatin1String("ui") ? theirs.run() : ours.run();
                std::printf("%d objects: build %.1f ms, destroy %.1f ms\n", objects, o.build * 1e3, o.destroy * 1e3);
            }
        }
        return 0;
    }

    struct Row {
        int objects;
        Paired build, destroy, heap;
    };
    QList<Row> rows;
    for (int objects : sizes) {
        ScriptSide ours(writeScript(dir, QStringLiteral("bench%1.txt").arg(objects), makeScript(objects)), objects);
        UiSide theirs(makeUi(objects));
        // The warm-up round of each side doubles as the check that both
        // build the same window.
        Shape ourShape, theirShape;
        ours.run(&ourShape);
        theirs.run(&theirShape);
        compareShapes(objects, ourShape, theirShape);
        Row row{objects, {}, {}, {}};
        for (int r = 0; r < roundsFor(objects, rounds); ++r) {
            Round o, t;
            if (r % 2 == 0) {
                o = ours.run();
                t = theirs.run();
            } else {
                t = theirs.run();
                o = ours.run();
            }
            row.build.add(o.build, t.build);
            row.destroy.add(o.destroy, t.destroy);
            row.heap.add(o.heap, t.heap);
        }
        rows << row;
        std::fprintf(stderr, "%d objects done (same %lld widgets on both sides)\n", objects,
                     static_cast<long long>(ourShape.size()));
    }

    std::printf("\nbuild = load + show + first event pass; medians of %d (small windows up to %d) alternating rounds; "
                "ratio = median of per-round ratios (min..max)\n",
                rounds, rounds * 10);
    std::printf("%8s %10s %10s %18s %9s %9s %10s %10s %18s %9s %9s %6s\n", "objects", "build ms", "ui ms",
                "build ratio", "us/obj", "ui us/obj", "destroy ms", "ui ms", "destroy ratio", "KiB/obj", "ui KiB",
                "mem");
    const Row *ref = nullptr;
    for (const Row &r : rows) {
        if (r.objects == 1000 / kUnitObjects * kUnitObjects)
            ref = &r;
        const double n = r.objects;
        std::printf("%8d %10.1f %10.1f %6.3f (%.2f..%.2f) %9.2f %9.2f %10.1f %10.1f %6.3f (%.2f..%.2f) %9.2f %9.2f "
                    "%6.2f\n",
                    r.objects, r.build.medianOurs() * 1e3, r.build.medianAnchor() * 1e3, r.build.medianRatio(),
                    r.build.minRatio(), r.build.maxRatio(), r.build.medianOurs() * 1e6 / n,
                    r.build.medianAnchor() * 1e6 / n, r.destroy.medianOurs() * 1e3, r.destroy.medianAnchor() * 1e3,
                    r.destroy.medianRatio(), r.destroy.minRatio(), r.destroy.maxRatio(),
                    r.heap.medianOurs() / 1024 / n, r.heap.medianAnchor() / 1024 / n, r.heap.medianRatio());
    }
    if (ref) {
        // QUiLoader's own growth shows how much of a growth is Qt's.
        std::printf("\ncost per object against %d objects (linear: <= 1.3), script and QUiLoader:\n", ref->objects);
        std::printf("%8s %8s %8s %10s %10s\n", "objects", "build", "ui build", "destroy", "ui destroy");
        auto growth = [](double cost, int n, double refCost, int refN) { return (cost / n) / (refCost / refN); };
        for (const Row &r : rows) {
            std::printf("%8d %8.2f %8.2f %10.2f %10.2f\n", r.objects,
                        growth(r.build.medianOurs(), r.objects, ref->build.medianOurs(), ref->objects),
                        growth(r.build.medianAnchor(), r.objects, ref->build.medianAnchor(), ref->objects),
                        growth(r.destroy.medianOurs(), r.objects, ref->destroy.medianOurs(), ref->objects),
                        growth(r.destroy.medianAnchor(), r.objects, ref->destroy.medianAnchor(), ref->objects));
        }
    }
    if (args.contains(QStringLiteral("--stress")))
        runStress(dir);
    return 0;
}
