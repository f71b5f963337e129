// Tag decoding checked against files built by the test writer, and the parser's behaviour on
// truncated, corrupted and hostile input.

#include "flash_common/frameTree.h"
#include "flash/authoring/actionAssembler.h"
#include "flash/authoring/swfWriter.h"

#include "flash/render/renderTree.h"
#include "flash/swf/actionDecoder.h"
#include "flash/swf/swfParser.h"

#include <QRandomGenerator>
#include <QTest>

using namespace vedaris::flash;
using namespace vedaris::flash::test;

// Writes small SWF movies in memory with SwfWriter, parses them and compares the decoded
// structures with what was written. Most tests build only the tags they need; richMovie supplies
// one broader movie for the timeline, truncation and bit-flip tests. The robustness tests pass
// damaged or oversized input through the same parser, and where parsing succeeds the flipped and
// hostile files are rendered too. A last test checks the listing of assembled action code.
// Compression is registered here so that it can be a column of the test tables.
Q_DECLARE_METATYPE(vedaris::flash::test::Compression)

namespace {

// Logs the parser's error and still returns the movie pointer, so a caller has to check it before
// use. The shared pointer keeps the movie alive after the ParseResult is gone, which the raw
// pointers taken from it rely on.
std::shared_ptr<const swf::Movie> parseOk(const QByteArray &bytes)
{
    const swf::ParseResult r = swf::parseSwf(bytes);
    if (!r.ok) qWarning("parse failed: %s", qPrintable(r.error));
    return r.movie;
}

// Draws squares of 4 by 4 pixels: (0,0) is blue, (4,0) is red and (4,4) is blue again. With alpha
// on, only the red squares become half transparent, so one picture holds both opaque and
// translucent pixels.
QImage checkerImage(int w, int h, bool alpha)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool a = (x / 4 + y / 4) % 2;
            img.setPixel(x, y, a ? qRgba(255, 0, 0, alpha ? 128 : 255) : qRgba(0, 0, 255, 255));
        }
    return img;
}

// Returns the first placement in the frame's tag order, not the one at the lowest depth, or null
// if the frame places nothing. The pointer refers into the movie and must not outlive it.
const swf::PlaceObject *firstPlace(const swf::Movie &m, size_t frame = 0)
{
    for (const swf::ControlTag &t : m.frames.at(frame).tags)
        if (auto *p = std::get_if<swf::PlaceObject>(&t)) return p;
    return nullptr;
}

// A small movie touching every kind of tag the writer knows, used for the corruption tests.
QByteArray richMovie(Compression c)
{
    SwfWriter w(8, {0, 4000, 0, 3000});
    w.setBackgroundColor({200, 200, 200});
    ShapeSpec s;
    s.fills = {solidFill({255, 0, 0}), gradientFill(swf::FillType::RadialGradient, gradientBox({0, 1000, 0, 1000}),
                                                    {{0, {0, 0, 0, 255}}, {255, {255, 255, 255, 255}}})};
    s.lines = {lineStyle(40, {0, 0, 255})};
    s.rect({0, 1000, 0, 1000}, 1, 1).moveStyle(0, 0, 0, 2, 0).curveTo(500, -500, 1000, 0).lineTo(0, 0);
    w.defineShape(1, s, 3);
    w.defineBitsLossless(2, checkerImage(8, 8, true), 5, true);
    // The fill matrix scales by 20, so each bitmap pixel covers 20 twips, which is one stage
    // pixel. The 8 pixel wide bitmap then fits the 160 unit rectangle exactly once.
    w.defineShape(3, ShapeSpec::rectangle({0, 160, 0, 160}, bitmapFill(2, {20, 0, 0, 20, 0, 0})), 2);
    FontSpec f;
    // The text below refers to these glyphs by position, 0 for 'A' and 1 for 'B', and not by
    // character code.
    f.glyphs = {boxGlyph('A', 0, -700, 600, 0, 700), boxGlyph('B', 0, -700, 300, 0, 400)};
    w.defineFont(4, f, 2);
    w.defineText(5, {0, 2000, -300, 100}, {}, {{.fontId = 4, .color = swf::RGBA{0, 0, 0, 255}, .x = 0, .y = 0, .height = 240,
                                               .glyphs = {{0, 200}, {1, 100}}}});
    w.defineEditText(6, {.variableName = QStringLiteral("v"), .initialText = QStringLiteral("hi")});
    // The sprite's own tags are collected in a separate stream and wrapped by defineSprite. Its
    // placement and its frame therefore count for the sprite and not for the main timeline.
    TagStream body;
    body.placeObject2({.depth = 1, .characterId = 1});
    body.showFrame();
    w.defineSprite(7, body);
    w.placeObject2({.depth = 1, .characterId = 7, .matrix = swf::Matrix{1, 0, 0, 1, 100, 100}});
    // A clip depth of 3 makes this shape a mask for the text at depth 3. The field at depth 4 lies
    // above that range and is not clipped.
    w.placeObject2({.depth = 2, .characterId = 3, .clipDepth = 3});
    w.placeObject2({.depth = 3, .characterId = 5, .cxform = swf::ColorTransform{0.5, 1, 1, 0.5, 10, 0, 0, 0}});
    w.placeObject3({.depth = 4, .characterId = 6, .name = QStringLiteral("field"), .visible = true});
    // The length is given because the bytes end in a zero, which QByteArray would otherwise take
    // as the end of the literal and drop.
    w.doAction(QByteArray("\x07\x00", 2));
    w.showFrame();
    // These tags follow the first showFrame, so the removal and the label belong to the second
    // frame, index 1. The timeline test relies on that.
    w.removeObject2(1);
    w.frameLabel(QStringLiteral("two"));
    w.showFrame();
    return w.finish(c);
}

}  // namespace

// The first group of slots checks that what is written is read back, the second that bad input is
// refused or survived. Slots ending in _data supply the rows for the test of the same name.
class TstSwfParser : public QObject {
    Q_OBJECT
private slots:
    void disassemblesWhatTheAssemblerWrites();
    void containers_data();
    void containers();
    void encodedFieldsRoundTrip_data();
    void encodedFieldsRoundTrip();
    void shapeStyles();
    void newStylesAndEdgeLinking();
    void losslessBitmaps_data();
    void losslessBitmaps();
    void jpegBitmaps();
    void fontsAndText();
    void editTextFields();
    void legacyCodePage();
    void timelineTags();
    void buttons();

    void truncatedInputFails_data();
    void truncatedInputFails();
    void flippedBytesNeverCrash();
    void hostileSizes_data();
    void hostileSizes();
};

void TstSwfParser::containers_data()
{
    QTest::addColumn<Compression>("compression");
    QTest::newRow("FWS") << Compression::None;
    QTest::newRow("CWS") << Compression::Zlib;
    QTest::newRow("ZWS") << Compression::Lzma;
}

// Runs the same two-frame movie through each container, so the decoded header must not depend on
// the compression. The negative left edge checks that rectangle fields are read as signed.
void TstSwfParser::containers()
{
    QFETCH(Compression, compression);
    SwfWriter w(7, {-200, 4000, 0, 3000}, 24.5);
    w.setBackgroundColor({10, 20, 30});
    w.showFrame();
    w.showFrame();
    auto m = parseOk(w.finish(compression));
    QVERIFY(m);
    QCOMPARE(int(m->header.version), 7);
    QCOMPARE(m->header.frameSize, (swf::Rect{-200, 4000, 0, 3000}));
    // The frame rate is stored as 8.8 fixed point, where 24.5 has an exact form, so no rounding
    // has to be allowed for.
    QCOMPARE(m->header.framesPerSecond(), 24.5);
    QCOMPARE(int(m->header.frameCount), 2);
    QCOMPARE(m->frames.size(), size_t(2));
    QVERIFY(m->hasBackgroundColor);
    // The background tag stores only red, green and blue, and the parser has to fill in an alpha
    // of 255.
    QCOMPARE(m->backgroundColor, (swf::RGBA{10, 20, 30, 255}));

    // A declared length one byte too long (as some writers produce) is accepted when End is there.
    QVERIFY(parseOk(w.finish(compression, 1)));
}

// The fractions used here are sums of powers of two, such as 2.5 or 0.75, so fixed-point fields
// hold them exactly. A value like 0.1 would come back slightly changed and fail the comparison.
void TstSwfParser::encodedFieldsRoundTrip_data()
{
    QTest::addColumn<swf::Matrix>("matrix");
    QTest::addColumn<swf::ColorTransform>("cxform");
    QTest::newRow("identity") << swf::Matrix{} << swf::ColorTransform{};
    QTest::newRow("negative translate") << swf::Matrix{1, 0, 0, 1, -12345, 678} << swf::ColorTransform{1, 1, 1, 0.5, 0, 0, 0, 0};
    QTest::newRow("scale and rotate") << swf::Matrix{2.5, -0.25, 0.75, -1.5, 20, -20}
                                      << swf::ColorTransform{-1, 0.5, 2, 1, 255, -255, 16, -16};
    // All multipliers are 1 while the added terms are four different small numbers, so channels
    // read in the wrong order would show.
    QTest::newRow("adds only") << swf::Matrix{1, 0.5, -0.5, 1, 0, 0} << swf::ColorTransform{1, 1, 1, 1, 1, 2, 3, 4};
}

// Sets every optional field of one placement at once. They are stored one after another, so a
// field read with the wrong width would also spoil the ones behind it.
void TstSwfParser::encodedFieldsRoundTrip()
{
    QFETCH(swf::Matrix, matrix);
    QFETCH(swf::ColorTransform, cxform);
    SwfWriter w;
    w.defineShape(1, ShapeSpec::rectangle({-100, 100, -100, 100}, solidFill({1, 2, 3})));
    // The name contains a letter outside ASCII, so its decoding is checked along with its length.
    w.placeObject2({.depth = 5, .characterId = 1, .matrix = matrix, .cxform = cxform, .ratio = 300,
                    .name = QStringLiteral("n\u00e4me"), .clipDepth = 9});
    w.showFrame();
    auto m = parseOk(w.finish());
    QVERIFY(m);
    const swf::PlaceObject *p = firstPlace(*m);
    QVERIFY(p);
    QCOMPARE(p->matrix, matrix);
    QCOMPARE(p->colorTransform, cxform);
    QCOMPARE(int(p->depth), 5);
    QCOMPARE(int(p->ratio), 300);
    QCOMPARE(p->name, QStringLiteral("n\u00e4me"));
    QCOMPARE(int(p->clipDepth), 9);
    // The placement names a character and was not written as a move, so it must be read as putting
    // a new object on its depth.
    QVERIFY(p->hasCharacter && p->hasMatrix && p->hasColorTransform && !p->move);
}

// Writes the same styles through the four versions of the shape tag and expects the same result,
// apart from what a version cannot store.
void TstSwfParser::shapeStyles()
{
    for (int version = 1; version <= 4; ++version) {
        SwfWriter w;
        ShapeSpec s;
        // DefineShape and DefineShape2 store colours without alpha. The red fill is therefore
        // written opaque for them and with alpha 128 from version 3 on.
        const bool alpha = version >= 3;
        s.fills = {solidFill({255, 0, 0, uint8_t(alpha ? 128 : 255)}),
                   gradientFill(swf::FillType::LinearGradient, gradientBox({0, 100, 0, 100}),
                                {{0, {0, 0, 0, 255}}, {128, {0, 255, 0, 255}}, {255, {255, 255, 255, 255}}},
                                swf::SpreadMode::Reflect),
                   gradientFill(swf::FillType::FocalRadialGradient, gradientBox({0, 100, 0, 100}),
                                {{0, {0, 0, 0, 255}}, {255, {255, 0, 0, 255}}}, swf::SpreadMode::Pad, -0.5),
                   bitmapFill(9, {20, 0, 0, 20, 0, 0}, swf::FillType::NonSmoothedRepeatingBitmap)};
        swf::LineStyle l2 = lineStyle(60, {0, 0, 255});
        // Separate caps, joins, a miter limit and a filled line exist only in DefineShape4. For
        // the other versions the second line style keeps just its width and colour.
        if (version == 4) {
            l2.startCap = swf::CapStyle::None;
            l2.endCap = swf::CapStyle::Square;
            l2.join = swf::JoinStyle::Miter;
            l2.miterLimit = 2.5;
            l2.noClose = true;
            l2.hasFill = true;
            l2.fill = s.fills[1];
        }
        s.lines = {lineStyle(20, {1, 2, 3}), l2};
        s.rect({0, 100, 0, 100}, 1, 1).rect({200, 300, 0, 100}, 2, 2).rect({400, 500, 0, 100}, 3, 0).rect({600, 700, 0, 100}, 4, 0);
        w.defineShape(1, s, version);
        auto m = parseOk(w.finish());
        QVERIFY(m);
        const swf::Shape *shape = m->get<swf::Shape>(1);
        QVERIFY2(shape, qPrintable(QString::number(version)));
        QCOMPARE(int(shape->version), version);
        QCOMPARE(shape->fillStyles.size(), size_t(4));
        QCOMPARE(shape->fillStyles[0].color.a, uint8_t(alpha ? 128 : 255));
        QCOMPARE(shape->fillStyles[1].gradient.records.size(), size_t(3));
        QCOMPARE(shape->fillStyles[1].gradient.records[1].color, (swf::RGBA{0, 255, 0, 255}));
        QCOMPARE(shape->fillStyles[1].gradient.spread, swf::SpreadMode::Reflect);
        QCOMPARE(shape->fillStyles[1].matrix, gradientBox({0, 100, 0, 100}));
        QCOMPARE(shape->fillStyles[2].type, swf::FillType::FocalRadialGradient);
        QCOMPARE(shape->fillStyles[2].gradient.focalPoint, -0.5);
        // Bitmap 9 is not defined in this movie. The parser has to keep the id in the fill style
        // all the same, without looking for the picture.
        QCOMPARE(shape->fillStyles[3].bitmapId, uint16_t(9));
        QVERIFY(shape->fillStyles[3].bitmapRepeats() && !shape->fillStyles[3].bitmapSmoothed());
        QCOMPARE(shape->lineStyles.size(), size_t(2));
        QCOMPARE(int(shape->lineStyles[1].width), 60);
        if (version == 4) {
            const swf::LineStyle &l = shape->lineStyles[1];
            QCOMPARE(l.startCap, swf::CapStyle::None);
            QCOMPARE(l.endCap, swf::CapStyle::Square);
            QCOMPARE(l.join, swf::JoinStyle::Miter);
            QCOMPARE(l.miterLimit, 2.5);
            QVERIFY(l.noClose && l.hasFill);
            QCOMPARE(l.fill.type, swf::FillType::LinearGradient);
        }
        // Four fills, two strokes, each fill region a closed rectangle of 4 edges.
        int fills = 0, strokes = 0;
        for (const swf::ShapePath &p : shape->paths) {
            (p.kind == swf::ShapePath::Fill ? fills : strokes)++;
            if (p.kind == swf::ShapePath::Fill) {
                // Five commands are one MoveTo and four edges. The last edge must return to the
                // starting point, which shows that the region is closed.
                QCOMPARE(p.commands.size(), size_t(5));
                QCOMPARE(p.commands.front().to, p.commands.back().to);
            }
        }
        QCOMPARE(fills, 4);
        QCOMPARE(strokes, 2);
    }
}

void TstSwfParser::newStylesAndEdgeLinking()
{
    SwfWriter w;
    ShapeSpec s;
    s.fills = {solidFill({255, 0, 0})};
    // A square drawn as loose edges, the left half with fill0 (to the left of the edges): linking
    // must still produce one closed region per fill.
    s.moveStyle(0, 0, 0, 1, 0).lineTo(100, 0);
    // The edges come out of order: this bottom edge starts at (100,100), which the next line only
    // reaches afterwards. Linking has to go by matching end points, (0,0) to (100,0) to (100,100)
    // to (0,100), and not by the order of drawing.
    s.moveStyle(100, 100, 0, 1, 0).lineTo(0, 100);
    s.moveStyle(100, 0, 0, 1, 0).lineTo(100, 100);
    s.moveStyle(0, 0, 1, 0, 0).lineTo(0, 100);  // fill on the other side: reversed into the loop
    // Style numbers start again at 1 after new styles. Fill 2 in the rectangle below is therefore
    // the blue one, third in the movie's combined list.
    s.newStyles({solidFill({0, 255, 0}), solidFill({0, 0, 255})}, {lineStyle(20, {9, 9, 9})});
    s.rect({200, 300, 0, 100}, 2, 1);
    // Uses the same line style as the rectangle before it, so both end up in one stroke path. That
    // is why there are three paths: two fills and one stroke.
    s.moveStyle(400, 0, 0, 0, 1).curveTo(450, -50, 500, 0);
    w.defineShape(1, s, 2);
    auto m = parseOk(w.finish());
    QVERIFY(m);
    const swf::Shape *shape = m->get<swf::Shape>(1);
    QVERIFY(shape);
    QCOMPARE(shape->fillStyles.size(), size_t(3));  // 1 + 2 from NewStyles
    QCOMPARE(shape->lineStyles.size(), size_t(1));
    QCOMPARE(shape->paths.size(), size_t(3));
    const swf::ShapePath &first = shape->paths[0];
    // The parsed shape numbers styles from 0 and the writer from 1, so fill 1 is found as style 0.
    QCOMPARE(first.style, 0u);
    // A single MoveTo shows that the four loose edges were joined into one outline. Unlinked edges
    // would need a MoveTo each.
    QCOMPARE(std::count_if(first.commands.begin(), first.commands.end(),
                           [](const swf::PathCommand &c) { return c.op == swf::PathCommand::MoveTo; }), 1);
    QCOMPARE(first.commands.size(), size_t(5));
    QCOMPARE(first.commands.back().to, first.commands.front().to);
    // The green fill at index 1 is used by no edge and yields no path, so index 2 follows directly
    // after index 0.
    QCOMPARE(shape->paths[1].style, 2u);  // the second group's second fill
    QCOMPARE(shape->paths[2].kind, swf::ShapePath::Stroke);
    QCOMPARE(shape->paths[2].commands.back().op, swf::PathCommand::CurveTo);
    QCOMPARE(shape->paths[2].commands.back().control, (swf::Point{450, -50}));
}

void TstSwfParser::losslessBitmaps_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("alpha");
    QTest::newRow("colour-mapped") << 3 << false;
    QTest::newRow("colour-mapped alpha") << 3 << true;
    QTest::newRow("15-bit") << 4 << false;
    QTest::newRow("24-bit") << 5 << false;
    QTest::newRow("32-bit alpha") << 5 << true;
}

// Compares a few pixels of the source and the decoded bitmap, since the formats do not all keep
// the colours exactly.
void TstSwfParser::losslessBitmaps()
{
    QFETCH(int, format);
    QFETCH(bool, alpha);
    // Odd width: rows of colour-mapped and 15-bit data are padded to 32 bits.
    const QImage src = checkerImage(13, 7, alpha);
    // With a width of 13, a colour-mapped row takes 13 bytes padded to 16 and a 15-bit row 26
    // bytes padded to 28. A reader that ignores the padding would shift each row after the first.
    SwfWriter w;
    w.defineBitsLossless(1, src, format, alpha);
    auto m = parseOk(w.finish());
    QVERIFY(m);
    const swf::Bitmap *b = m->get<swf::Bitmap>(1);
    QVERIFY(b);
    QCOMPARE(b->image.size(), src.size());
    QCOMPARE(b->image.format(), QImage::Format_ARGB32_Premultiplied);
    // The decoded image has colour multiplied by alpha, so it is converted back before the
    // channels are compared with the source.
    const QImage got = b->image.convertToFormat(QImage::Format_ARGB32);
    // The points cover a blue and a red square in the first row, the very last pixel at (12,6),
    // and (5,5) inside the second row of squares.
    for (QPoint p : {QPoint(0, 0), QPoint(4, 0), QPoint(12, 6), QPoint(5, 5)}) {
        const QRgb e = src.pixel(p), g = got.pixel(p);
        // The 15-bit format keeps 5 bits per channel, so 255 may come back as low as 248, a
        // difference of 7. Alpha may differ by 1.
        QVERIFY2(std::abs(qRed(e) - qRed(g)) <= 8 && std::abs(qBlue(e) - qBlue(g)) <= 8 &&
                     std::abs(qAlpha(e) - qAlpha(g)) <= 1,
                 qPrintable(QStringLiteral("at %1,%2: %3 vs %4").arg(p.x()).arg(p.y()).arg(e, 8, 16).arg(g, 8, 16)));
    }
}

void TstSwfParser::jpegBitmaps()
{
    // The left half is opaque green and the right half red with alpha 64, so colour and alpha can
    // be checked apart from each other.
    QImage src(32, 16, QImage::Format_ARGB32);
    src.fill(qRgba(0, 200, 0, 255));
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x) src.setPixel(x, y, qRgba(200, 0, 0, 64));
    SwfWriter w;
    w.defineBitsJPEG2(1, src, true);   // with the stray FF D9 FF D8 in front
    w.defineBitsJPEG3(2, src);
    w.defineBitsJPEG3(3, src, 95, true);  // AlphaDataOffset written as 0
    // This form splits the picture over two tags, with the JPEG tables in one and the image data
    // in the other, so the parser has to bring them together.
    w.jpegTablesAndDefineBits(4, src);
    auto m = parseOk(w.finish());
    QVERIFY(m);
    QVERIFY(m->warnings.isEmpty());
    for (uint16_t id : {1, 2, 3, 4}) {
        const swf::Bitmap *b = m->get<swf::Bitmap>(id);
        QVERIFY(b);
        QCOMPARE(b->image.size(), QSize(32, 16));
        // The samples at x = 4 and x = 28 lie well away from the colour change at x = 16, where
        // JPEG blurs the edge. The wide limits allow for the loss elsewhere.
        const QColor left = b->image.pixelColor(4, 8);
        QVERIFY2(left.green() > 170 && left.red() < 40, qPrintable(QString::number(id)));
        // The stored red is multiplied by alpha 64, which makes 200 about 50. Only after the
        // conversion back can it pass the limit of 170.
        const QColor right = QColor::fromRgba(b->image.convertToFormat(QImage::Format_ARGB32).pixel(28, 8));
        // Only the two DefineBitsJPEG3 pictures, 2 and 3, carry an alpha channel. The other two
        // must come out fully opaque.
        QCOMPARE(right.alpha(), (id == 2 || id == 3) ? 64 : 255);
        QVERIFY2(right.red() > 170, qPrintable(QString::number(id)));
    }
}

// Covers the three font tags and a text block whose later records leave out fields that carry over
// from earlier ones.
void TstSwfParser::fontsAndText()
{
    SwfWriter w;
    std::vector<GlyphSpec> glyphs = {boxGlyph('a', 0, -500, 400, 0, 500), boxGlyph(0x0416, 0, -700, 600, 0, 650)};
    FontSpec f;
    f.name = QStringLiteral("Box");
    f.bold = true;
    f.glyphs = glyphs;
    w.defineFont(1, f, 2);
    FontSpec f3 = f;
    // The same box as glyph 'a' above with all its numbers times 20: -500 becomes -10000, 400
    // becomes 8000 and the advance 500 becomes 10000.
    f3.glyphs = {boxGlyph('a', 0, -10000, 8000, 0, 10000)};
    w.defineFont(2, f3, 3);
    // DefineFont holds outlines only. Name and character codes come from the info tag on the next
    // line, which must name the same font id and list the glyphs in the same order.
    w.defineFont1(3, glyphs);
    w.defineFontInfo(3, QStringLiteral("Old"), glyphs, 2);
    // The second record sets nothing but glyphs, and the third changes colour and y but not x.
    // Their missing values have to come from the records before them.
    w.defineText(4, {0, 4000, -400, 100}, {1, 0, 0, 1, 50, 60},
                 {{.fontId = 1, .color = swf::RGBA{1, 2, 3, 255}, .x = 100, .y = 200, .height = 480, .glyphs = {{0, 250}, {1, 300}}},
                  {.glyphs = {{1, 10}}},
                  {.color = swf::RGBA{9, 9, 9, 255}, .y = 700, .glyphs = {{0, 5}}}});
    auto m = parseOk(w.finish());
    QVERIFY(m);
    const swf::Font *f2 = m->get<swf::Font>(1);
    QVERIFY(f2);
    QCOMPARE(f2->name, QStringLiteral("Box"));
    QVERIFY(f2->bold && !f2->italic && f2->hasLayout);
    QCOMPARE(f2->emSize, 1024.0);
    QCOMPARE(f2->glyphs.size(), size_t(2));
    // The map leads from a character code to a glyph index, here 1 for the second glyph. The
    // default of -1 tells a missing code from glyph 0.
    QCOMPARE(f2->glyphForCode.value(0x0416, -1), 1);
    QCOMPARE(f2->glyphs[1].advance, 650);
    QCOMPARE(f2->ascent, 800);
    QVERIFY(!f2->glyphs[0].outline.empty());

    const swf::Font *font3 = m->get<swf::Font>(2);
    QVERIFY(font3);
    QCOMPARE(font3->emSize, 20480.0);  // DefineFont3 coordinates are 20 times finer

    const swf::Font *font1 = m->get<swf::Font>(3);
    QVERIFY(font1);
    QCOMPARE(font1->name, QStringLiteral("Old"));  // from DefineFontInfo2
    QCOMPARE(font1->glyphForCode.value('a', -1), 0);
    QCOMPARE(font1->glyphForCode.value(0x0416, -1), 1);

    const swf::StaticText *t = m->get<swf::StaticText>(4);
    QVERIFY(t);
    QCOMPARE(t->matrix, (swf::Matrix{1, 0, 0, 1, 50, 60}));
    QCOMPARE(t->records.size(), size_t(3));
    // Later records inherit font, colour, height and continue at the pen position.
    QCOMPARE(t->records[1].fontId, uint16_t(1));
    QCOMPARE(t->records[1].height, uint16_t(480));
    // The pen starts at 100 and moves by the advances 250 and 300 of the first record, so the
    // second begins at 650.
    QCOMPARE(t->records[1].x, 100 + 250 + 300);
    QCOMPARE(t->records[1].y, 200);
    // The second record's only glyph adds 10, giving 660. A new y does not send the pen back to
    // the left.
    QCOMPARE(t->records[2].x, 100 + 250 + 300 + 10);
    QCOMPARE(t->records[2].y, 700);
    QCOMPARE(t->records[2].color, (swf::RGBA{9, 9, 9, 255}));
}

// Sets almost every flag and optional field of a text field. The presence of one field shifts the
// position of those after it, so a flag read wrongly disturbs more than its own value.
void TstSwfParser::editTextFields()
{
    SwfWriter w;
    EditTextSpec e;
    e.bounds = {-40, 3000, 0, 600};
    e.wordWrap = e.multiline = e.password = e.border = e.html = e.useOutlines = e.noSelect = e.autoSize = true;
    e.readOnly = false;
    e.fontId = 7;
    e.fontHeight = 300;
    e.textColor = swf::RGBA{10, 20, 30, 40};
    e.maxLength = 12;
    // Alignment, margins, indent and leading are stored only when this flag is set.
    e.hasLayout = true;
    e.align = swf::TextAlign::Center;
    e.leftMargin = 1;
    e.rightMargin = 2;
    e.indent = 3;
    // A negative value checks that leading is read as a signed number.
    e.leading = -4;
    e.variableName = QStringLiteral("_root.title_text");
    e.initialText = QStringLiteral("<p align=\"center\">Hi</p>");
    w.defineEditText(5, e);
    auto m = parseOk(w.finish());
    QVERIFY(m);
    const swf::EditText *t = m->get<swf::EditText>(5);
    QVERIFY(t);
    QCOMPARE(t->bounds, e.bounds);
    QVERIFY(t->wordWrap && t->multiline && t->password && t->border && t->html && t->useOutlines);
    QVERIFY(t->noSelect && t->autoSize && !t->readOnly && !t->wasStatic && t->hasText);
    QCOMPARE(t->fontId, uint16_t(7));
    QCOMPARE(t->fontHeight, uint16_t(300));
    QCOMPARE(t->textColor, (swf::RGBA{10, 20, 30, 40}));
    QCOMPARE(t->maxLength, uint16_t(12));
    QCOMPARE(t->align, swf::TextAlign::Center);
    QCOMPARE(t->leftMargin + t->rightMargin + t->indent, 6);
    QCOMPARE(t->leading, int16_t(-4));
    QCOMPARE(t->variableName, e.variableName);
    QCOMPARE(t->initialText, *e.initialText);
}

// Writes the same Cyrillic strings under SWF version 5 and 6, so the decoder has to choose the
// encoding by the movie's version.
void TstSwfParser::legacyCodePage()
{
    // SWF 5: text and 8-bit font codes are Windows-1251 bytes; SWF 6: UTF-8 and UCS-2.
    const QString title = QStringLiteral("\u0423\u0440\u043e\u043a 1");  // "Урок 1"
    for (uint8_t version : {5, 6}) {
        SwfWriter w(version);
        FontSpec f;
        f.name = QStringLiteral("\u0428\u0440\u0438\u0444\u0442");
        // Character codes are written as single bytes here. In version 5 the letter U+0423 is the
        // Windows-1251 byte 0xD3, and the parser must map it back to Unicode before it enters the
        // code table.
        f.wideCodes = false;
        f.glyphs = {boxGlyph(0x0423, 0, -700, 600, 0, 700), boxGlyph('1', 0, -700, 300, 0, 400)};
        w.defineFont(1, f, 2);
        w.defineEditText(2, {.fontId = 1, .variableName = QStringLiteral("title_text"), .initialText = title});
        w.showFrame();
        auto m = parseOk(w.finish());
        QVERIFY(m);
        QCOMPARE(m->get<swf::EditText>(2)->initialText, title);
        QCOMPARE(m->get<swf::Font>(1)->name, f.name);
        if (version == 5) QCOMPARE(m->get<swf::Font>(1)->glyphForCode.value(0x0423, -1), 0);
    }
    // Calls the decoder directly: the same letter, U+0410, is the one byte 0xC0 in version 5 and
    // the two bytes 0xD0 0x90 in version 6.
    QCOMPARE(swf::decodeSwfString("\xc0\xff", 2, 5), QStringLiteral("\u0410\u044f"));
    QCOMPARE(swf::decodeSwfString("\xd0\x90", 2, 6), QStringLiteral("\u0410"));
}

// Checks where richMovie's tags end up: definitions in the dictionary, placements and actions in
// the frames, and labels in a map to frame indexes.
void TstSwfParser::timelineTags()
{
    auto m = parseOk(richMovie(Compression::Zlib));
    QVERIFY(m);
    QVERIFY2(m->warnings.isEmpty(), qPrintable(m->warnings.join(u'\n')));
    QCOMPARE(m->frames.size(), size_t(2));
    QCOMPARE(m->frameLabels.value(QStringLiteral("two"), -1), 1);
    const swf::Sprite *sprite = m->get<swf::Sprite>(7);
    QVERIFY(sprite);
    QCOMPARE(sprite->frames.size(), size_t(1));
    // Tags inside a sprite are counted apart. The one placement in the sprite body must not raise
    // the three counted for the main timeline.
    QCOMPARE(m->statistics.inSprites.value(swf::tag::PlaceObject2), 1);
    QCOMPARE(m->statistics.topLevel.value(swf::tag::PlaceObject2), 3);
    QCOMPARE(m->statistics.topLevel.value(swf::tag::PlaceObject3), 1);
    int places = 0, actions = 0;
    const swf::PlaceObject *p3 = nullptr;
    for (const swf::ControlTag &t : m->frames[0].tags) {
        if (auto *p = std::get_if<swf::PlaceObject>(&t)) {
            ++places;
            if (p->version == 3) p3 = p;
        }
        if (auto *a = std::get_if<swf::DoAction>(&t)) actions += a->actions == QByteArray("\x07\x00", 2);
    }
    // Three placements were written with placeObject2 and one with placeObject3. Both kinds arrive
    // as the same type and differ in their version field.
    QCOMPARE(places, 4);
    QCOMPARE(actions, 1);
    QVERIFY(p3 && p3->hasVisible && p3->visible);
    QCOMPARE(p3->name, QStringLiteral("field"));
    // The removal was the first tag written after the first showFrame, so it must be the first one
    // in frame 1.
    const auto *remove = std::get_if<swf::RemoveObject>(&m->frames[1].tags.at(0));
    QVERIFY(remove);
    QCOMPARE(int(remove->depth), 1);

    SwfWriter w;
    TagStream empty;
    w.defineSprite(3, empty, 1);
    w.doInitAction(3, QByteArray("\x06\x00", 2));
    w.exportAssets({{3, QStringLiteral("__Packages.Cls")}});
    w.showFrame();
    auto m2 = parseOk(w.finish());
    QVERIFY(m2);
    QCOMPARE(m2->exports.value(QStringLiteral("__Packages.Cls")), uint16_t(3));
    // The sprite was written before the init action, yet the action is the frame's first control
    // tag. Definitions go to the dictionary and take no place in the frame's list.
    const auto *init = std::get_if<swf::DoInitAction>(&m2->frames[0].tags.at(0));
    QVERIFY(init);
    QCOMPARE(init->spriteId, uint16_t(3));
    QCOMPARE(init->actions, QByteArray("\x06\x00", 2));
}

// Builds one button with the older tag and two with DefineButton2, and checks that they give the
// same kind of record and action lists.
void TstSwfParser::buttons()
{
    SwfWriter w;
    w.defineShape(1, ShapeSpec::rectangle({0, 100, 0, 100}, solidFill({1, 2, 3})));
    swf::ButtonRecord up;
    up.stateUp = up.stateOver = true;
    up.characterId = 1;
    up.depth = 1;
    up.matrix.tx = 40;
    // Starts as a copy of the visible record, so character, depth and matrix are equal and only
    // the states and the colour transform differ.
    swf::ButtonRecord hit = up;
    hit.stateUp = hit.stateOver = false;
    hit.stateHitTest = true;
    hit.colorTransform.aMult = 0.5;
    // The older button tag has room for one action list and none for its condition, so the parser
    // has to supply the condition checked below.
    w.defineButton(2, {up, hit}, QByteArray("\x07\x00", 2));
    swf::ButtonCondAction press, key;
    press.conditions = 1u << 10;  // OverUpToOverDown
    press.actions = QByteArray("\x06\x00", 2);
    // The key code sits above the lowest bit of the condition word, so 65 is stored as 130 and has
    // to be read back as 65.
    key.conditions = uint16_t(65 << 1);  // key press 'A'
    key.actions = QByteArray("\x07\x00", 2);
    w.defineButton2(3, {up, hit}, {press, key}, true);
    w.defineButton2(4, {up}, {});  // ActionOffset 0: no actions
    w.showFrame();
    auto m = parseOk(w.finish());
    QVERIFY(m);
    QVERIFY2(m->warnings.isEmpty(), qPrintable(m->warnings.join(u'\n')));

    const swf::Button *b1 = m->get<swf::Button>(2);
    QVERIFY(b1);
    QCOMPARE(b1->records.size(), size_t(2));
    QVERIFY(b1->records[0].stateUp && b1->records[0].stateOver && !b1->records[0].stateHitTest);
    QCOMPARE(b1->records[0].matrix.tx, 40.0);
    QCOMPARE(b1->actions.size(), size_t(1));
    QCOMPARE(b1->actions[0].conditions, uint16_t(1u << 11));  // OverDownToOverUp
    QCOMPARE(b1->actions[0].actions, QByteArray("\x07\x00", 2));

    const swf::Button *b2 = m->get<swf::Button>(3);
    QVERIFY(b2);
    QVERIFY(b2->trackAsMenu);
    // The colour transform is checked on this button and not on the first, because only
    // DefineButton2 records can store one.
    QCOMPARE(b2->records[1].colorTransform.aMult, 0.5);
    QVERIFY(b2->records[1].stateHitTest);
    QCOMPARE(b2->actions.size(), size_t(2));
    QCOMPARE(b2->actions[0].conditions, uint16_t(1u << 10));
    QCOMPARE(b2->actions[0].actions, QByteArray("\x06\x00", 2));
    QCOMPARE(int(b2->actions[1].keyCode), 65);
    QCOMPARE(b2->actions[1].actions, QByteArray("\x07\x00", 2));

    const swf::Button *b3 = m->get<swf::Button>(4);
    QVERIFY(b3);
    QCOMPARE(b3->records.size(), size_t(1));
    QVERIFY(b3->actions.empty());
}

// ---------------------------------------------------------------- robustness

void TstSwfParser::truncatedInputFails_data()
{
    QTest::addColumn<Compression>("compression");
    QTest::newRow("FWS") << Compression::None;
    QTest::newRow("CWS") << Compression::Zlib;
    QTest::newRow("ZWS") << Compression::Lzma;
}

// Cuts a valid movie at many lengths and expects an error text and no movie each time. The uncut
// file is parsed first, so a failure can be put down to the cut.
void TstSwfParser::truncatedInputFails()
{
    QFETCH(Compression, compression);
    const QByteArray whole = richMovie(compression);
    QVERIFY(parseOk(whole));
    // Every cut that loses part of the body loses the End tag: it is an error, reported, never a
    // crash or a silent success. (A compressed file cut inside its checksum or end marker still
    // holds the whole body.)
    const qsizetype trailer = compression == Compression::None ? 1 : 8;
    // The cuts start at length 0, so empty input and cuts inside the header are covered. Steps of
    // 3 keep the number of parses down and still hit varied positions within tags.
    for (qsizetype cut = 0; cut < whole.size() - trailer; cut += 3) {
        const swf::ParseResult r = swf::parseSwf(whole.left(cut));
        QVERIFY2(!r.ok, qPrintable(QStringLiteral("cut at %1 of %2").arg(cut).arg(whole.size())));
        QVERIFY(!r.error.isEmpty());
        QVERIFY(!r.movie);
    }
}

// Checks no decoded values, because damaged data may still form a valid movie. The test passes if
// parsing and rendering get through all rounds.
void TstSwfParser::flippedBytesNeverCrash()
{
    const QByteArray whole = richMovie(Compression::None);
    // The fixed seed gives the same damage on each run, so a failing round can be repeated.
    QRandomGenerator rng(4711);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray b = whole;
        const int flips = 1 + int(rng.bounded(4));
        for (int i = 0; i < flips; ++i) {
            // The first 8 bytes, with signature, version and length, are left alone. Otherwise
            // many rounds would end at the header and never reach the tag decoders.
            const qsizetype at = 8 + qsizetype(rng.bounded(int(b.size() - 8)));
            b[at] = char(b[at] ^ (1 << rng.bounded(8)));
        }
        const swf::ParseResult r = swf::parseSwf(b);
        // Refusing a damaged file is a valid outcome. Only accepted files go on to the renderer,
        // which then has to cope with odd but parsed values.
        if (!r.ok) continue;
        ++accepted;
        render::Renderer renderer(r.movie);
        // At most three frames at a small size keep the 3000 rounds short, even if the damage
        // produced a movie with many frames.
        for (size_t f = 0; f < r.movie->frames.size() && f < 3; ++f)
            renderer.renderToImage(frameTree(*r.movie, f), QSize(80, 60));
    }
    qInfo("%d of 3000 corrupted files still parsed (and rendered)", accepted);
}

void TstSwfParser::hostileSizes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("parses");  // the container is sound; only the hostile tag is dropped

    {  // zlib data that inflates to 50 MB: decompression stops at the declared length (the
       // zeros read as an End tag), or is refused when the declared length is beyond the cap
        QByteArray body(50 * 1024 * 1024, '\0');
        // The data is compressed once and used for both declared lengths, so the two rows differ
        // only in the header.
        const QByteArray z = zlibCompress(body);
        for (uint32_t declared : {1000u, 0xFFFFFFF0u}) {
            // The header is put together by hand, signature, version, then length, because the
            // length has to disagree with the data that follows.
            BitWriter out;
            out.bytes("CWS");
            out.u8(8);
            out.u32(declared);
            out.bytes(z);
            QTest::addRow("zip bomb, declared %u", declared) << out.take() << (declared == 1000u);
        }
    }
    {  // declared length beyond the hard cap
        SwfWriter w;
        QByteArray b = w.finish(Compression::Zlib);
        // Bytes 4 to 7 hold the length with the lowest byte first, so these values declare
        // 0x7FFFFFFF bytes.
        b[4] = b[5] = b[6] = char(0xFF);
        b[7] = char(0x7F);
        QTest::newRow("huge declared length") << b << false;
    }
    {  // tag that claims 2 GB: the movie ends before it, as the player ended it
        SwfWriter w;
        w.rawTagHeader(swf::tag::DefineShape, 0x7FFFFFFF, QByteArray(10, 'x'));
        QTest::newRow("tag length past end") << w.finish() << true;
    }
    {  // fill style count 65535 with a handful of bytes
        SwfWriter w;
        BitWriter t;
        t.u16(1);
        writeRect(t, {0, 10, 0, 10});
        // A count byte of 0xFF means that the real count follows as 16 bits, which allows the
        // claim of 65535 styles.
        t.u8(0xFF);
        t.u16(0xFFFF);
        t.bytes(QByteArray(20, '\0'));
        w.tag(swf::tag::DefineShape3, t.take());
        w.showFrame();
        QTest::newRow("huge style count") << w.finish() << true;
    }
    {  // bitmap of 65535 x 65535 pixels from a few bytes
        SwfWriter w;
        BitWriter t;
        t.u16(1);
        t.u8(5);
        t.u16(0xFFFF);
        t.u16(0xFFFF);
        // The data inflates to 1 MB, while the claimed size at 4 bytes per pixel would need about
        // 17 GB.
        t.bytes(zlibCompress(QByteArray(1 << 20, '\0')));
        w.tag(swf::tag::DefineBitsLossless2, t.take(), true);
        w.showFrame();
        QTest::newRow("huge bitmap") << w.finish() << true;
    }
    {  // 8000 x 8000 bitmap with matching data, times 20: the movie-wide pixel budget stops it
        SwfWriter w;
        BitWriter t;
        t.u16(1);
        t.u8(3);
        t.u16(4000);
        t.u16(4000);
        t.u8(0);
        // One palette colour of 3 bytes is followed by one index byte per pixel. The width of 4000
        // is a multiple of 4, so the rows need no padding and the data matches the declared size
        // exactly.
        QByteArray data(3 + 4000 * 4000, '\0');
        const QByteArray z = zlibCompress(data);
        // Each bitmap is valid on its own with 16 million pixels. Together the eight ask for 128
        // million, so only a limit kept across the whole movie can stop them.
        for (uint16_t id = 1; id <= 8; ++id) {
            BitWriter b;
            b.u16(id); b.u8(3); b.u16(4000); b.u16(4000); b.u8(0);
            b.bytes(z);
            w.tag(swf::tag::DefineBitsLossless, b.take(), true);
        }
        w.showFrame();
        QTest::newRow("bitmap budget") << w.finish(Compression::Zlib) << true;
    }
    {  // font with 65535 glyphs and no table
        SwfWriter w;
        BitWriter t;
        t.u16(1);
        t.u8(0);
        t.u8(0);
        t.u8(0);
        // The tag claims 65535 glyphs and then ends almost at once, so the count cannot be trusted
        // for reserving memory or reading offsets.
        t.u16(0xFFFF);
        t.u16(4);
        w.tag(swf::tag::DefineFont2, t.take());
        w.showFrame();
        QTest::newRow("huge glyph count") << w.finish() << true;
    }
    {  // LZMA properties asking for a 4 GB dictionary
        SwfWriter w;
        w.showFrame();
        QByteArray b = w.finish(Compression::Lzma);
        // In a ZWS file the 8 byte header is followed by a 4 byte compressed length and one
        // property byte. The dictionary size is therefore at bytes 13 to 16.
        b[13] = b[14] = b[15] = b[16] = char(0xFF);
        QTest::newRow("lzma dictionary") << b << true;
    }
}

// Each row says whether the file as a whole should parse. A refusal must come with an error text,
// and an accepted movie must also render after its bad tag was dropped.
void TstSwfParser::hostileSizes()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, parses);
    const swf::ParseResult r = swf::parseSwf(file);
    QCOMPARE(r.ok, parses);
    if (!r.ok) {
        QVERIFY(!r.error.isEmpty());
        return;
    }
    render::Renderer renderer(r.movie);
    renderer.renderToImage(frameTree(*r.movie), QSize(64, 48));
    // Compared as a QByteArray because the data tag is a plain char pointer, and comparing two of
    // those would compare addresses and not text.
    if (QTest::currentDataTag() == QByteArrayLiteral("bitmap budget")) {
        int decoded = 0;
        for (const swf::Character &c : r.movie->dictionary)
            if (auto *b = std::get_if<swf::Bitmap>(&c.data); b && !b->image.isNull()) ++decoded;
        // At least one bitmap must be decoded and at least one of the eight refused. The bounds
        // leave the exact size of the budget open.
        QVERIFY(decoded >= 1 && decoded < 8);
    }
}

// The disassembler, the assembler and the interpreter share one list of codes: a
// listing names each action, its operands and nested bodies, and stops cleanly at
// a record whose payload runs past the end.
void TstSwfParser::disassemblesWhatTheAssemblerWrites()
{
    // The function body runs from the parameter list to the label end and the jump goes to the
    // label out, so the listing has to resolve both to byte positions.
    const QByteArray code = vedaris::flash::test::actions(
        "pool 'x'; push c:0, 1.5, 'ab', r:2, null, undefined, true; function f p >end; push 7; return; end:; "
        "jump out; prevframe; out:; getUrl 'FSCommand:quit' ''");
    // Offsets count from the start of the code, also inside the function body. The Push at 42
    // takes 8 bytes and the Return at 50 one, which makes the stated size of 9. The Jump at 51
    // takes 5, so PrevFrame is at 56 and the target is 57.
    const QStringList want = {
        "0000 ConstantPool 0:'x'",
        "0007 Push c:0, 1.5, 'ab', r:2, null, undefined, true",
        "0031 DefineFunction f (p) size 9",
        "  0042 Push 7",
        "  0050 Return",
        "0051 Jump -> 57",
        "0056 PrevFrame",
        "0057 GetUrl 'FSCommand:quit', ''",
        "0076 End",
    };
    QCOMPARE(vedaris::flash::swf::disassembleActions(code, 8), want);
    // Truncated: the Push claims more bytes than there are.
    const QStringList cut = vedaris::flash::swf::disassembleActions(code.left(10), 8);
    // The ten bytes kept are the 7 byte pool record and the 3 byte header of the Push, without any
    // of its payload. The listing gives a line for each and then stops.
    QCOMPARE(cut.size(), 2);
    QVERIFY(cut[1].contains("truncated"));
}

QTEST_MAIN(TstSwfParser)
#include "tst_swfParser.moc"
