// Third-party SWF files: header facts and tag statistics as documented beside the files, clean
// decoding of every tag, rendering of every frame, and the two reference pictures.

#include "flash_common/frameTree.h"
#include "flash_common/imageCompare.h"
#include "flash/authoring/swfWriter.h"

#include "flash/render/renderTree.h"
#include "flash/swf/swfParser.h"

#include <QImage>
#include <QPainter>
#include <QFileInfo>
#include <QTest>

using namespace vedaris::flash;

namespace {

// Checks the parser and renderer against real SWF files kept in the test data directory. One table
// of expected header values and tag counts feeds two tests: one parses each file and compares the
// facts, the other renders each of its frames. Two further tests compare a rendered picture with a
// stored one by the share of pixels that differ, and the last looks up particular fonts, bitmaps,
// buttons and labels. Each test parses its own input, so no state passes between them.
QString dataPath(const QString &name) { return QStringLiteral(VEDARIS_TESTDATA_DIR "/swf/") + name; }

// Reads a list such as "26:41 28:5" into a map with 26 -> 41 and 28 -> 5. An empty list gives an
// empty map, which stands for "no tags". Each item must contain a colon, because kv[1] is read
// without a check, and a code listed twice keeps its last count.
QMap<uint16_t, int> counts(const QString &list)
{
    QMap<uint16_t, int> m;
    for (const QString &item : list.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList kv = item.split(u':');
        m[uint16_t(kv[0].toUInt())] = kv[1].toInt();
    }
    return m;
}

// QMap iterates in ascending key order, so two equal maps give the same text whatever order their
// entries were listed in. Comparing these texts instead of the maps makes a failed check print tag
// names and counts.
QString describe(const QMap<uint16_t, int> &m)
{
    QStringList parts;
    for (auto it = m.begin(); it != m.end(); ++it) parts << QStringLiteral("%1:%2").arg(swf::tagName(it.key())).arg(*it);
    return parts.join(u' ');
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// test of the same name, which then runs once per row.
class TstSwfFiles : public QObject {
    Q_OBJECT
private slots:
    void headerAndStatistics_data();
    void headerAndStatistics();
    // Uses the same rows as the statistics test, so a file added there is also rendered. Only the
    // "file" column is fetched by the rendering test.
    void rendersEveryFrame_data() { headerAndStatistics_data(); }
    void rendersEveryFrame();
    void matchesReferencePicture_data();
    void matchesReferencePicture();
    void strokesMatchReference();
    void contentDetails();
};

// The values in a row must follow the order and types of the addColumn calls. Sizes are in pixels,
// and the last two columns are "code:count" lists for counts(), one for tags of the main timeline
// and one for tags nested in sprites.
void TstSwfFiles::headerAndStatistics_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<int>("version");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("fps");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("topLevel");
    QTest::addColumn<QString>("inSprites");

    // The 1:15 entry counts ShowFrame tags and agrees with the 15 frames of the header. The 1:2 in
    // the second list belongs to sprite timelines and does not add to the movie's frame count.
    QTest::newRow("e2guardian") << "e2guardian-blockedflash.swf" << "CWS" << 10 << QSize(350, 150) << 24.0 << 15
        << "69:1 77:1 9:1 12:2 43:2 83:1 2:1 39:2 75:2 73:2 88:2 11:2 74:2 34:2 26:41 28:5 1:15" << "26:2 1:2";
    QTest::newRow("expressInstall") << "swfobject-expressInstall.swf" << "CWS" << 6 << QSize(310, 130) << 12.0 << 1
        << "9:1 12:1 1:1" << "";
    QTest::newRow("soundmanager2") << "soundmanager2.swf" << "CWS" << 8 << QSize(16, 16) << 30.0 << 1
        << "9:1 39:1 56:1 59:1 12:1 1:1" << "";
    QTest::newRow("dojox-storage") << "dojox-storage_dialog.swf" << "CWS" << 7 << QSize(215, 138) << 12.0 << 1
        << "9:1 2:8 39:44 56:46 34:1 12:1 26:3 48:1 37:1 59:36 1:1" << "26:37 1:27 12:11 28:3";
    QTest::newRow("dojox-hfp") << "dojox-hfp.swf" << "CWS" << 6 << QSize(640, 420) << 12.0 << 1
        << "9:1 36:1 2:1 39:1 26:1 1:1" << "26:1 1:1";
    QTest::newRow("zeroclipboard") << "zeroclipboard-ZeroClipboard.swf" << "CWS" << 14 << QSize(500, 375) << 24.0 << 1
        << "69:1 77:1 65:1 9:1 41:1 43:1 82:1 76:1 1:1" << "";
    QTest::newRow("mediaelement") << "mediaelement-flashmediaelement.swf" << "CWS" << 14 << QSize(500, 375) << 24.0 << 1
        << "69:1 77:1 65:1 9:1 41:1 43:1 2:5 22:1 32:6 83:2 75:1 73:1 88:1 11:1 74:3 37:2 34:6 39:5 56:1 82:1 76:1 1:1"
        << "26:19 1:5 43:1";
    QTest::newRow("flowplayer") << "flowplayer.swf" << "CWS" << 14 << QSize(500, 375) << 50.0 << 1
        << "69:1 77:1 65:1 9:1 41:1 43:1 2:1 39:2 56:1 82:1 76:1 1:1" << "26:1 70:1 1:2";
    QTest::newRow("freehep-shapes") << "freehep-shapes.swf" << "CWS" << 8 << QSize(400, 300) << 20.0 << 1
        << "69:1 83:8 26:8 1:1" << "";
    QTest::newRow("freehep-text") << "freehep-text.swf" << "CWS" << 8 << QSize(400, 300) << 20.0 << 1
        << "69:1 83:7 10:1 33:1 26:8 1:1" << "";
    QTest::newRow("freehep-image") << "freehep-image-jpeg.swf" << "CWS" << 8 << QSize(400, 300) << 20.0 << 1
        << "69:1 83:9 35:1 26:9 1:1" << "";
    // This row and the next expect the same facts as expressInstall above. Only the signature
    // differs, FWS for an uncompressed body and ZWS for LZMA, so a difference in the counts would
    // point at unpacking and not at tag decoding.
    QTest::newRow("derived-fws") << "derived/expressInstall-fws.swf" << "FWS" << 6 << QSize(310, 130) << 12.0 << 1
        << "9:1 12:1 1:1" << "";
    QTest::newRow("derived-zws") << "derived/expressInstall-zws.swf" << "ZWS" << 6 << QSize(310, 130) << 12.0 << 1
        << "9:1 12:1 1:1" << "";
}

void TstSwfFiles::headerAndStatistics()
{
    QFETCH(QString, file);
    QFETCH(QString, signature);
    QFETCH(int, version);
    QFETCH(QSize, size);
    QFETCH(double, fps);
    QFETCH(int, frames);
    QFETCH(QString, topLevel);
    QFETCH(QString, inSprites);

    const swf::ParseResult r = swf::parseSwfFile(dataPath(file));
    QVERIFY2(r.ok, qPrintable(r.error));
    // The reference stays valid only as long as r, which holds the movie. It is taken after the
    // check on r.ok because a failed parse may leave no movie to dereference.
    const swf::Movie &m = *r.movie;
    QCOMPARE(QString::fromLatin1(m.header.signature, 3), signature);
    QCOMPARE(int(m.header.version), version);
    // SWF measures in twips, 20 to a pixel, so a stage 7000 units wide compares as 350.
    QCOMPARE(QSize(m.header.frameSize.width() / 20, m.header.frameSize.height() / 20), size);
    QCOMPARE(m.header.framesPerSecond(), fps);
    QCOMPARE(int(m.header.frameCount), frames);
    // The header's count is only a declaration, so the number of frames really decoded is compared
    // as well.
    QCOMPARE(int(m.frames.size()), frames);
    QCOMPARE(describe(m.statistics.topLevel), describe(counts(topLevel)));
    QCOMPARE(describe(m.statistics.inSprites), describe(counts(inSprites)));
    // Every tag of these files is well formed: nothing may have been skipped as malformed.
    QVERIFY2(m.warnings.isEmpty(), qPrintable(m.warnings.join(u'\n')));
}

// Renders frame after frame with one Renderer, so whatever it keeps from one frame is in place
// when the next is drawn.
void TstSwfFiles::rendersEveryFrame()
{
    QFETCH(QString, file);
    const swf::ParseResult r = swf::parseSwfFile(dataPath(file));
    QVERIFY2(r.ok, qPrintable(r.error));
    render::Renderer renderer(r.movie);
    const QSize size(r.movie->header.frameSize.width() / 20, r.movie->header.frameSize.height() / 20);
    for (size_t f = 0; f < r.movie->frames.size(); ++f) {
        const QImage img = renderer.renderToImage(test::frameTree(*r.movie, f), size);
        QCOMPARE(img.size(), size);
        // The stage is painted: its background is opaque.
        QCOMPARE(qAlpha(img.pixel(0, 0)), 255);
    }
}

void TstSwfFiles::matchesReferencePicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reference");
    // The bound is a fraction of all pixels: 0.02 allows 2% of them to differ.
    QTest::addColumn<double>("bound");
    // Both pictures differ from ours only where antialiasing and text rasterisation differ:
    // two independent rasterisers of the same shapes differ in about 1.6% of pixels.
    QTest::newRow("shapes") << "freehep-shapes.swf" << "freehep-shapes.png" << 0.02;
    // The text file is held against the picture of the shapes file, so glyph outlines from its
    // font must land where the plain shapes do.
    QTest::newRow("text as font") << "freehep-text.swf" << "freehep-shapes.png" << 0.02;
    QTest::newRow("image") << "freehep-image-jpeg.swf" << "freehep-image.png" << 0.02;
}

// Draws at the reference's own size so that pixels can be compared one to one without scaling
// either picture.
void TstSwfFiles::matchesReferencePicture()
{
    QFETCH(QString, file);
    QFETCH(QString, reference);
    QFETCH(double, bound);
    const swf::ParseResult r = swf::parseSwfFile(dataPath(file));
    QVERIFY2(r.ok, qPrintable(r.error));
    QImage ref(dataPath(reference));
    // QImage gives a null image when the file is missing or unreadable. Stopping here keeps that
    // from turning into a rendering of size 0 x 0.
    QVERIFY(!ref.isNull());
    render::Renderer renderer(r.movie);
    const QImage ours = renderer.renderToImage(test::frameTree(*r.movie), ref.size());
    // A channel has to differ by more than 64 of 255 levels, about 25%, before the pixel counts.
    // Slight differences along antialiased edges therefore stay out of the share.
    const double share = test::differingShare(ours, ref, 64);
    qInfo("%s: %.2f%% of pixels differ by more than 25%% in a channel", qPrintable(file), share * 100);
    // The picture is saved before the check below because a failing QVERIFY2 returns from the
    // function at once. For freehep-text.swf it is written as freehep-text-ours.png in the working
    // directory.
    if (share >= bound) ours.save(QStringLiteral("%1-ours.png").arg(QFileInfo(file).baseName()));
    QVERIFY2(share < bound, qPrintable(QStringLiteral("%1%").arg(share * 100)));
}

// Thick strokes with each cap and join, written as a DefineShape4 and compared
// with the same drawing by Java2D (strokes/Strokes.java made strokes.png).
void TstSwfFiles::strokesMatchReference()
{
    using namespace vedaris::flash::test;
    // The rectangle lists x before y, minimum before maximum, so 4000 by 3000 twips is a stage of
    // 200 by 150 pixels.
    SwfWriter w(8, {0, 4000, 0, 3000}, 12);
    w.setBackgroundColor({255, 255, 255});
    ShapeSpec s;
    const swf::CapStyle caps[] = {swf::CapStyle::None, swf::CapStyle::Round, swf::CapStyle::Square};
    const swf::JoinStyle joins[] = {swf::JoinStyle::Miter, swf::JoinStyle::Round, swf::JoinStyle::Bevel};
    // Line styles 1 to 3 vary only the cap. The width of 240 twips is 12 pixels, so a wrong cap
    // changes a visible block at each end.
    for (int i = 0; i < 3; ++i) {
        swf::LineStyle l = lineStyle(240, {20, 40, 160, 255});
        l.startCap = l.endCap = caps[i];
        s.lines.push_back(l);
    }
    // Line styles 4 to 6 vary the join and have no caps, so a difference in these strokes comes
    // from the corner.
    for (int i = 0; i < 3; ++i) {
        swf::LineStyle l = lineStyle(240, {20, 40, 160, 255});
        l.startCap = l.endCap = swf::CapStyle::None;
        l.join = joins[i];
        // At the V corners drawn below the miter is about 1.3 times the line width, well under
        // this limit, so the pointed join is drawn in full.
        l.miterLimit = 10;
        s.lines.push_back(l);
    }
    // Style numbers count from 1 and 0 means none, hence i + 1. The three lines lie at y = 30, 70
    // and 110 pixels and run from x = 30 to 90.
    for (int i = 0; i < 3; ++i)
        s.moveStyle(600, 20 * (30 + 40 * i), 0, 0, uint32_t(i + 1)).lineTo(1800, 20 * (30 + 40 * i));
    // Each V goes down 25 pixels and up again within one path. Without the shared middle point
    // there would be two line ends and no join to compare.
    for (int i = 0; i < 3; ++i)
        s.moveStyle(2400, 20 * (15 + 45 * i), 0, 0, uint32_t(i + 4))
            .lineTo(3000, 20 * (40 + 45 * i))
            .lineTo(3600, 20 * (15 + 45 * i));
    // Written as DefineShape4 because the earlier shape tags have no fields for caps, joins or a
    // miter limit.
    w.defineShape(1, s, 4);
    w.placeObject2({.depth = 1, .characterId = 1});
    w.showFrame();
    const swf::ParseResult r = swf::parseSwf(w.finish());
    QVERIFY2(r.ok, qPrintable(r.error));
    QImage ref(dataPath(QStringLiteral("strokes/strokes.png")));
    QVERIFY(!ref.isNull());
    render::Renderer renderer(r.movie);
    const QImage ours = renderer.renderToImage(test::frameTree(*r.movie), ref.size());
    const double share = differingShare(ours, ref, 64);
    qInfo("strokes: %.2f%% of pixels differ by more than 25%% in a channel", share * 100);
    // Straight strokes leave the rasterisers little to disagree on; one wrong cap
    // would already differ in half a percent of the picture.
    if (share >= 0.002) ours.save(QStringLiteral("strokes-ours.png"));
    QVERIFY2(share < 0.002, qPrintable(QStringLiteral("%1%").arg(share * 100)));
}

// Each block parses one file and looks into its dictionary. The pointers taken there refer to that
// file's movie and need its parse result to stay in scope.
void TstSwfFiles::contentDetails()
{
    // The facts the files' documentation states about particular tags.
    auto hfp = swf::parseSwfFile(dataPath(QStringLiteral("dojox-hfp.swf")));
    QVERIFY(hfp.ok);
    const swf::Bitmap *bm = nullptr;
    const swf::Shape *bitmapShape = nullptr;
    // The loop keeps the last bitmap and the last shape it meets. The table above lists one tag of
    // each kind for this file, so there is no choice to make.
    for (const swf::Character &c : hfp.movie->dictionary) {
        if (auto *b = std::get_if<swf::Bitmap>(&c.data)) bm = b;
        if (auto *s = std::get_if<swf::Shape>(&c.data)) bitmapShape = s;
    }
    QVERIFY(bm && bitmapShape);
    QCOMPARE(bm->image.size(), QSize(529, 330));
    QCOMPARE(bitmapShape->fillStyles.size(), size_t(1));
    QCOMPARE(bitmapShape->fillStyles[0].type, swf::FillType::ClippedBitmap);

    auto image = swf::parseSwfFile(dataPath(QStringLiteral("freehep-image-jpeg.swf")));
    QVERIFY(image.ok);
    // The size and alpha checks sit inside the loop, so without this flag a movie with no decoded
    // bitmap would pass unchecked.
    bool found = false;
    for (const swf::Character &c : image.movie->dictionary)
        if (auto *b = std::get_if<swf::Bitmap>(&c.data)) {
            // AlphaDataOffset is 0 in this file: the JPEG must still be found and decoded.
            QCOMPARE(b->image.size(), QSize(64, 32));
            QCOMPARE(qAlpha(b->image.pixel(10, 10)), 255);
            found = true;
        }
    QVERIFY(found);

    auto dojo = swf::parseSwfFile(dataPath(QStringLiteral("dojox-storage_dialog.swf")));
    QVERIFY(dojo.ok);
    bool sawText = false, sawDeviceFont = false;
    for (const swf::Character &c : dojo.movie->dictionary) {
        if (auto *e = std::get_if<swf::EditText>(&c.data)) {
            sawText = e->initialText.contains(QStringLiteral("Press Finished when done"));
        }
        // A device font shows up as a font with a name and no glyph outlines.
        if (auto *f = std::get_if<swf::Font>(&c.data)) sawDeviceFont = f->name == u"_sans" && f->glyphs.empty();
    }
    QVERIFY(sawText);
    QVERIFY(sawDeviceFont);
    // The name is looked up before its id is used, since value() returns a default id for a name
    // that is not exported.
    QVERIFY(dojo.movie->exports.contains(QStringLiteral("BoundingBox")));
    QVERIFY(dojo.movie->get<swf::Sprite>(dojo.movie->exports.value(QStringLiteral("BoundingBox"))));

    auto e2 = swf::parseSwfFile(dataPath(QStringLiteral("e2guardian-blockedflash.swf")));
    QVERIFY(e2.ok);
    // The default of -1 separates a missing label from one on frame 0, which is a valid index.
    QCOMPARE(e2.movie->frameLabels.value(QStringLiteral("intro"), -1) >= 0, true);
    QCOMPARE(e2.movie->frameLabels.value(QStringLiteral("outro"), -1) >= 0, true);
    int glyphs = 0, buttons = 0, withActions = 0;
    for (const swf::Character &c : e2.movie->dictionary) {
        // Glyphs are added up over all fonts of the movie, while the button counters below
        // separate buttons with actions from those without.
        if (auto *f = std::get_if<swf::Font>(&c.data)) glyphs += int(f->glyphs.size());
        if (auto *b = std::get_if<swf::Button>(&c.data)) {
            ++buttons;
            withActions += b->actions.empty() ? 0 : 1;
        }
    }
    QCOMPARE(glyphs, 10);  // 9 + 1 glyph subsets
    QCOMPARE(buttons, 2);
    QCOMPARE(withActions, 1);
}

// The class is declared in this .cpp, so its generated moc code has to be included after it.
QTEST_MAIN(TstSwfFiles)
#include "tst_swfFiles.moc"
