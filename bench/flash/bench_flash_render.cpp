// Renders one vector-heavy 800x600 frame (curved outlines, gradient fills, strokes) with our SWF
// renderer and, from the same description, with QSvgRenderer; reports both and their ratio.
//   bench_flash_render [--benchmark_min_time=2]

#include "flash_common/frameTree.h"
#include "flash/authoring/swfWriter.h"

#include "flash/render/renderTree.h"
#include "flash/swf/swfParser.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QSvgRenderer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>

using namespace vedaris::flash;
using namespace vedaris::flash::test;

namespace {

constexpr int kWidth = 800, kHeight = 600;

// One drawing, written out twice.
struct Blob {
    double cx, cy, radius;       // pixels
    std::vector<QPointF> points;  // on-curve points; the controls lie between them, pushed out
    std::vector<QPointF> controls;
    bool radial;
    swf::RGBA from, to, stroke;
    double strokeWidth;          // pixels
};

std::vector<Blob> describe(int count)
{
    QRandomGenerator rng(1234);
    auto colour = [&] { return swf::RGBA{uint8_t(rng.bounded(256)), uint8_t(rng.bounded(256)), uint8_t(rng.bounded(256)), 255}; };
    std::vector<Blob> blobs;
    for (int i = 0; i < count; ++i) {
        Blob b;
        b.cx = rng.bounded(kWidth);
        b.cy = rng.bounded(kHeight);
        b.radius = 20 + rng.bounded(80);
        const int n = 6 + int(rng.bounded(6));
        for (int k = 0; k < n; ++k) {
            const double a = 2 * M_PI * k / n, am = 2 * M_PI * (k + 0.5) / n;
            const double r = b.radius * (0.6 + 0.4 * rng.generateDouble());
            b.points.emplace_back(b.cx + r * std::cos(a), b.cy + r * std::sin(a));
            const double rc = b.radius * (0.9 + 0.5 * rng.generateDouble());
            b.controls.emplace_back(b.cx + rc * std::cos(am), b.cy + rc * std::sin(am));
        }
        b.radial = rng.bounded(2) == 1;
        b.from = colour();
        b.to = colour();
        b.stroke = colour();
        b.strokeWidth = 1 + rng.bounded(4);
        blobs.push_back(std::move(b));
    }
    return blobs;
}

int32_t tw(double px) { return int32_t(std::lround(px * 20)); }

QByteArray toSwf(const std::vector<Blob> &blobs)
{
    SwfWriter w(8, {0, kWidth * 20, 0, kHeight * 20}, 24);
    w.setBackgroundColor({255, 255, 255});
    uint16_t id = 1;
    for (const Blob &b : blobs) {
        const swf::Rect box{tw(b.cx - b.radius), tw(b.cx + b.radius), tw(b.cy - b.radius), tw(b.cy + b.radius)};
        ShapeSpec s;
        s.fills = {gradientFill(b.radial ? swf::FillType::RadialGradient : swf::FillType::LinearGradient,
                                gradientBox(box), {{0, b.from}, {255, b.to}})};
        s.lines = {lineStyle(uint16_t(tw(b.strokeWidth)), b.stroke)};
        s.moveStyle(tw(b.points[0].x()), tw(b.points[0].y()), 0, 1, 1);
        for (size_t k = 0; k < b.points.size(); ++k) {
            const QPointF &c = b.controls[k], &p = b.points[(k + 1) % b.points.size()];
            s.curveTo(tw(c.x()), tw(c.y()), tw(p.x()), tw(p.y()));
        }
        w.defineShape(id, s, 3);
        w.placeObject2({.depth = id, .characterId = id});
        ++id;
    }
    w.showFrame();
    return w.finish();
}

QByteArray toSvg(const std::vector<Blob> &blobs)
{
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">\n"
                                 "<rect width=\"%1\" height=\"%2\" fill=\"#ffffff\"/>\n<defs>\n").arg(kWidth).arg(kHeight);
    auto hex = [](swf::RGBA c) { return QString::asprintf("#%02x%02x%02x", c.r, c.g, c.b); };
    for (size_t i = 0; i < blobs.size(); ++i) {
        const Blob &b = blobs[i];
        if (b.radial)
            svg += QStringLiteral("<radialGradient id=\"g%1\" gradientUnits=\"userSpaceOnUse\" cx=\"%2\" cy=\"%3\" r=\"%4\">")
                       .arg(i).arg(b.cx).arg(b.cy).arg(b.radius);
        else
            svg += QStringLiteral("<linearGradient id=\"g%1\" gradientUnits=\"userSpaceOnUse\" x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%3\">")
                       .arg(i).arg(b.cx - b.radius).arg(b.cy).arg(b.cx + b.radius);
        svg += QStringLiteral("<stop offset=\"0\" stop-color=\"%1\"/><stop offset=\"1\" stop-color=\"%2\"/>").arg(hex(b.from), hex(b.to));
        svg += b.radial ? QStringLiteral("</radialGradient>\n") : QStringLiteral("</linearGradient>\n");
    }
    svg += QStringLiteral("</defs>\n");
    for (size_t i = 0; i < blobs.size(); ++i) {
        const Blob &b = blobs[i];
        QString d = QStringLiteral("M%1 %2").arg(b.points[0].x()).arg(b.points[0].y());
        for (size_t k = 0; k < b.points.size(); ++k) {
            const QPointF &c = b.controls[k], &p = b.points[(k + 1) % b.points.size()];
            d += QStringLiteral(" Q%1 %2 %3 %4").arg(c.x()).arg(c.y()).arg(p.x()).arg(p.y());
        }
        svg += QStringLiteral("<path d=\"%1Z\" fill=\"url(#g%2)\" stroke=\"%3\" stroke-width=\"%4\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n")
                   .arg(d).arg(i).arg(hex(b.stroke)).arg(b.strokeWidth);
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

struct Scene {
    std::shared_ptr<const swf::Movie> movie;
    render::RenderNode tree;
    QByteArray svg;
};

const Scene &scene(int blobs)
{
    static std::map<int, Scene> scenes;
    auto it = scenes.find(blobs);
    if (it != scenes.end()) return it->second;
    const auto description = describe(blobs);
    Scene s;
    const swf::ParseResult r = swf::parseSwf(toSwf(description));
    if (!r.ok) std::fprintf(stderr, "scene does not parse: %s\n", qPrintable(r.error));
    s.movie = r.movie;
    s.tree = frameTree(*s.movie);
    s.svg = toSvg(description);
    return scenes.emplace(blobs, std::move(s)).first->second;
}

void BM_SwfRenderer(benchmark::State &state)
{
    const Scene &s = scene(int(state.range(0)));
    render::Renderer renderer(s.movie);
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        renderer.render(p, s.tree, img.rect());
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_QSvgRenderer(benchmark::State &state)
{
    const Scene &s = scene(int(state.range(0)));
    QSvgRenderer svg(s.svg);
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(0, 0, kWidth, kHeight));
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ParseScene(benchmark::State &state)
{
    const QByteArray bytes = toSwf(describe(int(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(swf::parseSwf(bytes).movie);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_ThirdPartyFrame(benchmark::State &state)
{
    static const char *files[] = {"freehep-shapes.swf", "e2guardian-blockedflash.swf", "dojox-storage_dialog.swf"};
    const char *file = files[state.range(0)];
    const swf::ParseResult r = swf::parseSwfFile(QStringLiteral(VEDARIS_TESTDATA_DIR "/swf/") + QString::fromLatin1(file));
    if (!r.ok) { state.SkipWithError("parse failed"); return; }
    render::Renderer renderer(r.movie);
    const render::RenderNode tree = frameTree(*r.movie, r.movie->frames.size() / 2);
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    state.SetLabel(file);
    for (auto _ : state) {
        QPainter p(&img);
        renderer.render(p, tree, img.rect());
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SwfRenderer)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSvgRenderer)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseScene)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThirdPartyFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Collects the mean time per run so the SWF/SVG ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.aggregate_name.empty() || r.aggregate_name == "mean") times[r.run_name.str()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *n : {"100", "400"}) {
        const auto swfIt = reporter.times.find(std::string("BM_SwfRenderer/") + n);
        const auto svgIt = reporter.times.find(std::string("BM_QSvgRenderer/") + n);
        if (swfIt == reporter.times.end() || svgIt == reporter.times.end()) continue;
        std::printf("%s shapes at %dx%d: SWF renderer %.2f ms (%.0f fps), QSvgRenderer %.2f ms (%.0f fps), ratio %.2f (target <= 1.5)\n",
                    n, kWidth, kHeight, swfIt->second, 1000 / swfIt->second, svgIt->second, 1000 / svgIt->second,
                    swfIt->second / svgIt->second);
    }
    benchmark::Shutdown();
    return 0;
}
