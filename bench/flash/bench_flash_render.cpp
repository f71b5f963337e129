// Renders one vector-heavy 800x600 frame (curved outlines, gradient fills,
// strokes) with our SWF renderer and, from the same description, with
// QSvgRenderer, side by side.
//
//   bench_flash_render [--rounds=R] [--frames=F]
//
// Before any figure both pictures are compared pixel by pixel: the two
// renderers antialias and interpolate gradients each their own way, so they
// must agree within a tolerance (the mean difference per channel, and the
// share of pixels off by more than a quarter of the range); the difference is
// printed. Each round renders F frames with each renderer, alternating which
// goes first; the ratio is the median of per-round ratios. Third-party
// movies' frames are timed with our renderer alone (no other renders them).

#include "common/args.h"
#include "common/paired.h"
#include "flash_common/frameTree.h"
#include "flash/authoring/swfWriter.h"

#include "flash/render/renderTree.h"
#include "flash/swf/swfParser.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QSvgRenderer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

using namespace vedaris::flash;
using namespace vedaris::flash::test;
using namespace vedaris::bench;

namespace {

// Pixels. toSwf() multiplies them by 20, toSvg() uses them as they are, and compare() walks
// exactly this many pixels in both images.
constexpr int kWidth = 800, kHeight = 600;

// One drawing, written out twice.
struct Blob {
    double cx, cy, radius;       // pixels
    // Both vectors have the same length. controls[k] shapes the curve from points[k] to the next
    // point, and the last curve returns to points[0].
    std::vector<QPointF> points;  // on-curve points; the controls lie between them, pushed out
    std::vector<QPointF> controls;
    bool radial;
    swf::RGBA from, to, stroke;
    double strokeWidth;          // pixels
};

// The seed is fixed, so a given count yields the same drawing in every run, and the 100-blob
// drawing is the first 100 blobs of the 400-blob one. Adding, removing or reordering a random draw
// changes everything drawn after it.
std::vector<Blob> describe(int count)
{
    QRandomGenerator rng(1234);
    // Braces evaluate their items from left to right, which keeps the order of the three draws
    // fixed. Alpha stays at 255 because toSvg() writes no opacity.
    auto colour = [&] { return swf::RGBA{uint8_t(rng.bounded(256)), uint8_t(rng.bounded(256)), uint8_t(rng.bounded(256)), 255}; };
    std::vector<Blob> blobs;
    for (int i = 0; i < count; ++i) {
        Blob b;
        b.cx = rng.bounded(kWidth);
        b.cy = rng.bounded(kHeight);
        b.radius = 20 + rng.bounded(80);
        const int n = 6 + int(rng.bounded(6));
        for (int k = 0; k < n; ++k) {
            // Points are spread evenly round the circle, with each control half a step further on:
            // for n = 6 the points stand at 0, 60, 120 degrees and the controls at 30, 90, 150.
            const double a = 2 * M_PI * k / n, am = 2 * M_PI * (k + 0.5) / n;
            // Points lie at 0.6 to 1.0 of the radius and controls at 0.9 to 1.4. For a radius of
            // 50 that is 30 to 50 and 45 to 70 pixels, so an outline is uneven and may bulge a
            // little past its radius.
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

// Pixels to twips, 20 to the pixel, rounded to the nearest: 10.37 px becomes 207 twips, which is
// 10.35 px. The two pictures' coordinates can thus differ by up to a fortieth of a pixel from this
// step.
int32_t tw(double px) { return int32_t(std::lround(px * 20)); }

QByteArray toSwf(const std::vector<Blob> &blobs)
{
    SwfWriter w(8, {0, kWidth * 20, 0, kHeight * 20}, 24);
    w.setBackgroundColor({255, 255, 255});
    // Serves as both character id and depth. It starts at 1 and is 16 bits wide, so one movie can
    // hold at most 65,535 blobs.
    uint16_t id = 1;
    for (const Blob &b : blobs) {
        // The order is left, right, top, bottom, as in the frame rectangle above. The box spans
        // the radius and not the true outline, the same extent that toSvg() gives its gradients.
        const swf::Rect box{tw(b.cx - b.radius), tw(b.cx + b.radius), tw(b.cy - b.radius), tw(b.cy + b.radius)};
        ShapeSpec s;
        // Positions 0 and 255 are the two ends of an SWF gradient, matching the stop offsets 0 and
        // 1 in the SVG.
        s.fills = {gradientFill(b.radial ? swf::FillType::RadialGradient : swf::FillType::LinearGradient,
                                gradientBox(box), {{0, b.from}, {255, b.to}})};
        s.lines = {lineStyle(uint16_t(tw(b.strokeWidth)), b.stroke)};
        // SWF numbers a shape's styles from 1 and keeps 0 for none, so the single fill and the
        // single line are both 1.
        s.moveStyle(tw(b.points[0].x()), tw(b.points[0].y()), 0, 1, 1);
        for (size_t k = 0; k < b.points.size(); ++k) {
            // The index wraps round: with 6 points, k = 5 ends at points[0]. The outline closes on
            // exactly the twip it started from.
            const QPointF &c = b.controls[k], &p = b.points[(k + 1) % b.points.size()];
            s.curveTo(tw(c.x()), tw(c.y()), tw(p.x()), tw(p.y()));
        }
        w.defineShape(id, s, 3);
        // Higher depths are drawn in front, so later blobs cover earlier ones, just as later paths
        // do in the SVG.
        w.placeObject2({.depth = id, .characterId = id});
        ++id;
    }
    w.showFrame();
    return w.finish();
}

// Writes the drawing in pixels: a white background, then one gradient per blob, then the paths,
// which refer to the gradients by blob index. Whatever changes here must change in toSwf() too, or
// the pictures stop agreeing.
QByteArray toSvg(const std::vector<Blob> &blobs)
{
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">\n"
                                 "<rect width=\"%1\" height=\"%2\" fill=\"#ffffff\"/>\n<defs>\n").arg(kWidth).arg(kHeight);
    auto hex = [](swf::RGBA c) { return QString::asprintf("#%02x%02x%02x", c.r, c.g, c.b); };
    for (size_t i = 0; i < blobs.size(); ++i) {
        const Blob &b = blobs[i];
        // With userSpaceOnUse the gradient is placed in picture coordinates. The default would
        // stretch it over each path's own bounding box, which differs from the radius. The linear
        // one runs level from left to right, using cy for both ends.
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
        // SVG's defaults are butt caps and mitred joins, so round ones are asked for to match
        // SWF's plain line styles. The path text is filled in first; it holds no percent sign, so
        // the later arg() calls cannot mistake part of it for a placeholder.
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

// Builds a scene on first request and keeps it until the program ends. A std::map does not move
// its elements when others are added, so a returned reference stays valid after further calls.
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
    // The reference is to the scene stored in the map; the local one has been moved from by then.
    return scenes.emplace(blobs, std::move(s)).first->second;
}

// Starts from opaque white. What is painted over it stays opaque, so premultiplied and plain
// colour values are the same and compare() can read the channels directly.
QImage blank()
{
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
}

// The painter is created and ended within each call, as in renderSvg(), so both sides' frame times
// include that cost and the image is free to be read afterwards.
void renderSwf(render::Renderer &renderer, const render::RenderNode &tree, QImage &img)
{
    QPainter p(&img);
    renderer.render(p, tree, img.rect());
}

void renderSvg(QSvgRenderer &svg, QImage &img)
{
    QPainter p(&img);
    // Antialiasing is off in a new QPainter and has to be asked for. The target rectangle below
    // equals the viewBox, so nothing is scaled.
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, kWidth, kHeight));
}

struct Difference {
    double meanPerChannel = 0; // 0..255
    double farShare = 0;       // pixels with a channel off by more than 64
};

// Both images must be kWidth by kHeight with 32 bits per pixel, as blank() makes them. Alpha is
// not compared.
Difference compare(const QImage &a, const QImage &b)
{
    Difference d;
    qint64 sum = 0, far = 0;
    for (int y = 0; y < kHeight; ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int dr = std::abs(qRed(pa[x]) - qRed(pb[x])), dg = std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                      db = std::abs(qBlue(pa[x]) - qBlue(pb[x]));
            sum += dr + dg + db;
            // The worst channel decides: differences of 70, 0, 0 count the pixel as far off, while
            // 64, 64, 64 do not.
            far += std::max({dr, dg, db}) > 64;
        }
    }
    const double pixels = double(kWidth) * kHeight;
    // The sum runs over three channels of 480,000 pixels, so a total of 2,880,000 gives a mean of
    // 2 levels.
    d.meanPerChannel = double(sum) / (pixels * 3);
    d.farShare = double(far) / pixels;
    return d;
}

}  // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin when constructed.
    // It replaces any value already set, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int rounds = qMax(1, argValue(args, QStringLiteral("--rounds"), QStringLiteral("7")).toInt());
    const int frames = qMax(1, argValue(args, QStringLiteral("--frames"), QStringLiteral("10")).toInt());
    // The pictures agree when the mean difference stays within 3 levels per
    // channel and fewer than 1% of the pixels are far off (edges antialiased
    // differently, a gradient's last step).
    constexpr double kMeanTolerance = 3.0, kFarTolerance = 0.01;

    bool agree = true;
    for (int blobs : {100, 400}) {
        const Scene &s = scene(blobs);
        if (!s.movie)
            return 1;
        // One renderer of each kind serves the comparison and all the timed frames. Work done only
        // on a first frame therefore falls into the comparison, outside the figures.
        render::Renderer renderer(s.movie);
        QSvgRenderer svg(s.svg);
        QImage ours = blank(), theirs = blank();
        renderSwf(renderer, s.tree, ours);
        renderSvg(svg, theirs);
        const Difference d = compare(ours, theirs);
        // Both limits are needed. If 2% of the pixels were off by 100 levels, the mean would be
        // just 2 and pass, but the far share of 0.02 would not.
        const bool ok = d.meanPerChannel <= kMeanTolerance && d.farShare <= kFarTolerance;
        agree = agree && ok;
        std::printf("%d shapes: pictures differ by %.2f levels per channel on average, %.2f%% of pixels far off: %s\n",
                    blobs, d.meanPerChannel, d.farShare * 100, ok ? "agree" : "DO NOT AGREE");
        // Pictures that differ are saved to the working directory and not timed, since the ratio
        // would compare different work. The loop still goes on to the next size, and the program
        // returns 1 after it.
        if (!ok) {
            ours.save(QStringLiteral("bench_flash_%1_swf.png").arg(blobs));
            theirs.save(QStringLiteral("bench_flash_%1_svg.png").arg(blobs));
            continue;
        }
        QImage img = blank();
        const Paired p = runPaired(
            rounds,
            [&] {
                const auto t0 = Clock::now();
                for (int i = 0; i < frames; ++i)
                    renderSwf(renderer, s.tree, img);
                // Dividing by the frame count gives seconds per frame, so results from runs with
                // different --frames can be compared. A median of 5 ms prints as 200 fps.
                return secondsSince(t0) / frames;
            },
            [&] {
                const auto t0 = Clock::now();
                for (int i = 0; i < frames; ++i)
                    renderSvg(svg, img);
                return secondsSince(t0) / frames;
            });
        std::printf("%d shapes at %dx%d: SWF renderer %.2f ms (%.0f fps), QSvgRenderer %.2f ms (%.0f fps)\n", blobs,
                    kWidth, kHeight, p.medianOurs() * 1e3, 1 / p.medianOurs(), p.medianAnchor() * 1e3,
                    1 / p.medianAnchor());
        printRatio("  frame time", p);
        std::printf("  (target <= 1.0)\n");
    }
    if (!agree) {
        std::fprintf(stderr, "bench_flash_render: the two renderers' pictures do not agree (saved as PNG)\n");
        return 1;
    }

    {
        // The bytes are made once, ahead of the clock, from the same description as the 400-blob
        // scene.
        const QByteArray bytes = toSwf(describe(400));
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            const auto t0 = Clock::now();
            const swf::ParseResult parsed = swf::parseSwf(bytes);
            // The time is taken while the parsed movie still exists, so freeing it is not counted.
            times.push_back(secondsSince(t0));
            if (!parsed.ok || !parsed.movie) {
                std::fprintf(stderr, "bench_flash_render: the scene does not parse\n");
                return 1;
            }
        }
        std::printf("parse of the 400-shape movie (%lld bytes): median %.2f ms\n", static_cast<long long>(bytes.size()),
                    median(times) * 1e3);
    }

    for (const char *file : {"freehep-shapes.swf", "e2guardian-blockedflash.swf", "dojox-storage_dialog.swf"}) {
        const swf::ParseResult r =
            swf::parseSwfFile(QStringLiteral(VEDARIS_TESTDATA_DIR "/swf/") + QString::fromLatin1(file));
        if (!r.ok) {
            std::fprintf(stderr, "bench_flash_render: %s does not parse\n", file);
            return 1;
        }
        render::Renderer renderer(r.movie);
        // The division rounds down: 9 frames give index 4, and a single frame gives index 0.
        const render::RenderNode tree = frameTree(*r.movie, r.movie->frames.size() / 2);
        QImage img = blank();
        std::vector<double> times;
        // There is no warm-up here, so the first round carries any first-frame cost; with several
        // rounds the median keeps that from setting the figure.
        for (int round = 0; round < rounds; ++round) {
            const auto t0 = Clock::now();
            for (int i = 0; i < frames; ++i)
                renderSwf(renderer, tree, img);
            times.push_back(secondsSince(t0) / frames);
        }
        std::printf("%s, middle frame: median %.2f ms\n", file, median(times) * 1e3);
    }
    return 0;
}
