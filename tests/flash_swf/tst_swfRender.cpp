// Renderer: each drawing feature on a writer-built movie, checked by the colours at known points;
// and the HTML subset of text fields.

#include "flash_common/frameTree.h"
#include "flash/authoring/swfWriter.h"

#include "flash/render/bitmapFilters.h"
#include "flash/render/renderTree.h"
#include "flash/render/textLayout.h"
#include "flash/swf/swfParser.h"

#include <QPainter>
#include <QTest>

#include <array>
#include <cstring>

using namespace vedaris::flash;
using namespace vedaris::flash::test;

// Builds small movies in memory, renders them and compares pixels with the colours that the
// movie's own numbers call for. In the table-driven drawing test a row holds the movie's bytes,
// the picture size and a list of these probes; renderMovie parses the bytes, turns a frame into a
// render tree and draws it. Other tests keep the parsed movie, the tree and the renderer in hand,
// so that they can change nodes between two renders or compare a used renderer with a new one. The
// HTML test draws nothing: it calls the text parser directly and compares a written-out form of
// its paragraphs.
struct Probe {
    QPoint at;
    QColor expected;  // compared per channel with tolerance; alpha too
};
using Probes = QList<Probe>;
// QTest columns are typed by meta type, so the list must be declared as one before addColumn and
// QFETCH can carry it. The alias gives both places the same type name.
Q_DECLARE_METATYPE(Probes)

namespace {

// The order is left, right, top, bottom, in twips, 20 to a pixel. Shapes below are given in twips
// and probes in pixels, so divide by 20 to compare them: x = 3000 twips is pixel 150.
constexpr swf::Rect kStage{0, 4000, 0, 3000};  // 200 x 150 pixels
const swf::RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};

// The background is set to white so that a probe beside the drawing has a definite opaque colour
// to meet; translucent drawing is also worked out over this white.
SwfWriter stageWriter()
{
    SwfWriter w(8, kStage, 12);
    w.setBackgroundColor({255, 255, 255});
    return w;
}

// Four different colours, red and green above blue and yellow, so that a swapped axis, a flipped
// row or a wrong repeat shows as a wrong colour at a probe.
QImage twoByTwo()
{
    QImage img(2, 2, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(0, 255, 0));
    img.setPixel(0, 1, qRgb(0, 0, 255));
    img.setPixel(1, 1, qRgb(255, 255, 0));
    return img;
}

// Returns a null image when parsing fails, with the reason in the log, so callers check isNull
// before they read pixels. The result is converted to plain ARGB32, so colours are read without
// premultiplied alpha.
QImage renderMovie(const QByteArray &bytes, QSize size = {200, 150}, size_t frame = 0)
{
    const swf::ParseResult r = swf::parseSwf(bytes);
    if (!r.ok) {
        qWarning("parse failed: %s", qPrintable(r.error));
        return {};
    }
    render::Renderer renderer(r.movie);
    return renderer.renderToImage(frameTree(*r.movie, frame), size).convertToFormat(QImage::Format_ARGB32);
}

// The limit is inclusive and holds for each channel by itself. With a tolerance of 40, an expected
// 128 accepts 88 to 168.
bool near(QColor a, QColor b, int tol) {
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol && std::abs(a.alpha() - b.alpha()) <= tol;
}

// A font whose only visible glyph is a filled box, so text can be checked by arithmetic instead of
// by letter shapes. On an em of 1024 units, A fills 0 to 900 across and 800 units up from the
// baseline, where y is negative, and advances 1024; this leaves a gap of 124 units between
// neighbours.
FontSpec boxFont()
{
    FontSpec f;
    f.name = QStringLiteral("Boxes");
    f.ascent = 800;
    f.descent = 224;
    f.glyphs = {boxGlyph('A', 0, -800, 900, 0, 1024), boxGlyph(' ', 0, 0, 0, 0, 512)};
    // The space keeps its advance of 512 but must have no outline, so its records are emptied
    // after boxGlyph has made them.
    f.glyphs[1].records.clear();
    return f;
}


// FILTERLIST bytes for one filter: the id, then the fields as files lay them out.
uint32_t fixed16(double v) { return uint32_t(int32_t(std::lround(v * 65536))); }
// The first byte is the number of filters in the list, here one, and the blur is written twice,
// for x and for y. Both are 16.16 fixed point: 10 becomes 655360.
QByteArray blurFilter(double blur)
{
    BitWriter w;
    w.u8(1);
    w.u8(swf::Filter::Blur);
    w.u32(fixed16(blur)); w.u32(fixed16(blur));
    // The number of passes sits in the upper five bits of the byte, hence the shift by three.
    w.u8(1 << 3);  // one pass
    return w.take();
}
// Drop shadow (distance > 0) or glow (distance 0, angle ignored): composite source, one pass.
QByteArray shadowFilter(swf::RGBA c, double blur, double distance, double strength, bool inner = false)
{
    BitWriter w;
    w.u8(1);
    // The distance selects the record type, and the fields written below must agree with it, since
    // a reader knows the length of a record only from its id.
    w.u8(distance > 0 ? swf::Filter::DropShadow : swf::Filter::Glow);
    w.rgba(c);
    w.u32(fixed16(blur)); w.u32(fixed16(blur));
    // A glow record has no angle and no distance. Writing them for a glow would shift the strength
    // and flags that follow. The angle is 0 for a shadow, which makes it fall straight to the
    // right.
    if (distance > 0) { w.u32(0); w.u32(fixed16(distance)); }
    // Strength is 8.8 fixed point: 1 is written as 256 and 4 as 1024.
    w.u16(uint16_t(std::lround(strength * 256)));
    // The top bit marks an inner shadow or glow, 0x20 keeps the source picture in the result, and
    // the low five bits hold the number of passes.
    w.u8(uint8_t((inner ? 0x80 : 0) | 0x20 | 1));
    return w.take();
}
// Takes four rows of five values, for red, green, blue and alpha out; in each row the fifth value
// is added rather than multiplied. The floats are stored as their raw 32 bits, which memcpy
// obtains without breaking the aliasing rules.
QByteArray colorMatrixFilter(const std::array<float, 20> &m)
{
    BitWriter w;
    w.u8(1);
    w.u8(swf::Filter::ColorMatrix);
    for (float v : m) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        w.u32(bits);
    }
    return w.take();
}

// A red square, 50..100 px across, placed with PlaceObject3 and what `place` adds;
// with `under`, a square of that colour 75..125 px first.
QByteArray filteredSquare(PlaceSpec place, std::optional<swf::RGBA> under = {}, swf::RGBA colour = kRed)
{
    // The placement comes in by value, so depth and character id can be filled in here and callers
    // name only the filter, blend mode or background they test. The two squares overlap at 75 to
    // 100 px, which gives three areas to probe: the square alone, the overlap and the lower square
    // alone.
    SwfWriter w = stageWriter();
    w.defineShape(1, ShapeSpec::rectangle({1000, 2000, 1000, 2000}, solidFill(colour)), 1);
    if (under) {
        w.defineShape(2, ShapeSpec::rectangle({1500, 2500, 1500, 2500}, solidFill(*under)), 1);
        w.placeObject2({.depth = 1, .characterId = 2});
    }
    // Depth 2 is used even when there is no lower square, so the tested square lies above depth 1
    // in both cases.
    place.depth = 2;
    place.characterId = 1;
    w.placeObject3(place);
    w.showFrame();
    return w.finish();
}
}  // namespace

// Qt Test calls the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. Each test builds its own movie and renderer, so none relies on
// state left by another.
class TstSwfRender : public QObject {
    Q_OBJECT
private slots:
    void features_data();
    void features();
    void thinRulesAreCrisp();
    void hostileFiltersAreBounded();
    void repeatedFramesUseCaches();
    void movedStrokeIsDrawnWhereItIsNow();
    void deepTreeIsCut();
    void honoursPainterTransform();
    void deviceFontText();
    void htmlSubset_data();
    void htmlSubset();
};

// Each row is a complete movie with points chosen inside the drawn area, just outside it and where
// a likely mistake would show. The blocks are separate scopes, so each one has its own writer and
// shape.
void TstSwfRender::features_data()
{
    QTest::addColumn<QByteArray>("swf");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Probes>("probes");
    const QColor white(255, 255, 255);

    {
        SwfWriter w = stageWriter();
        // The rectangle is 100 by 50 px. The probe at 110,25 checks its right edge and the one at
        // 150,100 the untouched background.
        w.defineShape(1, ShapeSpec::rectangle({0, 2000, 0, 1000}, solidFill(kRed)), 1);
        w.placeObject2({.depth = 1, .characterId = 1});
        w.showFrame();
        QTest::newRow("solid fill") << w.finish() << QSize(200, 150)
                                    << Probes{{{50, 25}, Qt::red}, {{150, 100}, white}, {{110, 25}, white}};
    }
    {
        SwfWriter w = stageWriter();
        ShapeSpec s;
        s.fills = {solidFill(kRed)};
        // The line is 100 twips, 5 px, and is centred on the outline. At the left edge, x = 50 px,
        // it covers 47.5 to 52.5, so 50 is blue although the fill begins there, and 44 is still
        // white.
        s.lines = {lineStyle(100, kBlue)};
        s.rect({1000, 3000, 1000, 2000}, 1, 1);
        w.defineShape(1, s, 2);
        w.placeObject2({.depth = 1, .characterId = 1});
        w.showFrame();
        QTest::newRow("stroke over fill") << w.finish() << QSize(200, 150)
                                          << Probes{{{50, 75}, Qt::blue}, {{100, 75}, Qt::red}, {{44, 75}, white}};
    }
    {
        SwfWriter w = stageWriter();
        ShapeSpec s;
        s.fills = {solidFill(kGreen)};
        // The style arguments are the two fills and the line, counted from 1, with 0 for none. The
        // path runs right along the top, so with y pointing down the inside is on its right hand,
        // which is the side of the second fill. The probe at 10,110 is white because near its ends
        // the curve is still shallow: at x = 200 twips it has only reached about y = 1690, or 84
        // px.
        s.moveStyle(0, 1500, 0, 1, 0).lineTo(4000, 1500).curveTo(2000, 3500, 0, 1500);
        w.defineShape(1, s, 1);
        w.placeObject2({.depth = 1, .characterId = 1});
        w.showFrame();
        // The curve bulges down to y = 2500 twips at its middle.
        QTest::newRow("curved edge") << w.finish() << QSize(200, 150)
                                     << Probes{{{100, 110}, Qt::green}, {{100, 130}, white}, {{10, 110}, white}};
    }
    {
        SwfWriter w = stageWriter();
        // The gradient box equals the stage, so ratio 0 lies at the left edge and 255 at the
        // right. The middle column is an even mix, 128 of red and of blue.
        w.defineShape(1, ShapeSpec::rectangle(kStage, gradientFill(swf::FillType::LinearGradient, gradientBox(kStage),
                                                                   {{0, kRed}, {255, kBlue}})), 2);
        w.placeObject2({.depth = 1, .characterId = 1});
        w.showFrame();
        QTest::newRow("linear gradient") << w.finish() << QSize(200, 150)
                                         << Probes{{{1, 75}, Qt::red}, {{198, 75}, Qt::blue}, {{100, 20}, QColor(128, 0, 128)}};
    }
    {
        SwfWriter w = stageWriter();
        swf::FillStyle f = gradientFill(swf::FillType::LinearGradient, gradientBox(kStage), {{0, kRed}, {255, kBlue}});
        // This row differs from the one before only by the interpolation. Its expected middle
        // value of 188 lies 60 above 128, more than the tolerance of 40, so ordinary interpolation
        // could not pass here.
        f.gradient.interpolation = swf::InterpolationMode::Linear;
        w.defineShape(1, ShapeSpec::rectangle(kStage, f), 3);
        w.placeObject2({.depth = 1, .characterId = 1});
        w.showFrame();
        // Halfway in linear light is 188 in sRGB, not 128.
        QTest::newRow("linear-RGB gradient") << w.finish() << QSize(200, 150)
                                             << Probes{{{1, 75}, Qt::red}, {{100, 20}, QColor(188, 0, 188)}};
    }
    {
        SwfWriter w = stageWriter();
        // The gradient's circle is centred at 100,75 px with a radius of 50 px, smaller than the
        // filled stage. The point 100,50 is 25 px from the centre, half the radius, so it is half
        // red; the corner lies beyond the circle and takes the last colour.
        const swf::Rect box{1000, 3000, 500, 2500};
        w.defineShape(1, ShapeSpec::rectangle(kStage, gradientFill(swf::FillType::RadialGradient, gradientBox(box),
                                                                   {{0, {0, 0, 0, 255}}, {255, kRed}})), 3);
        w.placeObject2({.depth = 1, .characterId = 1});
        w.showFrame();
        QTest::newRow("radial gradient, padded") << w.finish() << QSize(200, 150)
                                                 << Probes{{{100, 75}, Qt::black}, {{100, 50}, QColor(128, 0, 0)}, {{5, 5}, Qt::red}};
    }
    {
        SwfWriter w = stageWriter();
        w.defineBitsLossless(5, twoByTwo(), 5, false);
        // The fill matrix maps bitmap pixels to twips: a scale of 400 makes one bitmap pixel 20 px
        // wide. The 2 x 2 picture thus covers exactly the 40 px square, and smoothing is off so
        // that the four colours meet without a blend.
        w.defineShape(1, ShapeSpec::rectangle({0, 800, 0, 800},
                                              bitmapFill(5, {400, 0, 0, 400, 0, 0}, swf::FillType::NonSmoothedClippedBitmap)), 3);
        w.defineShape(2, ShapeSpec::rectangle({0, 1600, 0, 800},
                                              bitmapFill(5, {400, 0, 0, 400, 0, 0}, swf::FillType::NonSmoothedRepeatingBitmap)), 3);
        w.placeObject2({.depth = 1, .characterId = 1});
        // The repeating fill starts at 100 px. The probe at 150,10 is 50 px in, which is bitmap
        // column 2 and wraps to column 0, red; 170,30 is column 3, row 1, which wraps to yellow.
        w.placeObject2({.depth = 2, .characterId = 2, .matrix = swf::Matrix{1, 0, 0, 1, 2000, 0}});
        w.showFrame();
        QTest::newRow("bitmap fills") << w.finish() << QSize(200, 150)
                                      << Probes{{{10, 10}, Qt::red}, {{30, 10}, Qt::green}, {{10, 30}, Qt::blue},
                                                {{30, 30}, Qt::yellow}, {{150, 10}, Qt::red}, {{170, 30}, Qt::yellow}};
    }
    {
        SwfWriter w = stageWriter();
        w.defineShape(1, ShapeSpec::rectangle({0, 2000, 0, 3000}, solidFill(kYellow)), 1);   // mask
        w.defineShape(2, ShapeSpec::rectangle(kStage, solidFill(kRed)), 1);                // masked
        w.defineShape(3, ShapeSpec::rectangle({3000, 4000, 0, 1000}, solidFill(kBlue)), 1); // above the mask
        // A clip depth of 2 makes this a mask for depths above 1 up to and including 2. The mask's
        // own yellow is not painted, so 50,75 shows the red beneath it, and depth 3 is drawn
        // whole.
        w.placeObject2({.depth = 1, .characterId = 1, .clipDepth = 2});
        w.placeObject2({.depth = 2, .characterId = 2});
        w.placeObject2({.depth = 3, .characterId = 3});
        w.showFrame();
        QTest::newRow("mask") << w.finish() << QSize(200, 150)
                              << Probes{{{50, 75}, Qt::red}, {{150, 75}, white}, {{170, 20}, Qt::blue}};
    }
    {
        // Masks one after another, each over a run of layers, one of them nested in another.
        SwfWriter w = stageWriter();
        auto rect = [&](uint16_t id, swf::Rect r, swf::RGBA c) { w.defineShape(id, ShapeSpec::rectangle(r, solidFill(c)), 1); };
        rect(1, {0, 2000, 0, 3000}, kYellow);        // mask: left half
        rect(2, {0, 4000, 0, 1000}, kRed);           // top band
        rect(3, {0, 4000, 1000, 2000}, kGreen);      // middle band
        rect(4, {2000, 4000, 2000, 3000}, kYellow);  // mask: bottom right
        rect(5, kStage, kBlue);
        rect(6, {3600, 4000, 0, 400}, kYellow);      // unmasked corner
        rect(7, {0, 1000, 2000, 3000}, kYellow);     // mask: bottom left
        rect(8, {0, 4000, 2400, 3000}, kYellow);     // mask within it: the lowest rows
        rect(9, kStage, kRed);
        // This mask covers depths 2 and 3 and must be dropped before depth 4. If it stayed in
        // force, the blue at 150,125 and the yellow corner at 190,10, both in the right half,
        // would be cut away.
        w.placeObject2({.depth = 1, .characterId = 1, .clipDepth = 3});
        w.placeObject2({.depth = 2, .characterId = 2});
        w.placeObject2({.depth = 3, .characterId = 3});
        w.placeObject2({.depth = 4, .characterId = 4, .clipDepth = 5});
        w.placeObject2({.depth = 5, .characterId = 5});
        w.placeObject2({.depth = 6, .characterId = 6});
        w.placeObject2({.depth = 7, .characterId = 7, .clipDepth = 9});
        // Two masks are open at once here and both end at depth 9, so the red appears only where
        // they overlap: 0 to 50 px across and 120 to 150 px down. The probe at 25,110 lies in the
        // outer mask but above the inner one and stays white.
        w.placeObject2({.depth = 8, .characterId = 8, .clipDepth = 9});
        w.placeObject2({.depth = 9, .characterId = 9});
        w.showFrame();
        QTest::newRow("masks in sequence") << w.finish() << QSize(200, 150)
                                           << Probes{{{50, 25}, Qt::red},    {{150, 25}, white},     {{50, 75}, Qt::green},
                                                     {{150, 75}, white},     {{150, 125}, Qt::blue}, {{75, 125}, white},
                                                     {{190, 10}, Qt::yellow}, {{25, 135}, Qt::red},  {{25, 110}, white}};
    }
    {
        SwfWriter w = stageWriter();
        w.defineShape(1, ShapeSpec::rectangle({0, 2000, 0, 3000}, solidFill(kRed)), 1);
        w.defineBitsLossless(5, twoByTwo(), 3, false);
        w.defineShape(2, ShapeSpec::rectangle({0, 800, 0, 800},
                                              bitmapFill(5, {400, 0, 0, 400, 0, 0}, swf::FillType::NonSmoothedClippedBitmap)), 3);
        // The values are four factors, then four offsets, in the order red, green, blue, alpha.
        // Red times 0 is 0 and green 0 plus 255 is 255, so the red square turns green.
        w.placeObject2({.depth = 1, .characterId = 1, .cxform = swf::ColorTransform{0, 1, 1, 1, 0, 255, 0, 0}});
        w.placeObject2({.depth = 2, .characterId = 1, .matrix = swf::Matrix{1, 0, 0, 1, 2000, 0},
                        .cxform = swf::ColorTransform{1, 1, 1, 0.5, 0, 0, 0, 0}});
        w.placeObject2({.depth = 3, .characterId = 2, .matrix = swf::Matrix{1, 0, 0, 1, 0, 2000},
                        .cxform = swf::ColorTransform{0, 0, 0, 1, 0, 0, 255, 0}});
        // The half-transparent bitmap lies over the faded red square, which is already 255,128,128
        // on the white. Its red pixel gives 255,64,64, and its blue pixel 128,64,191: half of 255
        // in blue plus half of the 128 below.
        w.placeObject2({.depth = 4, .characterId = 2, .matrix = swf::Matrix{1, 0, 0, 1, 2000, 2000},
                        .cxform = swf::ColorTransform{1, 1, 1, 0.5, 0, 0, 0, 0}});
        w.showFrame();
        QTest::newRow("colour transforms") << w.finish() << QSize(200, 150)
                                           << Probes{{{50, 20}, Qt::green}, {{150, 20}, QColor(255, 128, 128)},
                                                     {{10, 110}, Qt::blue}, {{30, 130}, Qt::blue},
                                                     {{110, 110}, QColor(255, 64, 64)}, {{110, 130}, QColor(128, 64, 191)}};  // over the faded red
    }
    {
        SwfWriter w = stageWriter();
        w.defineShape(1, ShapeSpec::rectangle({0, 1000, 0, 1000}, solidFill(kRed)), 1);
        TagStream inner;
        inner.placeObject2({.depth = 1, .characterId = 1, .matrix = swf::Matrix{1, 0, 0, 1, 1000, 0}});
        inner.showFrame();
        w.defineSprite(2, inner);
        // The colour transform is set on the sprite, not on the shape, so the magenta probe shows
        // that it reaches the sprite's children: red 255 stays and 255 of blue is added.
        w.placeObject2({.depth = 1, .characterId = 2, .matrix = swf::Matrix{2, 0, 0, 2, 0, 1000},
                        .cxform = swf::ColorTransform{1, 1, 1, 1, 0, 0, 255, 0}});
        w.showFrame();
        // Sprite matrix (scale 2, down 1000) applies after the child's (right 1000): 2000..4000, 1000..3000.
        QTest::newRow("sprite transform and cxform") << w.finish() << QSize(200, 150)
                                                     << Probes{{{150, 100}, QColor(255, 0, 255)}, {{50, 100}, white}, {{150, 40}, white}};
    }
    // The ratio runs from 0 to 65535. At 32768 each coordinate and colour is halfway: the left
    // edge goes from 0 to 2000 and stands at 1000, the right from 1000 to 4000 and stands at 2500,
    // so the square covers 50 to 125 px across and 25 to 100 px down.
    for (const auto &[name, ratio] : {std::pair{"morph start", 0}, std::pair{"morph middle", 32768}, std::pair{"morph end", 65535}}) {
        SwfWriter w = stageWriter();
        swf::MorphFillStyle f;
        f.startColor = kRed;
        f.endColor = kBlue;
        ShapeSpec start, end;
        start.rect({0, 1000, 0, 1000}, 1);
        // The end shape's bottom edge is curved: straight edges pair with it as curves.
        end.moveTo(2000, 1000).lineTo(4000, 1000).lineTo(4000, 3000).curveTo(3000, 3000, 2000, 3000).lineTo(2000, 1000);
        w.defineMorphShape(1, {f}, {}, start, end);
        w.placeObject2({.depth = 1, .characterId = 1, .ratio = uint16_t(ratio)});
        w.showFrame();
        Probes probes;
        if (ratio == 0) probes = {{{25, 25}, Qt::red}, {{150, 100}, white}};
        else if (ratio == 65535) probes = {{{150, 100}, Qt::blue}, {{25, 25}, white}};
        else probes = {{{75, 75}, QColor(128, 0, 127)}, {{25, 25}, white}, {{150, 140}, white}};
        QTest::newRow(name) << w.finish() << QSize(200, 150) << probes;
    }
    {
        SwfWriter w(8, kStage, 12);
        w.setBackgroundColor({0, 0, 255});
        w.defineShape(1, ShapeSpec::rectangle({0, 2000, 0, 3000}, solidFill(kGreen)), 1);
        w.placeObject2({.depth = 1, .characterId = 1});
        // This copy fills the 100 px to the left of the stage, which is exactly the left border
        // once the stage is centred. The right border has nothing in it and shows the blue
        // background.
        w.placeObject2({.depth = 2, .characterId = 1, .matrix = swf::Matrix{1, 0, 0, 1, -2000, 0}});  // off stage
        w.showFrame();
        // Show all: a 400x150 view centres the 200x150 stage; the borders show the background,
        // and what lies off the stage on the left.
        QTest::newRow("show all") << w.finish() << QSize(400, 150)
                                  << Probes{{{50, 75}, Qt::green}, {{105, 75}, Qt::green}, {{250, 75}, Qt::blue}, {{350, 75}, Qt::blue}};
    }
    {
        SwfWriter w = stageWriter();
        FontSpec f = boxFont();
        // Static text names glyphs by index with an advance for each. The first box starts at x =
        // 1000 twips and covers 50 to 95 px; an advance of 2000 puts the second at 150 to 195 px,
        // with a white gap between them. The baseline is at 100 px, so 70,105 lies below it.
        w.defineFont(1, f, 2);
        // Height 1024 twips: one em = 1024 twips, the box glyph covers 900 x 800 twips above the baseline.
        w.defineText(2, kStage, {}, {{.fontId = 1, .color = swf::RGBA{0, 0, 128, 255}, .x = 1000, .y = 2000,
                                      .height = 1024, .glyphs = {{0, 2000}, {0, 0}}}});
        w.placeObject2({.depth = 1, .characterId = 2});
        w.showFrame();
        QTest::newRow("static text glyphs") << w.finish() << QSize(200, 150)
                                            << Probes{{{70, 75}, QColor(0, 0, 128)}, {{100, 75}, white},
                                                      {{170, 75}, QColor(0, 0, 128)}, {{70, 105}, white}};
    }
    {
        SwfWriter w = stageWriter();
        w.defineFont(1, boxFont(), 2);
        EditTextSpec e;
        e.bounds = {0, 4000, 0, 1000};
        e.fontId = 1;
        e.fontHeight = 400;
        e.useOutlines = true;
        e.html = true;
        e.textColor = swf::RGBA{0, 0, 0, 255};
        // Both letters use the same glyph, so only the colour from the font tag tells them apart.
        // The second box lies at 440 to 791 twips, about 22 to 39.5 px, which leaves the pixel at
        // 20 white between the two.
        e.initialText = QStringLiteral("A<font color=\"#FF0000\">A</font>");
        w.defineEditText(2, e);
        w.placeObject2({.depth = 1, .characterId = 2});
        w.showFrame();
        // Gutter 40 twips; glyphs 351 twips wide every 400 twips, 312 twips tall above the baseline.
        QTest::newRow("edit text with embedded outlines") << w.finish() << QSize(200, 150)
                                                          << Probes{{{10, 10}, Qt::black}, {{30, 10}, Qt::red},
                                                                    {{20, 10}, white}, {{10, 25}, white}};
    }
    for (bool autoSize : {false, true}) {
        SwfWriter w = stageWriter();
        w.defineFont(1, boxFont(), 2);
        EditTextSpec e;
        e.bounds = {0, 400, 0, 1000};  // room for one glyph
        e.fontId = 1;
        e.fontHeight = 400;
        e.useOutlines = true;
        e.autoSize = autoSize;
        e.textColor = swf::RGBA{0, 0, 0, 255};
        e.initialText = QStringLiteral("AAAA");
        w.defineEditText(2, e);
        w.placeObject2({.depth = 1, .characterId = 2});
        w.showFrame();
        // The fourth glyph lies at 1240..1591 twips: shown only when the field sizes itself.
        QTest::newRow(autoSize ? "edit text, auto size" : "edit text, clipped to its box")
            << w.finish() << QSize(200, 150)
            << Probes{{{10, 10}, Qt::black}, {{70, 10}, autoSize ? QColor(Qt::black) : white}};
    }

    // Filters and blend modes on a red square 50..100 px (in a 200 x 150 stage).
    QTest::newRow("blur filter") << filteredSquare({.filterList = blurFilter(10)}) << QSize(200, 150)
                                 << Probes{{{75, 75}, Qt::red}, {{50, 75}, QColor(255, 128, 128)}, {{40, 75}, white}};
    // With no blur and an angle of 0 the shadow is the square moved 10 px to the right, 60 to 110
    // px. It shows only as a strip right of the square, and nothing appears to the left or above.
    QTest::newRow("drop shadow") << filteredSquare({.filterList = shadowFilter({0, 0, 0, 255}, 0, 10, 1)})
                                 << QSize(200, 150)
                                 << Probes{{{75, 75}, Qt::red}, {{105, 75}, Qt::black}, {{45, 75}, white}, {{105, 45}, white}};
    // The same numbers with the inner bit set: the shadow is now the strip inside the left edge
    // that the moved square leaves uncovered, 50 to 60 px, and nothing is drawn outside the
    // square.
    QTest::newRow("inner shadow") << filteredSquare({.filterList = shadowFilter({0, 0, 0, 255}, 0, 10, 1, true)})
                                  << QSize(200, 150)
                                  << Probes{{{55, 75}, Qt::black}, {{80, 75}, Qt::red}, {{105, 75}, white}};
    // At pixel 48, just outside the edge, the 8 px blur sees the square with only about a third of
    // its width. The strength of 4 raises that past full and it is capped, so the probe reads
    // solid blue.
    QTest::newRow("glow") << filteredSquare({.filterList = shadowFilter({0, 0, 255, 255}, 8, 0, 4)}) << QSize(200, 150)
                          << Probes{{{75, 75}, Qt::red}, {{48, 75}, Qt::blue}, {{30, 75}, white}};
    // The first row takes its red from the blue input and the third its blue from the red input,
    // while green and alpha pass through.
    QTest::newRow("colour matrix swaps red and blue")
        << filteredSquare({.filterList = colorMatrixFilter({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0})})
        << QSize(200, 150) << Probes{{{75, 75}, Qt::blue}, {{40, 75}, white}};
    // Yellow times blue leaves no channel above 0, hence black in the overlap. Over the white
    // background the product is the square's own yellow.
    QTest::newRow("multiply") << filteredSquare({.blendMode = 3}, kBlue, kYellow) << QSize(200, 150)
                              << Probes{{{90, 90}, Qt::black}, {{60, 60}, Qt::yellow}, {{110, 110}, Qt::blue}};
    QTest::newRow("screen") << filteredSquare({.blendMode = 4}, kGreen) << QSize(200, 150)
                            << Probes{{{90, 90}, Qt::yellow}, {{60, 60}, white}, {{110, 110}, Qt::green}};  // red screens white away
    // White minus red leaves green and blue, which is cyan.
    QTest::newRow("subtract") << filteredSquare({.blendMode = 9}) << QSize(200, 150)
                              << Probes{{{75, 75}, Qt::cyan}, {{40, 75}, white}};
    // Only the area of the square matters, not its colour: the green below becomes magenta and the
    // white background black.
    QTest::newRow("invert") << filteredSquare({.blendMode = 10}, kGreen) << QSize(200, 150)
                            << Probes{{{90, 90}, Qt::magenta}, {{60, 60}, Qt::black}, {{110, 110}, Qt::green}};
    QTest::newRow("erase without a layer shows nothing") << filteredSquare({.blendMode = 12}) << QSize(200, 150)
                                                         << Probes{{{75, 75}, white}};
    // A 2-pixel vertical stroke, its clip scaled 5 times: it widens to 10 pixels
    // unless its DefineShape4 style keeps the width.
    for (const bool keepsWidth : {false, true}) {
        SwfWriter w = stageWriter();
        ShapeSpec s;
        swf::LineStyle l = lineStyle(40, kBlue);
        // Both axes are held together. The line runs at x = 400 times 5, or 100 px. Scaled, its 40
        // twips cover 95 to 105 px; kept, only 99 to 101, so the probe at 96 tells the two apart.
        l.noHScale = l.noVScale = keepsWidth;
        s.lines = {l};
        s.moveStyle(400, 40, 0, 0, 1).lineTo(400, 560);
        w.defineShape(1, s, 4);
        w.placeObject2({.depth = 1, .characterId = 1, .matrix = swf::Matrix{5, 0, 0, 5, 0, 0}});
        w.showFrame();
        QTest::newRow(keepsWidth ? "stroke keeps its width" : "stroke scales with its clip")
            << w.finish() << QSize(200, 150)
            << Probes{{{100, 75}, Qt::blue}, {{96, 75}, keepsWidth ? white : QColor(Qt::blue)}, {{110, 75}, white}};
    }
    // A 100-pixel square with a 10-pixel blue frame and a 9-slice grid on the
    // frame's inner edge, its clip stretched to 180 pixels across: the frame
    // stays 10 pixels wide on both sides (scaled whole it would be 18).
    for (const bool grid : {true, false}) {
        SwfWriter w = stageWriter();
        w.defineShape(1, ShapeSpec::rectangle({0, 2000, 0, 2000}, solidFill(kBlue)), 1);
        w.defineShape(2, ShapeSpec::rectangle({200, 1800, 200, 1800}, solidFill(kRed)), 1);
        TagStream inner;
        inner.placeObject2({.depth = 1, .characterId = 1});
        inner.placeObject2({.depth = 2, .characterId = 2});
        inner.showFrame();
        w.defineSprite(3, inner);
        if (grid) {
            // The tag names its clip by character id, 3 for the sprite just defined, followed by
            // the centre rectangle in the clip's own twips, before any scaling.
            BitWriter g;
            g.u16(3);
            writeRect(g, {200, 1800, 200, 1800});
            w.tag(swf::tag::DefineScalingGrid, g.take());
        }
        w.placeObject2({.depth = 1, .characterId = 3, .matrix = swf::Matrix{1.8, 0, 0, 1, 0, 0}});
        w.showFrame();
        // The probes at 15 and 165 px lie between the two widths. With a 10 px frame they are
        // already in the red centre, which spans 10 to 170 px; with an 18 px frame the centre
        // spans only 18 to 162 px and they are blue.
        const QColor edge = grid ? QColor(Qt::red) : QColor(Qt::blue);
        QTest::newRow(grid ? "9-slice grid keeps the frame" : "without a grid the frame stretches")
            << w.finish() << QSize(200, 150)
            << Probes{{{5, 50}, Qt::blue}, {{15, 50}, edge}, {{165, 50}, edge}, {{175, 50}, Qt::blue}, {{90, 50}, Qt::red}};
    }
    // Erase and alpha cut into the layer of their parent clip (blend mode layer):
    // the red square 50..100 px loses the part a second square covers there.
    for (const uint8_t mode : {uint8_t(12), uint8_t(11)}) {
        SwfWriter w = stageWriter();
        w.defineShape(1, ShapeSpec::rectangle({1000, 2000, 1000, 2000}, solidFill(kRed)), 1);
        w.defineShape(2, ShapeSpec::rectangle({1500, 2500, 1500, 2500}, solidFill(kBlue)), 1);
        TagStream inner;
        inner.placeObject2({.depth = 1, .characterId = 1});
        inner.placeObject3({.depth = 2, .characterId = 2, .blendMode = mode});
        inner.showFrame();
        w.defineSprite(3, inner);
        w.placeObject3({.depth = 1, .characterId = 3, .blendMode = uint8_t(2)});
        w.showFrame();
        const bool erase = mode == 12;
        QTest::newRow(erase ? "erase inside a layer" : "alpha inside a layer")
            << w.finish() << QSize(200, 150)
            << Probes{{{60, 60}, erase ? QColor(Qt::red) : white}, {{90, 90}, erase ? white : QColor(Qt::red)},
                      {{110, 110}, white}};
    }
    // The background colour fills the placed object's own bounds. The red square covers them
    // completely, so green must show neither through it nor beside it.
    QTest::newRow("opaque background") << filteredSquare({.backgroundColor = kGreen}) << QSize(200, 150)
                                       << Probes{{{75, 75}, Qt::red}, {{40, 75}, white}};
}

// Checks the size before the probes, since a probe outside the picture has no colour to read. The
// tolerance of 40 allows for edge smoothing and rounding but still separates the mixed colours in
// the table.
void TstSwfRender::features()
{
    QFETCH(QByteArray, swf);
    QFETCH(QSize, size);
    QFETCH(Probes, probes);
    const QImage img = renderMovie(swf, size);
    QVERIFY(!img.isNull());
    QCOMPARE(img.size(), size);
    for (const Probe &p : probes) {
        const QColor got = img.pixelColor(p.at);
        QVERIFY2(near(got, p.expected, 40),
                 qPrintable(QStringLiteral("at %1,%2: got %3 (alpha %4), expected %5 (alpha %6)")
                                .arg(p.at.x()).arg(p.at.y()).arg(got.name()).arg(got.alpha())
                                .arg(p.expected.name()).arg(p.expected.alpha())));
    }
}

// A page of 1-pixel rules on whole pixel coordinates, hairlines and 20-twip
// strokes, across and down: each must be one crisp row or column of full colour
// beside untouched white, compared with the picture drawn pixel by pixel.
void TstSwfRender::thinRulesAreCrisp()
{
    SwfWriter w = stageWriter();
    ShapeSpec s;
    // Style 1 is a 20-twip line, one pixel, and style 2 has width 0, a hairline. Both are expected
    // to look the same here.
    s.lines = {lineStyle(20, {0, 0, 0, 255}), lineStyle(0, {0, 0, 0, 255})};
    QImage expected(200, 150, QImage::Format_ARGB32);
    expected.fill(Qt::white);
    for (int k = 0; k < 8; ++k) {
        // Lines across take rows 10 to 66, and those down start at row 80, so the two groups never
        // cross. For k = 3 the rule is row 34, the column is 50, and the style is 2, since the
        // styles alternate.
        const int y = 10 + 8 * k, x = 20 + 10 * k;
        const int style = 1 + k % 2;
        s.moveStyle(20 * 10, 20 * y, 0, 0, style).lineTo(20 * 190, 20 * y);  // across: row y
        s.moveStyle(20 * x, 20 * 80, 0, 0, style).lineTo(20 * x, 20 * 140);  // down: column x
        // A pixel-wide stroke centred on coordinate 34 would cover 33.5 to 34.5 and shade two rows
        // by half. The expected picture has it entirely in row 34, so the renderer must put the
        // line on one whole row, and on that one.
        for (int i = 10; i < 190; ++i) expected.setPixel(i, y, qRgb(0, 0, 0));
        for (int j = 80; j < 140; ++j) expected.setPixel(x, j, qRgb(0, 0, 0));
    }
    w.defineShape(1, s, 1);
    w.placeObject2({.depth = 1, .characterId = 1});
    w.showFrame();
    const QImage img = renderMovie(w.finish());
    QVERIFY(!img.isNull());
    int far = 0;
    QString first;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            // Round caps may reach half a pixel past an end; the rules' ends are not judged.
            if (x <= 10 || x >= 189 || (y >= 79 && y <= 80) || (y >= 139 && y <= 140)) continue;
            const QRgb a = img.pixel(x, y), b = expected.pixel(x, y);
            // A line smeared over two rows gives greys near 128, far from both black and white, so
            // a limit of 64 catches it while it lets small rounding differences pass.
            if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 64) {
                // Only the first difference is kept for the message; the count goes on, which
                // shows whether one pixel or a whole rule is off.
                if (first.isEmpty()) first = QStringLiteral("%1,%2: got %3").arg(x).arg(y).arg(qRed(a));
                ++far;
            }
        }
    QVERIFY2(far == 0, qPrintable(QStringLiteral("%1 pixels differ, first at %2").arg(far).arg(first)));
}

// Filters from a file ask for anything: huge blurs, many passes, distances far
// off the stage, stacked lists. They draw in bounded time and leave the rest of
// the picture as it was.
void TstSwfRender::hostileFiltersAreBounded()
{
    BitWriter list;
    list.u8(40);
    for (int i = 0; i < 40; ++i) {
        list.u8(swf::Filter::DropShadow);
        list.rgba({0, 0, 0, 255});
        list.u32(fixed16(30000)); list.u32(fixed16(-5));  // blur beyond any use, and negative
        list.u32(fixed16(1e4)); list.u32(fixed16(30000));  // angle, distance
        // This is the largest positive 8.8 value, just under 128.
        list.u16(0x7FFF);
        list.u8(0x20 | 31);  // 31 passes
    }
    const QImage img = renderMovie(filteredSquare({.filterList = list.take()}));
    QVERIFY(!img.isNull());
    // The point lies well away from the square, so it shows that the filters did not spill over
    // the rest of the stage.
    QCOMPARE(img.pixelColor(150, 20), QColor(Qt::white));
    // A displacement map from a script asks for anything too: offsets and scales
    // past any picture, channels that do not exist, a mode beyond the four.
    QImage layer(40, 30, QImage::Format_ARGB32_Premultiplied);
    layer.fill(qRgba(255, 0, 0, 255));
    swf::Filter map;
    map.type = swf::Filter::DisplacementMap;
    map.map = QImage(3, 2, QImage::Format_ARGB32_Premultiplied);
    map.map.fill(qRgba(255, 0, 255, 255));
    // The list holds finite values far too large for a pixel index, a NaN, for which ordinary
    // comparisons are false, and a scale that is merely large. Converting the first three to an
    // integer without a check would be undefined.
    const double wild[] = {1e300, -1e300, std::nan(""), 65536};
    for (const double scale : wild) {
        map.scaleX = scale, map.scaleY = -scale;
        for (const int point : {INT32_MIN, -2, 0, INT32_MAX}) {
            map.mapPointX = map.mapPointY = point;
            for (const uint8_t mode : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(3), uint8_t(200)}) {
                map.mode = mode;
                map.componentX = 1, map.componentY = 77;
                // A new copy is taken for each combination so that they do not affect one another.
                // The second call then works on the output of the first, with ordinary arguments.
                // What is required is that both return and the picture keeps its size; its colours
                // are not checked.
                QImage img = layer.copy();
                render::applyFilter(img, map, 3.5, {-1e9, 1e9});
                render::applyFilter(img, map, 1, {});
                QCOMPARE(img.size(), layer.size());
            }
        }
    }
    // Truncated and unknown filter records decode as far as they are whole.
    QCOMPARE(swf::decodeFilters(QByteArray("\x02\x01\0\0", 4)).size(), size_t(0));
    // The explicit length is needed because the data contains zero bytes, at which a plain C
    // string would end. The list announces two filters but only one can be decoded, and that one
    // is kept.
    QCOMPARE(swf::decodeFilters(QByteArray("\x02\x01\0\0\x04\0\0\0\x04\0\x08\x09", 12)).size(), size_t(1));
    QCOMPARE(swf::decodeFilters(QByteArray("\x01\x05\xff\xff", 4)).size(), size_t(0));
}

void TstSwfRender::repeatedFramesUseCaches()
{
    // Rendering the same tree twice gives the same picture (the second from the caches), and a
    // colour-transformed bitmap does not alter the untransformed one.
    SwfWriter w = stageWriter();
    w.defineBitsLossless(5, twoByTwo(), 5, true);
    w.defineShape(1, ShapeSpec::rectangle({0, 800, 0, 800},
                                          bitmapFill(5, {400, 0, 0, 400, 0, 0}, swf::FillType::NonSmoothedClippedBitmap)), 3);
    // All colour factors are 0 and the offsets 255, so this copy of the bitmap is pure white. It
    // is drawn before the plain copy, so a cache that mixed up the two would make the second one
    // white as well.
    w.placeObject2({.depth = 1, .characterId = 1, .cxform = swf::ColorTransform{0, 0, 0, 1, 255, 255, 255, 0}});
    w.placeObject2({.depth = 2, .characterId = 1, .matrix = swf::Matrix{1, 0, 0, 1, 2000, 0}});
    w.showFrame();
    const swf::ParseResult r = swf::parseSwf(w.finish());
    QVERIFY(r.ok);
    render::Renderer renderer(r.movie);
    const render::RenderNode tree = frameTree(*r.movie);
    const QImage a = renderer.renderToImage(tree, {200, 150});
    const QImage b = renderer.renderToImage(tree, {200, 150});
    // The pictures are compared exactly, without tolerance, because both come from the same
    // renderer and the same tree.
    QCOMPARE(a, b);
    QVERIFY(near(a.pixelColor(10, 10), Qt::white, 10));
    QVERIFY(near(a.pixelColor(110, 10), Qt::red, 10));
    // After clearing, everything has to be built anew from the movie, which shows that the caches
    // only save time and hold nothing that cannot be made again.
    renderer.clearCaches();
    QCOMPARE(renderer.renderToImage(tree, {200, 150}), a);
}

// Strokes are drawn from outlines kept in device pixels while their shape stays in
// place; a shape that moves, turns or is drawn twice at different places in one
// frame is stroked where it is each time, as a renderer without caches draws it.
void TstSwfRender::movedStrokeIsDrawnWhereItIsNow()
{
    SwfWriter w = stageWriter();
    ShapeSpec s;
    s.fills = {solidFill(kYellow)};
    s.lines = {lineStyle(80, kBlue)};
    // The rectangle is centred on its own origin, so each placement gives its centre: 50,50 and
    // 150,100 px. It reaches 30 px to each side, and the 4 px stroke lies over that edge, which is
    // where the two blue probes look.
    s.rect({-600, 600, -400, 400}, 1, 1);
    w.defineShape(1, s, 1);
    w.placeObject2({.depth = 1, .characterId = 1, .matrix = swf::Matrix{1, 0, 0, 1, 1000, 1000}});
    w.placeObject2({.depth = 2, .characterId = 1, .matrix = swf::Matrix{1, 0, 0, 1, 3000, 2000}});
    w.showFrame();
    const swf::ParseResult r = swf::parseSwf(w.finish());
    QVERIFY(r.ok);
    render::Renderer renderer(r.movie);
    render::RenderNode tree = frameTree(*r.movie);
    // The nodes are changed by index below, so their number is settled first.
    QCOMPARE(tree.children.size(), size_t(2));
    const QImage still = renderer.renderToImage(tree, {200, 150});
    QCOMPARE(still.pixelColor(50 - 30, 50), QColor(Qt::blue));  // the left edge of the first
    QCOMPARE(still.pixelColor(150 - 30, 100), QColor(Qt::blue));  // and of the second
    // The first copy is turned by half a radian and moved to 110,70 px; the second is enlarged 1.5
    // times at 130,90 px. That changes the direction as well as the size of outlines already kept.
    const double c = std::cos(0.5), sn = std::sin(0.5);
    tree.children[0].matrix = swf::Matrix{c, sn, -sn, c, 2200, 1400};
    tree.children[1].matrix = swf::Matrix{1.5, 0, 0, 1.5, 2600, 1800};
    const QImage moved = renderer.renderToImage(tree, {200, 150});
    // This renderer has drawn nothing yet, so it cannot reuse an outline from the earlier
    // positions. An exact match means the used renderer did not either.
    render::Renderer fresh(r.movie);
    QCOMPARE(moved, fresh.renderToImage(tree, {200, 150}));
    QCOMPARE(moved.pixelColor(50 - 30, 50), QColor(Qt::white));
    // Back at the first positions the first picture must return unchanged, so outlines from the
    // moved frame must not be used for the old places.
    tree = frameTree(*r.movie);
    QCOMPARE(renderer.renderToImage(tree, {200, 150}), still);
}

void TstSwfRender::honoursPainterTransform()
{
    // A widget may paint the movie into part of itself through a transformed painter.
    SwfWriter w = stageWriter();
    w.defineShape(1, ShapeSpec::rectangle({0, 2000, 0, 3000}, solidFill(kRed)), 1);
    w.placeObject2({.depth = 1, .characterId = 1});
    w.showFrame();
    const swf::ParseResult r = swf::parseSwf(w.finish());
    QVERIFY(r.ok);
    render::Renderer renderer(r.movie);
    QImage img(200, 150, QImage::Format_ARGB32_Premultiplied);
    // The picture starts fully transparent, so an alpha of 0 later on proves that a pixel was not
    // painted, not even with the white background.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(50, 0);
    // The movie is drawn at half size into 100 by 75 px, and the painter's shift moves that to 50
    // to 150 px across. Its red left half lands at 50 to 100 px and its white half at 100 to 150;
    // the three transparent probes lie left of, below and right of the area.
    renderer.render(p, frameTree(*r.movie), QRect(0, 0, 100, 75));
    QCOMPARE(p.transform(), QTransform::fromTranslate(50, 0));  // state restored
    p.end();
    QCOMPARE(img.pixelColor(25, 30).alpha(), 0);  // outside the viewport: untouched
    QVERIFY(near(img.pixelColor(75, 30), Qt::red, 10));
    QVERIFY(near(img.pixelColor(125, 30), Qt::white, 10));
    QCOMPARE(img.pixelColor(75, 100).alpha(), 0);
    QCOMPARE(img.pixelColor(175, 30).alpha(), 0);
}

void TstSwfRender::deepTreeIsCut()
{
    // A tree nested thousands of levels deep (a sprite placing itself) draws its first levels
    // and stops, instead of running out of stack.
    SwfWriter w = stageWriter();
    w.defineShape(1, ShapeSpec::rectangle({0, 2000, 0, 3000}, solidFill(kRed)), 1);
    // The movie places nothing. It serves only to define shape 1, which the nodes built by hand
    // below refer to by id.
    w.showFrame();
    const swf::ParseResult r = swf::parseSwf(w.finish());
    QVERIFY(r.ok);
    render::RenderNode root;
    render::RenderNode *level = &root;
    // Each level gets its single child before the pointer moves down to it, and no list grows
    // after the pointer has passed, so the pointer stays valid.
    for (int i = 0; i < 5000; ++i) {
        level->children.emplace_back();
        level = &level->children.back();
    }
    level->kind = render::RenderNode::Shape;
    level->characterId = 1;
    render::RenderNode shallow;
    shallow.kind = render::RenderNode::Shape;
    shallow.characterId = 1;
    // The shallow copy is moved to the right half, apart from the deep one. Red at 150,75 shows
    // that drawing went on with the next child after the deep branch was cut, and white at 50,75
    // that the shape 5000 levels down was not reached.
    shallow.matrix.tx = 2000;
    shallow.depth = 2;
    root.children.push_back(shallow);
    render::Renderer renderer(r.movie);
    const QImage img = renderer.renderToImage(root, {200, 150});
    QVERIFY(near(img.pixelColor(150, 75), Qt::red, 10));
    QVERIFY(near(img.pixelColor(50, 75), Qt::white, 10));
    // Computing the outline also has to go through the nested nodes, so it must stop in the same
    // tree too, yet still count the shallow shape.
    QVERIFY(renderer.outline(root).boundingRect().width() > 0);
}

void TstSwfRender::deviceFontText()
{
    // A device-font field bound to a variable: what the core hands over as text is drawn, in the
    // field's colour, inside the field's box only.
    SwfWriter w = stageWriter();
    FontSpec device;
    device.name = QStringLiteral("_sans");
    // The font has a name but no glyphs and no layout, so the text can only be drawn with a font
    // of the system.
    device.glyphs.clear();
    device.hasLayout = false;
    w.defineFont(1, device, 2);
    EditTextSpec e;
    e.bounds = {200, 3800, 200, 1200};
    e.fontId = 1;
    e.fontHeight = 600;
    e.textColor = swf::RGBA{0, 0, 255, 255};
    e.variableName = QStringLiteral("title_text");
    w.defineEditText(2, e);
    w.placeObject2({.depth = 1, .characterId = 2});
    w.showFrame();
    const swf::ParseResult r = swf::parseSwf(w.finish());
    QVERIFY(r.ok);
    render::Renderer renderer(r.movie);
    render::RenderNode tree = frameTree(*r.movie);
    QCOMPARE(tree.children.size(), size_t(1));
    // Until the node is given text, the field bound to a variable must draw nothing. The loop
    // below checks this at each pixel against exact white.
    const QImage empty = renderer.renderToImage(tree, {200, 150}).convertToFormat(QImage::Format_ARGB32);
    // The text is set on the tree node, not in the movie. Wide capitals are used because they
    // leave enough coloured pixels whatever font the system supplies.
    tree.children[0].text = QStringLiteral("WWWW MMMM");
    const QImage img = renderer.renderToImage(tree, {200, 150}).convertToFormat(QImage::Format_ARGB32);
    int inside = 0, outside = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const QColor c = img.pixelColor(x, y);
            // On white, a smoothed blue pixel has less than half of its red left only when the
            // letter covers more than half of it, so faint edges do not count.
            const bool bluish = c.blue() > 128 && c.red() < 128;
            // The bounds of 200 to 3800 and 200 to 1200 twips are 10 to 190 and 10 to 60 px.
            const bool inBox = x >= 10 && x < 190 && y >= 10 && y < 60;
            (inBox ? inside : outside) += bluish;
            QCOMPARE(empty.pixelColor(x, y), QColor(Qt::white));
        }
    // The limit is low because letter shapes differ between system fonts; the test asks that text
    // is visibly there, not how it looks.
    QVERIFY2(inside > 150, qPrintable(QString::number(inside)));
    QCOMPARE(outside, 0);
}

void TstSwfRender::htmlSubset_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("expected");  // per paragraph: align|span;span — span = text[/flags]
    // Sizes are in twips: size 20 becomes 400, and text without a size has 240. The space between
    // the two tags is a span of its own because it has the base format. Alignment appears as a
    // number, 2 for centre, and the next paragraph falls back to 0, left.
    QTest::newRow("paragraphs and fonts")
        << "<p align=\"center\"><font face=\"_serif\" size=\"20\" color=\"#00FF00\">Hi</font> <b>there</b></p><p>two</p>"
        << QStringList{"2|Hi/_serif,400,00ff00; /_sans,240,000000;there/_sans,240,000000,b", "0|two/_sans,240,000000"};
    // Tags match whatever their case, a self-closing slash is accepted, and a bare carriage return
    // breaks the line as well.
    QTest::newRow("line breaks") << "a<br>b<BR/>c\rd"
                                 << QStringList{"0|a/_sans,240,000000", "0|b/_sans,240,000000", "0|c/_sans,240,000000",
                                                "0|d/_sans,240,000000"};
    // Decoded entities are text and are not read as tags again, so an escaped tag stays visible.
    // An angle bracket that begins no tag is kept as it stands.
    QTest::newRow("entities and stray angle") << "&lt;b&gt; &amp; &#65;&#x42; 1 < 2"
                                              << QStringList{"0|<b> & AB 1 < 2/_sans,240,000000"};
    // A signed size is added to the current one: 240 plus 2 times 20 is 280. The second span shows
    // that the change ends with its tag.
    QTest::newRow("relative size, italic, underline, link")
        << "<font size=\"+2\"><i>x</i></font><u><a href=\"asfunction:f\">y</a></u>"
        << QStringList{"0|x/_sans,280,000000,i;y/_sans,240,000000,u,asfunction:f"};
    // Closing the bold tag also ends the italic one opened inside it, so c is plain. The closing
    // italic tag that follows finds nothing to close, and c and d share one format and therefore
    // one span.
    QTest::newRow("mismatched closing tags") << "<b>a<i>b</b>c</i>d"
                                             << QStringList{"0|a/_sans,240,000000,b;b/_sans,240,000000,b,i;cd/_sans,240,000000"};
    // Attribute values may be in single quotes. A list item starts a paragraph of its own, left
    // aligned again, and no bullet is added to its text.
    QTest::newRow("right aligned list") << "<p align='right'>r</p><li>item</li>"
                                        << QStringList{"1|r/_sans,240,000000", "0|item/_sans,240,000000"};
}

// Writes each parsed paragraph in the compact form used by the table. Flags and link are added
// only when set, so an unexpected one changes the string. Comparing whole lists also catches
// paragraphs that are missing or too many.
void TstSwfRender::htmlSubset()
{
    QFETCH(QString, html);
    QFETCH(QStringList, expected);
    render::TextFormat base;
    // Only the face is given; the size of 240 and the black in the expected strings are the
    // defaults of the format itself.
    base.face = QStringLiteral("_sans");
    const auto paras = render::parseFieldText(html, true, base, swf::TextAlign::Left);
    QStringList got;
    for (const render::TextParagraph &p : paras) {
        QStringList spans;
        for (const render::TextSpan &s : p.spans) {
            QString d = QStringLiteral("%1/%2,%3,%4").arg(s.text, s.format.face).arg(s.format.size)
                            .arg(QString::asprintf("%02x%02x%02x", s.format.color.r, s.format.color.g, s.format.color.b));
            if (s.format.bold) d += QStringLiteral(",b");
            if (s.format.italic) d += QStringLiteral(",i");
            if (s.format.underline) d += QStringLiteral(",u");
            if (!s.format.url.isEmpty()) d += u',' + s.format.url;
            spans << d;
        }
        got << QStringLiteral("%1|%2").arg(int(p.align)).arg(spans.join(u';'));
    }
    QCOMPARE(got, expected);
}

// Creates the application object, which Qt needs before fonts can be used, and runs the tests. The
// moc output has to be included after it because the class with Q_OBJECT is declared in a source
// file, not a header.
QTEST_MAIN(TstSwfRender)
#include "tst_swfRender.moc"
