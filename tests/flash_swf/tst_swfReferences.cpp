// The renderer's newer features against pictures drawn without any of the
// player's code (refpics/RefPics.java made them from the same descriptions):
// bitmap filters, blend modes, 9-slice scaling, opaque backgrounds, text-field
// boxes and the drawing API. Each scene here is written as a movie the way that
// program describes it; a picture passes when under 2% of its pixels differ by
// more than a quarter of the range in a channel, as two independent
// rasterisers of the same shapes do at antialiased edges.

#include "flash_common/frameTree.h"
#include "flash_common/imageCompare.h"
#include "flash_core/testMovie.h"

#include "flash/render/renderTree.h"

#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <cmath>

using namespace vedaris::flash;
using namespace vedaris::flash::test;

namespace {

// Converts pixels to twips, 20 to a pixel, rounding halves away from zero: the cast truncates, so
// 0.5 is added with the sign of the input. 7.53 gives 150.6, then 151; -7.53 gives -151. Plain
// addition of 0.5 would pull negative values one twip towards zero.
constexpr int32_t tw(double px) { return int32_t(px * 20 + (px >= 0 ? 0.5 : -0.5)); }
constexpr double deg(double d) { return d * M_PI / 180; }
// Unpacks 0xRRGGBB. The casts to uint8_t keep the low byte of each shift, so bits above the red
// byte are dropped and alpha has to come in separately.
swf::RGBA rgb(uint32_t v, uint8_t a = 255) { return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), a}; }

// VEDARIS_TESTDATA_DIR has to expand to a string literal, because it is joined to the path beside
// it at compile time.
QString refPath(const QString &name) { return QStringLiteral(VEDARIS_TESTDATA_DIR "/swf/refpics/") + name; }

// Compares a rendered picture with its reference: under `bound` of the pixels may
// differ by more than `tolerance` in a channel. Keeps ours beside the test when it fails.
void compare(const QImage &ours, const QString &reference, int tolerance = 64, double bound = 0.02)
{
    // The QTest macros return from this function, not from the test that called it, so a caller
    // with more to do carries on after a failed comparison.
    const QImage ref(refPath(reference));
    QVERIFY2(!ref.isNull(), qPrintable(reference));
    // Comes before the pixel count because the two pictures are compared pixel for pixel. It also
    // catches the null image of a movie that did not parse, whose size can't match that of a
    // loaded reference.
    QCOMPARE(ours.size(), ref.size());
    const double share = differingShare(ours, ref, tolerance);
    qInfo("%s: %.2f%% of pixels differ by more than %d in a channel", qPrintable(reference), share * 100, tolerance);
    // Has to come before the QVERIFY2 below, which returns on failure. The condition is the exact
    // opposite of that check, so a picture is written just when the test fails; it lands in the
    // working directory.
    if (share >= bound) ours.save(QStringLiteral("ours-") + reference);
    QVERIFY2(share < bound, qPrintable(QStringLiteral("%1: %2%").arg(reference).arg(share * 100)));
}

// Draws a movie straight from its parsed data, without a player, so nothing a script would create
// or set appears. For scenes wholly described by tags. A movie that doesn't parse gives a null
// image, which compare() turns into a failure at its size check.
QImage renderFile(const QByteArray &bytes, QSize size)
{
    const swf::ParseResult r = swf::parseSwf(bytes);
    if (!r.ok) return {};
    render::Renderer renderer(r.movie);
    return renderer.renderToImage(frameTree(*r.movie), size);
}

// Draws the tree a player holds after loading the movie. Scenes whose clips, fields, drawings or
// filters are made by a frame script need this way; the `played` column of the data tables picks
// it.
QImage renderPlayed(const QByteArray &bytes, QSize size)
{
    TestPlayer p(bytes);
    render::Renderer renderer(p.movie);
    return renderer.renderToImage(p->renderTree(), size);
}

// A circle as eight quadratic curves (anchors every 45 degrees).
void circle(ShapeSpec &s, double cx, double cy, double r, uint32_t fill)
{
    // The tangents at two anchors 45 degrees apart meet at this distance from the centre, which is
    // where a quadratic curve needs its control point to leave and arrive along the circle. For r
    // = 25 it is 25 / cos(22.5°) = 27.06.
    const double k = r / std::cos(M_PI / 8);
    // The path starts at angle 0 and, with y pointing down, runs clockwise on the screen. The fill
    // goes into the second of the two fill slots, the one that lies inside a clockwise outline;
    // the last 0 means no line.
    s.moveStyle(tw(cx + r), tw(cy), 0, fill, 0);
    for (int i = 1; i <= 8; ++i) {
        const double a = i * M_PI / 4, m = a - M_PI / 8;
        // For the circle at 105, 60 with r = 25 the first curve has its control point at 130,
        // 70.36 and ends at 122.68, 77.68. The eighth ends at 360 degrees, which rounds to the
        // twips of the start and closes the outline.
        s.curveTo(tw(cx + k * std::cos(m)), tw(cy + k * std::sin(m)), tw(cx + r * std::cos(a)), tw(cy + r * std::sin(a)));
    }
}

// ------------------------------------------------------------------ filters

// An orange rectangle 30..75 x 30..90 and a blue circle of radius 25 at 105, 60.
ShapeSpec filterObject()
{
    // Fill numbers count from 1, with 0 for none, so the rectangle's 1 is the first entry of
    // `fills` and the circle's 2 the second. Rectangles are given as left, right, top, bottom.
    ShapeSpec s;
    s.fills = {solidFill(rgb(0xF07814)), solidFill(rgb(0x1E3CC8))};
    s.rect({tw(30), tw(75), tw(30), tw(90)}, 1);
    circle(s, 105, 60, 25, 2);
    return s;
}

// Ten vertical stripes 10 pixels wide over 100 x 60 pixels from x0, y0.
ShapeSpec stripesObject(int x0 = 30, int y0 = 30)
{
    // At the default 30, 30 the stripes leave a 30-pixel margin on each side of a 160 x 120 stage,
    // room for a filter to spread. The displacement scene passes 0, 0 instead, since there the
    // clip carries the offset.
    const uint32_t colours[] = {0xE02020, 0xF0D020, 0x20A040, 0x20C0C0, 0x2040E0, 0x8020C0, 0xFFFFFF, 0x000000, 0x808080, 0xF08040};
    ShapeSpec s;
    for (int i = 0; i < 10; ++i) {
        s.fills.push_back(solidFill(rgb(colours[i])));
        s.rect({tw(x0 + 10 * i), tw(x0 + 10 + 10 * i), tw(y0), tw(y0 + 60)}, uint32_t(i + 1));
    }
    return s;
}

// Fills in the fields that shadows, glows and bevels share. Highlight, gradient, `onTop` and
// `hideObject` stay at their defaults, so a caller that needs them sets them on the result. The
// angle is given in degrees and stored in radians; one blur value serves both axes.
swf::Filter shadowLike(swf::Filter::Type type, swf::RGBA colour, double blur, double angleDeg, double distance,
                       double strength, int passes, bool inner = false, bool knockout = false)
{
    swf::Filter f;
    f.type = type;
    f.color = colour;
    f.blurX = f.blurY = blur;
    f.angle = deg(angleDeg);
    f.distance = distance;
    f.strength = strength;
    f.passes = passes;
    f.inner = inner;
    f.knockout = knockout;
    return f;
}

// Puts the object on the stage once with one filter attached to its placement. The filter is
// written to bytes here, so a caller may change its Filter object afterwards and use it for the
// next movie.
QByteArray filteredMovie(const ShapeSpec &object, const swf::Filter &filter)
{
    SwfWriter w(8, {0, tw(160), 0, tw(120)}, 12);
    w.setBackgroundColor({255, 255, 255});
    w.defineShape(1, object, 3);
    w.placeObject3({.depth = 1, .characterId = 1, .filterList = filterList({filter})});
    w.showFrame();
    return w.finish();
}

// A clip "mc" at 30, 30 holding the stripes from its own 0, 0, given by a frame
// script a DisplacementMapFilter: a 100 x 60 map, grey (still) but for a few
// rectangles, red for across, green for down, scale 64 both ways.
QByteArray displacementMovie(int pointX, int pointY, const QString &mode, uint32_t colour, double alpha)
{
    SwfWriter w(8, {0, tw(160), 0, tw(120)}, 12);
    w.setBackgroundColor({255, 255, 255});
    w.defineShape(1, stripesObject(0, 0), 3);
    // The shape is wrapped in a sprite because a script can only address a named clip; the name
    // given at the placement below is what the script looks up to set `filters`.
    TagStream inner;
    inner.placeObject2({.depth = 1, .characterId = 1});
    inner.showFrame();
    w.defineSprite(2, inner);
    w.placeObject2({.depth = 1, .characterId = 2, .matrix = swf::Matrix{1, 0, 0, 1, tw(30), tw(30)}, .name = QStringLiteral("mc")});
    // Writes the actions for `new flash.package.cls(args)` and leaves the object on the stack.
    // Arguments are pushed last first so that the first one ends on top, under their count. With
    // "geom", "Point" and {"10", "5"} it begins "push 5, 10, 2, 'flash'". Strings among the
    // arguments must bring their own quotes.
    auto make = [](const QString &package, const QString &cls, const QStringList &args) {
        QStringList reversed(args.rbegin(), args.rend());
        return QStringLiteral("push %1, %2, 'flash'; getvariable; push '%3'; getmember; push '%4'; newmethod\n")
            .arg(reversed.join(QStringLiteral(", "))).arg(args.size()).arg(package, cls);
    };
    // Register 1 holds the map.
    QString s = make("display", "BitmapData", {"100", "60", "false", QString::number(0x808080)}) + "store 1; pop\n";
    // Each row is x, y, width, height and colour. A channel moves the read position by (value -
    // 128) * 64 / 256 pixels: red 0xA8 is 168 and reads 10 pixels to the right, 0x58 10 to the
    // left, green 0xD0 20 further down, and red 0x28 22 to the left. Blue stays at 0x80 and isn't
    // used.
    const int rects[][5] = {{20, 0, 20, 60, 0xA88080}, {40, 0, 20, 60, 0x588080}, {60, 0, 20, 30, 0xD05880},
                            {0, 40, 20, 20, 0x80D080}, {80, 10, 20, 20, 0x28D080}};
    // The colour is pushed before the Rectangle is built on top of it, because it is fillRect's
    // second argument. The closing pop drops the call's result, so the stack is empty again for
    // the next rectangle.
    for (const auto &r : rects) {
        s += QStringLiteral("push %1\n").arg(r[4]) +
             make("geom", "Rectangle", {QString::number(r[0]), QString::number(r[1]), QString::number(r[2]), QString::number(r[3])}) +
             "push 2, r:1, 'fillRect'; callmethod; pop\n";
    }
    // The point places the map on the clip. Register 2 holds it only until the filter below has
    // been built.
    s += make("geom", "Point", {QString::number(pointX), QString::number(pointY)}) + "store 2; pop\n";
    // The 1 and 2 after the point choose red for x and green for y. The finished filter is left on
    // the stack on purpose: the next line picks it up from there.
    s += make("filters", "DisplacementMapFilter",
              {"r:1", "r:2", "1", "2", "64", "64", QStringLiteral("'%1'").arg(mode), QString::number(colour), QString::number(alpha)});
    // Wraps the filter still on the stack in an array of one, since `filters` takes an array.
    // Register 2 is overwritten with that array, which is fine now that the point has been used.
    s += "push 1; initarray; store 2; pop\npush 'mc'; getvariable; push 'filters', r:2; setmember\n";
    w.doAction(actions(s));
    w.showFrame();
    return w.finish();
}

// ------------------------------------------------------------------ blend modes

// Five backdrop bars 20 pixels wide over 100 x 60; three source bands from x 10
// to 90: 10..25 and 25..40 opaque, 40..52 at alpha 128. `masked`: the bands
// under a mask that shows x < 50 only.
QByteArray blendMovie(uint8_t mode, bool masked = false)
{
    SwfWriter w(8, {0, tw(100), 0, tw(60)}, 12);
    w.setBackgroundColor({255, 255, 255});
    ShapeSpec bars, bands;
    const uint32_t barColours[] = {0xE62828, 0x28B43C, 0x3250DC, 0x808080, 0xFAE6C8};
    for (int i = 0; i < 5; ++i) {
        bars.fills.push_back(solidFill(rgb(barColours[i])));
        bars.rect({tw(20 * i), tw(20 * i + 20), 0, tw(60)}, uint32_t(i + 1));
    }
    // The bands run from x 10 to 90, so each crosses all five bars: fifteen pairs of source and
    // backdrop in one picture, with bare bars left and right to show that nothing spills out.
    const uint32_t bandColours[] = {0xFFC800, 0x0078FF, 0xC800C8};
    const uint8_t bandAlpha[] = {255, 255, 128};
    // Four edges for three bands: band i lies between entries i and i + 1, hence the loop to 3
    // below.
    const int bandY[] = {10, 25, 40, 52};
    for (int i = 0; i < 3; ++i) {
        bands.fills.push_back(solidFill(rgb(bandColours[i], bandAlpha[i])));
        bands.rect({tw(10), tw(90), tw(bandY[i]), tw(bandY[i + 1])}, uint32_t(i + 1));
    }
    w.defineShape(1, bars, 3);
    w.defineShape(2, bands, 3);
    // `masked` has no effect in this branch; the masked rows use modes 9 and 10, which take the
    // other one.
    if (mode == 11 || mode == 12) {
        // Alpha and erase act on the layer of the clip they are in.
        TagStream inner;
        inner.placeObject2({.depth = 1, .characterId = 1});
        inner.placeObject3({.depth = 2, .characterId = 2, .blendMode = mode});
        inner.showFrame();
        w.defineSprite(3, inner);
        // Mode 2 is layer. The bars are inside the clip too, so alpha and erase have something in
        // the layer to cut through to the white stage.
        w.placeObject3({.depth = 1, .characterId = 3, .blendMode = uint8_t(2)});
    } else {
        w.placeObject2({.depth = 1, .characterId = 1});
        if (masked) {
            // A clipDepth of 3 on the placement at depth 2 masks what lies above it up to depth 3.
            // That covers the bands and leaves the bars at depth 1 whole, which is why the bands
            // sit at 3 even in the unmasked movie.
            w.defineShape(4, ShapeSpec::rectangle({0, tw(50), 0, tw(60)}, solidFill(rgb(0))), 3);
            w.placeObject2({.depth = 2, .characterId = 4, .clipDepth = uint16_t(3)});
        }
        w.placeObject3({.depth = 3, .characterId = 2, .blendMode = mode});
    }
    w.showFrame();
    return w.finish();
}

// Two overlapping opaque squares in a clip placed at alpha 0.5 and drawn as a
// group: blend mode layer, or a drop shadow.
QByteArray groupMovie(bool shadow)
{
    // The squares overlap at 40..60 x 20..50, and that is where the two ways of fading part. As a
    // group over white the overlap is half blue, about (128, 128, 255). Faded one by one, the red
    // would show through and give about (128, 64, 191).
    SwfWriter w(8, {0, tw(100), 0, tw(60)}, 12);
    w.setBackgroundColor({255, 255, 255});
    w.defineShape(1, ShapeSpec::rectangle({tw(10), tw(60), tw(10), tw(50)}, solidFill(rgb(0xFF0000))), 3);
    w.defineShape(2, ShapeSpec::rectangle({tw(40), tw(90), tw(20), tw(55)}, solidFill(rgb(0x0000FF))), 3);
    TagStream inner;
    inner.placeObject2({.depth = 1, .characterId = 1});
    inner.placeObject2({.depth = 2, .characterId = 2});
    inner.showFrame();
    w.defineSprite(3, inner);
    // The transform lists four multipliers, then four offsets: only alpha is changed, to a half.
    // It belongs to the clip's placement, not to the squares inside.
    PlaceSpec place{.depth = 1, .characterId = 3, .cxform = swf::ColorTransform{1, 1, 1, 0.5, 0, 0, 0, 0}};
    if (shadow) place.filterList = filterList({shadowLike(swf::Filter::DropShadow, rgb(0), 4, 45, 4, 1, 1)});
    else place.blendMode = 2;
    w.placeObject3(place);
    w.showFrame();
    return w.finish();
}

// ------------------------------------------------------------------ vector scenes

// A rounded box with quadratic corners, clockwise; `outer` puts the fill on its inside.
void roundedRect(ShapeSpec &s, double x0, double y0, double x1, double y1, double r, bool outer)
{
    // The path runs clockwise either way; only the fill slot changes. In the second slot the fill
    // lies inside the outline, in the first it lies outside, which is how an inner outline cuts a
    // hole in a shape already filled.
    if (outer) s.moveStyle(tw(x0 + r), tw(y0), 0, 1, 0);
    else s.moveStyle(tw(x0 + r), tw(y0), 1, 0, 0);
    // Each corner uses the corner of the box as its control point. For 0..100 with r = 16 the path
    // starts at 16, 0, runs to 84, 0 and curves by way of 100, 0 to 100, 16. The last curve must
    // end on the start, or the outline stays open.
    s.lineTo(tw(x1 - r), tw(y0)).curveTo(tw(x1), tw(y0), tw(x1), tw(y0 + r));
    s.lineTo(tw(x1), tw(y1 - r)).curveTo(tw(x1), tw(y1), tw(x1 - r), tw(y1));
    s.lineTo(tw(x0 + r), tw(y1)).curveTo(tw(x0), tw(y1), tw(x0), tw(y1 - r));
    s.lineTo(tw(x0), tw(y0 + r)).curveTo(tw(x0), tw(y0), tw(x0 + r), tw(y0));
}

// A rounded blue frame around a red panel in a clip with a 9-slice grid, stretched.
QByteArray nineSliceMovie()
{
    SwfWriter w(8, {0, tw(200), 0, tw(120)}, 12);
    w.setBackgroundColor({255, 255, 255});
    ShapeSpec frame;
    frame.fills = {solidFill(rgb(0x2040C0))};
    // Outer radius 16 and inner radius 8 at an inset of 8 make a band 8 pixels wide. Its rounded
    // corners lie inside the grid's 20-pixel corner cells, so any stretching of those cells shows.
    roundedRect(frame, 0, 0, 100, 80, 16, true);
    roundedRect(frame, 8, 8, 92, 72, 8, false);
    w.defineShape(1, frame, 3);
    // The panel is exactly the centre cell of the grid. Stretched to 180 x 100 with 20-pixel
    // margins kept, that cell becomes 140 x 60 and covers 30..170 x 30..90 on the stage; plain
    // scaling would put it at 46..154 x 35..85.
    w.defineShape(2, ShapeSpec::rectangle({tw(20), tw(80), tw(20), tw(60)}, solidFill(rgb(0xD03030))), 3);
    TagStream inner;
    inner.placeObject2({.depth = 1, .characterId = 1});
    inner.placeObject2({.depth = 2, .characterId = 2});
    inner.showFrame();
    w.defineSprite(3, inner);
    // The tag's body is the id of the character it applies to, here sprite 3, followed by the
    // centre rectangle in twips.
    BitWriter grid;
    grid.u16(3);
    writeRect(grid, {tw(20), tw(80), tw(20), tw(60)});
    w.tag(swf::tag::DefineScalingGrid, grid.take());
    w.placeObject2({.depth = 1, .characterId = 3, .matrix = swf::Matrix{1.8, 0, 0, 1.25, tw(10), tw(10)}});
    w.showFrame();
    return w.finish();
}

// The same frame and panel drawn by a script on a clip of its own, the grid and
// the stretch set by the script.
QByteArray nineSliceDrawnMovie()
{
    const auto mc = [](const QString &name, const QStringList &args) { return callMethod(QStringLiteral("mc"), name, args); };
    // Draws the same outline as roundedRect(), as script calls. Joining two at() lists gives
    // curveTo its four arguments, control point first and then the end point.
    auto rounded = [&](double x0, double y0, double x1, double y1, double r) {
        auto at = [](double x, double y) { return QStringList{QString::number(x), QString::number(y)}; };
        return mc("moveTo", at(x0 + r, y0)) + mc("lineTo", at(x1 - r, y0)) + mc("curveTo", at(x1, y0) + at(x1, y0 + r)) +
               mc("lineTo", at(x1, y1 - r)) + mc("curveTo", at(x1, y1) + at(x1 - r, y1)) + mc("lineTo", at(x0 + r, y1)) +
               mc("curveTo", at(x0, y1) + at(x0, y1 - r)) + mc("lineTo", at(x0, y0 + r)) + mc("curveTo", at(x0, y0) + at(x0 + r, y0));
    };
    QString s = callMethod(QStringLiteral("_root"), QStringLiteral("createEmptyMovieClip"), {QStringLiteral("'mc'"), QStringLiteral("1")});
    // The drawing API has no choice of fill side. Both outlines are drawn in the same direction
    // between one beginFill and endFill, and the shared reference expects the inner one to come
    // out as a hole.
    s += mc("beginFill", {QString::number(0x2040C0)}) + rounded(0, 0, 100, 80, 16) + rounded(8, 8, 92, 72, 8) + mc("endFill", {});
    // With a radius of 0 each curve starts, bends and ends on the corner itself, leaving a plain
    // rectangle.
    s += mc("beginFill", {QString::number(0xD03030)}) + rounded(20, 20, 80, 60, 0) + mc("endFill", {});
    // Pushed last first: height 40, width 60, y 20, x 20, then the count of 4. A Rectangle takes a
    // width and height, unlike the left, right, top, bottom edges of the tag version, but it is
    // the same 20..80 x 20..60.
    s += QStringLiteral("push 40, 60, 20, 20, 4, 'flash'; getvariable; push 'geom'; getmember; push 'Rectangle'; newmethod; store 1; pop\n");
    // Values go into the push as they stand, so r:1 is read as a register and the others as
    // numbers. The scales are percentages: 180 and 125 equal the 1.8 and 1.25 of the tag version,
    // and both movies are held against the same picture.
    for (const auto &[property, value] : {std::pair{"scale9Grid", "r:1"}, {"_x", "10"}, {"_y", "10"}, {"_xscale", "180"}, {"_yscale", "125"}})
        s += QStringLiteral("push 'mc'; getvariable; push '%1', %2; setmember\n").arg(QLatin1String(property), QLatin1String(value));
    SwfWriter w(8, {0, tw(200), 0, tw(120)}, 12);
    w.setBackgroundColor({255, 255, 255});
    w.doAction(actions(s));
    w.showFrame();
    return w.finish();
}

QByteArray opaqueBackgroundMovie()
{
    SwfWriter w(8, {0, tw(160), 0, tw(100)}, 12);
    w.setBackgroundColor({255, 255, 255});
    ShapeSpec round;
    round.fills = {solidFill(rgb(0x3060C0))};
    circle(round, 50, 50, 30, 1);
    ShapeSpec triangle;
    triangle.fills = {solidFill(rgb(0xC02060))};
    // Clockwise on the screen, from bottom left over the tip to bottom right, so the second fill
    // slot is the inside, as in circle().
    triangle.moveStyle(tw(95), tw(85), 0, 1, 0).lineTo(tw(120), tw(15)).lineTo(tw(145), tw(85)).lineTo(tw(95), tw(85));
    w.defineShape(1, round, 3);
    w.defineShape(2, triangle, 3);
    w.placeObject3({.depth = 1, .characterId = 1, .backgroundColor = rgb(0xFFE080)});
    w.placeObject3({.depth = 2, .characterId = 2, .backgroundColor = rgb(0x80E0A0)});
    w.showFrame();
    return w.finish();
}

// Three fields made by a script with their own background and border settings,
// and one from the file with its border flag.
QByteArray textFieldsMovie()
{
    SwfWriter w(8, {0, tw(200), 0, tw(120)}, 12);
    // On a grey stage a white field background is visible, whether it belongs there or not.
    w.setBackgroundColor({0xE0, 0xE0, 0xE0});
    EditTextSpec e;
    e.bounds = {0, tw(50), 0, tw(30)};
    e.border = true;
    // None of the fields has text, so the picture depends on boxes alone and not on fonts.
    e.initialText = QString();
    w.defineEditText(1, e);
    w.placeObject2({.depth = 4, .characterId = 1, .matrix = swf::Matrix{1, 0, 0, 1, tw(140), tw(10)}});
    auto field = [](const QString &name, int depth, int x, int y, int width, int height) {
        return callMethod(QStringLiteral("_root"), QStringLiteral("createTextField"),
                          {QStringLiteral("'%1'").arg(name), QString::number(depth), QString::number(x), QString::number(y),
                           QString::number(width), QString::number(height)});
    };
    // Finds the field by name, so it has to follow the field() call that creates it. The value is
    // inserted unquoted and can be true or a number; colours are therefore passed in decimal.
    auto set = [](const QString &name, const QString &property, const QString &value) {
        return QStringLiteral("push '%1'; getvariable; push '%2', %3; setmember\n").arg(name, property, value);
    };
    // The three fields cover background with border, background alone and border alone, so a
    // setting that leaks into the other shows. They lie apart at 10..130 x 10..40, 10..70 x 60..80
    // and 90..170 x 60..100.
    const QString script = field(QStringLiteral("t1"), 1, 10, 10, 120, 30) + set("t1", "background", "true") +
                           set("t1", "backgroundColor", QString::number(0xFFFFCC)) + set("t1", "border", "true") +
                           set("t1", "borderColor", QString::number(0xCC0000)) + field(QStringLiteral("t2"), 2, 10, 60, 60, 20) +
                           set("t2", "background", "true") + set("t2", "backgroundColor", QString::number(0x99CCFF)) +
                           field(QStringLiteral("t3"), 3, 90, 60, 80, 40) + set("t3", "border", "true") +
                           set("t3", "borderColor", QString::number(0x0000FF));
    w.doAction(actions(script));
    w.showFrame();
    return w.finish();
}

// One clip drawn wholly by a script: a stroked translucent shape with a curved side, a linear and
// a radial gradient without outlines, and an open curve. They share the clip, so style set for one
// figure carries on to the next until it is changed.
QByteArray drawingApiMovie()
{
    auto mc = [](const QString &name, const QStringList &args) { return callMethod(QStringLiteral("mc"), name, args); };
    // Fixed notation with four decimals keeps exponents out of the script text and is far finer
    // than a twip, which is 0.05 of a pixel.
    auto n = [](double v) { return QString::number(v, 'f', 4); };
    QString s = callMethod(QStringLiteral("_root"), QStringLiteral("createEmptyMovieClip"), {QStringLiteral("'mc'"), QStringLiteral("1")});
    s += mc("lineStyle", {"4", QString::number(0x336699), "100"});
    s += mc("beginFill", {QString::number(0xFF8800), "60"});
    // The right side bulges from x 70 to 85 at its middle: a quadratic curve gets halfway to its
    // control point at 100, not onto it.
    s += mc("moveTo", {"20", "20"}) + mc("lineTo", {"70", "20"}) + mc("curveTo", {"100", "55", "70", "90"}) +
         mc("lineTo", {"20", "90"}) + mc("lineTo", {"20", "20"}) + mc("endFill", {});
    // Called without arguments to end the stroke; otherwise the 4-pixel line would also run round
    // the gradient figures.
    s += mc("lineStyle", {});
    // Registers (a frame script has four): 1 colours, 2 alphas, 3 ratios, 0 the box.
    s += QStringLiteral("push %1, %2, 2; initarray; store 1; pop\n").arg(0x0000FF).arg(0xFF0000);
    // initarray takes the count and then the first element from the top of the stack, so lists are
    // pushed backwards: this makes the ratios 0, 255. The colours above come out as red, then
    // blue.
    s += QStringLiteral("push 100, 100, 2; initarray; store 2; pop\npush 255, 0, 2; initarray; store 3; pop\n");
    // Names and values in pairs, then the number of pairs. The box equals the rectangle drawn
    // below, 100..150 x 20..90, so the gradient runs exactly once across it.
    s += QStringLiteral("push 'matrixType', 'box', 'x', 100, 'y', 20, 'w', 50, 'h', 70, 'r', 0, 6; initobject; store 0; pop\n");
    s += mc("beginGradientFill", {"'linear'", "r:1", "r:2", "r:3", "r:0"});
    s += mc("moveTo", {"100", "20"}) + mc("lineTo", {"150", "20"}) + mc("lineTo", {"150", "90"}) +
         mc("lineTo", {"100", "90"}) + mc("lineTo", {"100", "20"}) + mc("endFill", {});
    // Reuses register 1 now that the linear figure is drawn. The list becomes white, then green,
    // so white is at the centre. Alphas and ratios in registers 2 and 3 stay as they are.
    s += QStringLiteral("push %1, %2, 2; initarray; store 1; pop\n").arg(0x008000).arg(0xFFFFFF);
    // The box 155..195 x 40..80 encloses the circle below, centre 175, 60 and radius 20, so the
    // last colour is reached right at its edge.
    s += QStringLiteral("push 'matrixType', 'box', 'x', 155, 'y', 40, 'w', 40, 'h', 40, 'r', 0, 6; initobject; store 0; pop\n");
    s += mc("beginGradientFill", {"'radial'", "r:1", "r:2", "r:3", "r:0"});
    // The same construction as in circle(), but in pixels, since the script does its own
    // conversion.
    const double cx = 175, cy = 60, r = 20, k = r / std::cos(M_PI / 8);
    s += mc("moveTo", {n(cx + r), n(cy)});
    for (int i = 1; i <= 8; ++i) {
        const double a = i * M_PI / 4, m = a - M_PI / 8;
        s += mc("curveTo", {n(cx + k * std::cos(m)), n(cy + k * std::sin(m)), n(cx + r * std::cos(a)), n(cy + r * std::sin(a))});
    }
    s += mc("endFill", {});
    s += mc("lineStyle", {"6", QString::number(0x009900)});
    // An open curve after endFill, so it has a stroke and no fill. Its highest point is at 100,
    // 100, halfway between the line joining its ends and the control point.
    s += mc("moveTo", {"20", "115"}) + mc("curveTo", {"100", "85", "180", "115"});
    SwfWriter w(8, {0, tw(200), 0, tw(130)}, 12);
    w.setBackgroundColor({255, 255, 255});
    w.doAction(actions(s));
    w.showFrame();
    return w.finish();
}

// Gradients past their box (spreadMethod reflect and repeat) and in linear light.
QByteArray drawingGradientsMovie()
{
    const auto mc = [](const QString &name, const QStringList &args) { return callMethod(QStringLiteral("mc"), name, args); };
    QString s = callMethod(QStringLiteral("_root"), QStringLiteral("createEmptyMovieClip"), {QStringLiteral("'mc'"), QStringLiteral("1")});
    s += QStringLiteral("push 100, 100, 2; initarray; store 2; pop\npush 255, 0, 2; initarray; store 3; pop\n");
    // Each box is drawn 50 pixels wide, while `width` is that of the gradient. `to` is the second
    // colour; the first is red in all three.
    struct Box { int x, width; uint32_t to; const char *spread, *interpolation; };
    // Reflect runs red to blue over 10..30, back to red at 50, and stops halfway at 60. Repeat
    // jumps back to red at 95 and 115. The third gradient fills its box, so only the interpolation
    // matters there: midway from red to green, linear light gives about (188, 188, 0) where plain
    // mixing gives (128, 128, 0).
    for (const Box &b : {Box{10, 20, 0x0000FF, "reflect", "rgb"}, Box{75, 20, 0x0000FF, "repeat", "rgb"}, Box{140, 50, 0x00FF00, "pad", "linearRGB"}}) {
        s += QStringLiteral("push %1, %2, 2; initarray; store 1; pop\n").arg(b.to).arg(0xFF0000);
        s += QStringLiteral("push 'matrixType', 'box', 'x', %1, 'y', 20, 'w', %2, 'h', 80, 'r', 0, 6; initobject; store 0; pop\n")
                 .arg(b.x).arg(b.width);
        s += mc("beginGradientFill", {"'linear'", "r:1", "r:2", "r:3", "r:0", QStringLiteral("'%1'").arg(QLatin1String(b.spread)),
                                      QStringLiteral("'%1'").arg(QLatin1String(b.interpolation))});
        const QString x0 = QString::number(b.x), x1 = QString::number(b.x + 50);
        s += mc("moveTo", {x0, "20"}) + mc("lineTo", {x1, "20"}) + mc("lineTo", {x1, "100"}) + mc("lineTo", {x0, "100"}) +
             mc("lineTo", {x0, "20"}) + mc("endFill", {});
    }
    SwfWriter w(8, {0, tw(200), 0, tw(120)}, 12);
    w.setBackgroundColor({255, 255, 255});
    w.doAction(actions(s));
    w.showFrame();
    return w.finish();
}

// lineStyle's caps and joints on three 10-pixel zigzags; a drawn clip with a
// stroked circle given an opaqueBackground by the script.
QByteArray drawingStrokesMovie()
{
    // Returns a caller bound to one clip, so two clips can be drawn side by side. It keeps only
    // the pointer to the name, which is why it is given string literals.
    auto on = [](const char *clip) {
        return [clip](const QString &name, const QStringList &args) { return callMethod(QLatin1String(clip), name, args); };
    };
    const auto mc = on("mc"), bg = on("bg");
    auto n = [](double v) { return QString::number(v, 'f', 4); };
    QString s = callMethod(QStringLiteral("_root"), QStringLiteral("createEmptyMovieClip"), {QStringLiteral("'mc'"), QStringLiteral("1")});
    // Colour, alpha, caps and joints of each zigzag. The script strings carry their own quotes;
    // the colour is converted to decimal below, where base 16 accepts the 0x prefix.
    const char *styles[][4] = {{"0x993300", "100", "'none'", "'miter'"}, {"0x339900", "100", "'square'", "'bevel'"},
                               {"0x003399", "40", "'round'", "'round'"}};
    for (int i = 0; i < 3; ++i) {
        const int y = 30 + 35 * i;
        // The last argument is the miter limit. These corners open to about 113 degrees, where a
        // miter is 1.2 times the stroke width, so the limit of 3 doesn't cut the first zigzag's
        // points.
        s += mc("lineStyle", {"10", QString::number(QString::fromLatin1(styles[i][0]).toUInt(nullptr, 16)), styles[i][1], "false",
                              "'normal'", styles[i][2], styles[i][3], "3"});
        s += mc("moveTo", {"20", QString::number(y)}) + mc("lineTo", {"50", QString::number(y - 20)}) +
             mc("lineTo", {"80", QString::number(y)}) + mc("lineTo", {"110", QString::number(y - 20)});
    }
    s += callMethod(QStringLiteral("_root"), QStringLiteral("createEmptyMovieClip"), {QStringLiteral("'bg'"), QStringLiteral("2")});
    // The 8-pixel stroke reaches 4 pixels past the circle, so a box round the outline is 50 pixels
    // wide and one round the stroke 58. The background colour makes the difference visible.
    s += bg("lineStyle", {"8", "0", "100"}) + bg("beginFill", {QString::number(0xFFFFFF), "100"});
    const double cx = 160, cy = 80, r = 25, k = r / std::cos(M_PI / 8);
    s += bg("moveTo", {n(cx + r), n(cy)});
    for (int i = 1; i <= 8; ++i) {
        const double a = i * M_PI / 4, m = a - M_PI / 8;
        s += bg("curveTo", {n(cx + k * std::cos(m)), n(cy + k * std::sin(m)), n(cx + r * std::cos(a)), n(cy + r * std::sin(a))});
    }
    s += bg("endFill", {});
    s += QStringLiteral("push 'bg'; getvariable; push 'opaqueBackground', %1; setmember\n").arg(0x66CCFF);
    SwfWriter w(8, {0, tw(200), 0, tw(130)}, 12);
    w.setBackgroundColor({255, 255, 255});
    w.doAction(actions(s));
    w.showFrame();
    return w.finish();
}

// Four 14-pixel strokes, translucent, each with its own cap at either end; the last one curved.
QByteArray capsMovie()
{
    using C = swf::CapStyle;
    // Start cap, then end cap. No stroke has the same cap at both ends, so using one for both, or
    // swapping them, changes the picture. Each of the three styles occurs at a start and at an
    // end.
    const std::pair<C, C> caps[] = {{C::None, C::Round}, {C::Round, C::Square}, {C::Square, C::None}, {C::Round, C::None}};
    ShapeSpec s;
    for (const auto &[start, end] : caps) {
        // At alpha 200 a cap painted as a separate piece over the stroke would show as a darker
        // patch where they overlap.
        swf::LineStyle l = lineStyle(tw(14), {20, 40, 160, 200});
        l.startCap = start;
        l.endCap = end;
        s.lines.push_back(l);
    }
    // Line numbers count from 1, and both fill slots are 0 because there is nothing to fill. The
    // strokes lie at y 25, 60 and 95; round and square caps add half the width, 7 pixels, beyond
    // the end.
    for (int i = 0; i < 3; ++i) s.moveStyle(tw(40), tw(25 + 35 * i), 0, 0, uint32_t(i + 1)).lineTo(tw(160), tw(25 + 35 * i));
    // The curved stroke leaves and arrives at a slant, so its caps have to follow the curve's
    // direction at each end and not the axes.
    s.moveStyle(tw(30), tw(135), 0, 0, 4).curveTo(tw(100), tw(105), tw(170), tw(135));
    SwfWriter w(8, {0, tw(200), 0, tw(150)}, 12);
    w.setBackgroundColor({255, 255, 255});
    // Separate start and end caps belong to the line styles that DefineShape4 brought to the
    // format, hence 4 here and 3 in the other scenes.
    w.defineShape(1, s, 4);
    w.placeObject2({.depth = 1, .characterId = 1});
    w.showFrame();
    return w.finish();
}

}  // namespace

// QTest runs the private slots as tests and feeds each from the slot of the same name ending in
// _data. The _data slots build whole movies as bytes, so each row stands by itself and shares no
// state with the others.
class TstSwfReferences : public QObject {
    Q_OBJECT
private slots:
    void filters_data();
    void filters();
    void blendModes_data();
    void blendModes();
    void blendModesOnAnUnreadableDevice();
    void groups();
    void vectorScenes_data();
    void vectorScenes();
    void filterListRoundTrips();
};

void TstSwfReferences::filters_data()
{
    using F = swf::Filter;
    QTest::addColumn<QByteArray>("movie");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("played");
    QTest::addColumn<int>("zoom");  // the stage shown at this many times its size
    const ShapeSpec object = filterObject();
    // Names the row after its picture, and builds the movie at once. That is why `blur` can be
    // changed and added again below.
    auto add = [&](const char *ref, const F &f, const ShapeSpec &o, int zoom = 1) {
        QTest::newRow(ref) << filteredMovie(o, f) << QString::fromLatin1(ref) << false << zoom;
    };
    F blur;
    blur.type = F::Blur;
    blur.blurX = 8, blur.blurY = 4, blur.passes = 1;
    add("filter-blur.png", blur, object);
    blur.blurX = blur.blurY = 6, blur.passes = 3;
    add("filter-blur-high.png", blur, object);
    add("filter-dropshadow.png", shadowLike(F::DropShadow, rgb(0, 178), 6, 45, 6, 1, 1), object);
    add("filter-innershadow.png", shadowLike(F::DropShadow, rgb(0), 8, 45, 5, 1, 2, true), object);
    add("filter-shadow-knockout.png", shadowLike(F::DropShadow, rgb(0x204080), 4, 135, 8, 1.5, 1, false, true), object);
    add("filter-glow.png", shadowLike(F::Glow, rgb(0x00C000), 10, 0, 0, 2, 2), object);
    add("filter-innerglow.png", shadowLike(F::Glow, rgb(0xFFFF00), 12, 0, 0, 1.5, 1, true), object);
    // The colour passed in is the bevel's shadow side; the highlight is set apart. The three kinds
    // differ in two flags: `inner` set here, neither for the outer bevel, `onTop` for the full
    // one.
    F bevel = shadowLike(F::Bevel, rgb(0), 5, 45, 3, 1, 1, true);
    bevel.highlight = rgb(0xFFFFFF);
    add("filter-bevel.png", bevel, object);
    // The same movie on a 320 x 240 picture: blur and distance are in stage pixels and have to
    // grow with the zoom.
    add("filter-bevel-2x.png", bevel, object, 2);
    F outer = shadowLike(F::Bevel, rgb(0), 5, 45, 3, 1, 1);
    outer.highlight = rgb(0xFFFFFF);
    add("filter-bevel-outer.png", outer, object);
    F full = shadowLike(F::Bevel, rgb(0x400000), 6, 60, 4, 1.5, 2);
    full.highlight = rgb(0xFFFF80);
    full.onTop = true;
    add("filter-bevel-full.png", full, object);
    add("filter-glow-knockout.png", shadowLike(F::Glow, rgb(0xC00000), 8, 0, 0, 1.5, 2, false, true), object);
    F innerGlow = shadowLike(F::GradientGlow, rgb(0), 8, 45, 0, 2, 2, true);
    // Stops are a ratio from 0 to 255 and a colour. The first is fully transparent, so where the
    // glow has no strength nothing is painted.
    innerGlow.gradient = {{0, rgb(0xFFFFFF, 0)}, {100, rgb(0xFFFF00)}, {255, rgb(0xFF0000)}};
    add("filter-gradientglow-inner.png", innerGlow, object);
    add("filter-dropshadow-2x.png", shadowLike(F::DropShadow, rgb(0, 178), 6, 45, 6, 1, 1), object, 2);
    F glow = shadowLike(F::GradientGlow, rgb(0), 10, 45, 0, 1, 1);
    glow.gradient = {{0, rgb(0xFFFFFF, 0)}, {128, rgb(0xFF00FF)}, {255, rgb(0x0000FF)}};
    add("filter-gradientglow.png", glow, object);
    F gbevel = shadowLike(F::GradientBevel, rgb(0), 6, 45, 4, 1, 1, true);
    // In a bevel's gradient the middle stands for no slope, so the stop at 128 is transparent,
    // with highlight and shadow at either end.
    gbevel.gradient = {{0, rgb(0xFFFFFF)}, {128, rgb(0x808080, 0)}, {255, rgb(0x000000)}};
    add("filter-gradientbevel.png", gbevel, object);
    F matrix;
    matrix.type = F::ColorMatrix;
    // Four rows for red, green, blue and alpha: four factors and an offset each. The orange (240,
    // 120, 20) has a weighted sum of 72 + 70.8 + 2.2 = 145 and becomes (165, 145, 125) at half
    // alpha.
    matrix.matrix = {0.3f, 0.59f, 0.11f, 0, 20, 0.3f, 0.59f, 0.11f, 0, 0, 0.3f, 0.59f, 0.11f, 0, -20, 0, 0, 0, 0.5f, 0};
    add("filter-colormatrix.png", matrix, object);
    F conv;
    conv.type = F::Convolution;
    conv.matrixX = conv.matrixY = 3;
    // The weights add up to 0, so within a stripe the result is the bias, a grey of 128; only the
    // edges between stripes stand out.
    conv.matrix = {-1, 0, 1, -2, 0, 2, -1, 0, 1};
    conv.divisor = 2, conv.bias = 128;
    add("filter-convolution.png", conv, stripesObject());
    // A box blur whose edge reads the filter's green, alpha convolved too.
    F edges = conv;
    // Nine equal weights over a divisor of 9 give the mean. The type and the 3 x 3 size come from
    // `conv`; everything else that matters is set again here.
    edges.matrix = std::vector<float>(9, 1.0f);
    edges.divisor = 9, edges.bias = 0, edges.clamp = false, edges.preserveAlpha = false;
    edges.color = rgb(0x00FF00);
    add("filter-convolution-edges.png", edges, stripesObject());
    F hidden = shadowLike(F::DropShadow, rgb(0, 178), 6, 45, 6, 1, 1);
    hidden.hideObject = true;
    add("filter-shadow-hideobject.png", hidden, object);
    // Only scripts make displacement maps.
    QTest::newRow("filter-displacement-clamp.png") << displacementMovie(0, 0, "clamp", 0, 0) << "filter-displacement-clamp.png" << true << 1;
    // Here the map is moved by 10, 5, so it no longer lines up with the clip, and reads that fall
    // outside take the opaque magenta given. The clamp row above passes no colour of its own.
    QTest::newRow("filter-displacement-color.png") << displacementMovie(10, 5, "color", 0xFF00FF, 1) << "filter-displacement-color.png" << true << 1;
}

void TstSwfReferences::filters()
{
    QFETCH(QByteArray, movie);
    QFETCH(QString, reference);
    QFETCH(bool, played);
    QFETCH(int, zoom);
    const QSize size(160 * zoom, 120 * zoom);
    // The blurred edges of the two pictures agree within a few levels: a blur a
    // pixel too wide or moved by half a pixel per pass shows at this tolerance,
    // not at a quarter of the range.
    compare(played ? renderPlayed(movie, size) : renderFile(movie, size), reference, 16, 0.01);
}

void TstSwfReferences::blendModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("masked");
    // The zoomed rows below pick from this list by position: 0, 6 and 9 are multiply, subtract and
    // erase. Inserting an entry before them changes what those rows test.
    const std::pair<int, const char *> modes[] = {{3, "multiply"}, {4, "screen"}, {5, "lighten"}, {6, "darken"},
                                                  {7, "difference"}, {8, "add"}, {9, "subtract"}, {10, "invert"},
                                                  {11, "alpha"}, {12, "erase"}, {13, "overlay"}, {14, "hardlight"}};
    for (const auto &[mode, name] : modes)
        QTest::newRow(name) << mode << QStringLiteral("blend-%1.png").arg(QLatin1String(name)) << 1 << false;
    // Drawn by Qt, by hand, and inside a layer, on a stage shown twice its size.
    for (const auto &[mode, name] : {modes[0], modes[6], modes[9]})
        QTest::newRow(qPrintable(QStringLiteral("%1 2x").arg(QLatin1String(name))))
            << mode << QStringLiteral("blend-%1-2x.png").arg(QLatin1String(name)) << 2 << false;
    // The modes drawn by hand, under a mask.
    QTest::newRow("subtract masked") << 9 << QStringLiteral("blend-subtract-masked.png") << 1 << true;
    QTest::newRow("invert masked") << 10 << QStringLiteral("blend-invert-masked.png") << 1 << true;
}

// A widget cannot be read back: the modes drawn by hand take another way there. A
// pixmap stands in for it.
void TstSwfReferences::blendModesOnAnUnreadableDevice()
{
    for (const auto &[mode, reference] : {std::pair{9, "blend-subtract.png"}, {10, "blend-invert.png"}}) {
        const swf::ParseResult r = swf::parseSwf(blendMovie(uint8_t(mode)));
        QVERIFY(r.ok);
        render::Renderer renderer(r.movie);
        // A new pixmap has undefined contents, so the comparison relies on the render covering the
        // whole 100 x 60 rectangle.
        QPixmap device(100, 60);
        QPainter p(&device);
        renderer.render(p, frameTree(*r.movie), QRect(0, 0, 100, 60));
        // Painting has to be finished before the pixmap is read back. The pictures are those of
        // the ordinary subtract and invert rows, so both ways must give the same result.
        p.end();
        compare(device.toImage(), QLatin1String(reference), 8, 0.0005);
    }
}

void TstSwfReferences::groups()
{
    // A group's alpha fades it as a whole: where the squares overlap only the upper one shows.
    compare(renderFile(groupMovie(false), {100, 60}), QStringLiteral("group-layer-alpha.png"), 8, 0.0005);
    // The shadow is blurred, so this one gets the looser limits of the filter tests.
    compare(renderFile(groupMovie(true), {100, 60}), QStringLiteral("group-shadow-alpha.png"), 16, 0.01);
}

// The bound of 0.0005 is 3 in the 6000 pixels of a 100 x 60 picture, so a single wrong colour
// pair, hundreds of pixels large, can't slip through.
void TstSwfReferences::blendModes()
{
    QFETCH(int, mode);
    QFETCH(QString, reference);
    QFETCH(int, zoom);
    QFETCH(bool, masked);
    // Flat colours on whole pixels leave nothing to antialias: any differing pixel is a wrong formula.
    compare(renderFile(blendMovie(uint8_t(mode), masked), {100 * zoom, 60 * zoom}), reference, 8, 0.0005);
}

void TstSwfReferences::vectorScenes_data()
{
    QTest::addColumn<QByteArray>("movie");
    QTest::addColumn<bool>("played");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("reference");
    // Separate per row because 0.02 would hide small faults: in the 30000 pixels of the caps
    // picture it allows 600, while one wrong cap changes about 150. The 0.002 used there allows
    // 60.
    QTest::addColumn<double>("bound");
    QTest::newRow("9-slice") << nineSliceMovie() << false << QSize(200, 120) << "nineslice.png" << 0.02;
    QTest::newRow("9-slice of a drawn clip") << nineSliceDrawnMovie() << true << QSize(200, 120) << "nineslice.png" << 0.02;
    QTest::newRow("opaque background") << opaqueBackgroundMovie() << false << QSize(160, 100) << "opaquebackground.png" << 0.02;
    QTest::newRow("text-field boxes") << textFieldsMovie() << true << QSize(200, 120) << "textfields.png" << 0.02;
    QTest::newRow("drawing API") << drawingApiMovie() << true << QSize(200, 130) << "drawingapi.png" << 0.02;
    QTest::newRow("drawing API gradients") << drawingGradientsMovie() << true << QSize(200, 120) << "drawingapi-gradients.png" << 0.02;
    QTest::newRow("drawing API strokes") << drawingStrokesMovie() << true << QSize(200, 130) << "drawingapi-strokes.png" << 0.02;
    // Straight thick strokes leave the rasterisers little to disagree on; one cap
    // the wrong shape differs in half a percent of this picture.
    QTest::newRow("a cap per end") << capsMovie() << false << QSize(200, 150) << "caps-per-end.png" << 0.002;
}

void TstSwfReferences::vectorScenes()
{
    QFETCH(QByteArray, movie);
    QFETCH(bool, played);
    QFETCH(QSize, size);
    QFETCH(QString, reference);
    QFETCH(double, bound);
    compare(played ? renderPlayed(movie, size) : renderFile(movie, size), reference, 64, bound);
}

// The writer's filter lists read back as written, so the scenes above say what they mean.
void TstSwfReferences::filterListRoundTrips()
{
    using F = swf::Filter;
    // 6.5, 4.25 and 1.5 are exact in the format's fixed-point fields and can be compared for
    // equality. 30 degrees in radians is not, so the angle is checked within 1e-4.
    F bevel = shadowLike(F::GradientBevel, rgb(0x102030, 40), 6.5, 30, 4.25, 1.5, 3, true, true);
    bevel.onTop = true;
    bevel.gradient = {{0, rgb(0xFFFFFF)}, {200, rgb(0x808080, 7)}};
    F conv;
    conv.type = F::Convolution;
    conv.matrixX = 2, conv.matrixY = 1, conv.matrix = {0.5f, -2};
    conv.divisor = 3, conv.bias = -1, conv.clamp = false, conv.preserveAlpha = false;
    conv.color = rgb(0xABCDEF, 12);
    // Filter records vary in length with their gradient or matrix. The glow at the end decodes
    // correctly only if the two before it were read to exactly their last byte.
    const std::vector<F> back = swf::decodeFilters(filterList({bevel, conv, shadowLike(F::Glow, rgb(0xFF0000), 3, 0, 0, 2, 1)}));
    // Comes first because the checks below index up to back[2]; on a shorter list the test stops
    // here.
    QCOMPARE(back.size(), size_t(3));
    QCOMPARE(back[0].type, F::GradientBevel);
    QCOMPARE(back[0].gradient.size(), size_t(2));
    QCOMPARE(back[0].gradient[1].ratio, uint8_t(200));
    QCOMPARE(back[0].gradient[1].color.a, uint8_t(7));
    QVERIFY(back[0].inner && back[0].knockout && back[0].onTop && !back[0].hideObject);
    QCOMPARE(back[0].passes, 3);
    QCOMPARE(back[0].blurX, 6.5);
    QCOMPARE(back[0].distance, 4.25);
    QCOMPARE(back[0].strength, 1.5);
    QVERIFY(std::abs(back[0].angle - deg(30)) < 1e-4);
    QCOMPARE(back[1].matrix, conv.matrix);
    QCOMPARE(back[1].bias, -1.0f);
    QVERIFY(!back[1].clamp && !back[1].preserveAlpha);
    QCOMPARE(back[1].color.b, uint8_t(0xEF));
    QCOMPARE(back[2].type, F::Glow);
    QCOMPARE(back[2].strength, 2.0);
}

QTEST_MAIN(TstSwfReferences)
#include "tst_swfReferences.moc"
