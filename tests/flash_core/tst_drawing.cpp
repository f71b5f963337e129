// The drawing API: what scripts draw is measured, hit-tested, drawn and kept by
// duplicateMovieClip, and hostile coordinates and endless drawing stay bounded.

#include "testMovie.h"

#include "flash/core/drawing.h"
#include "flash/render/renderTree.h"

#include <QtTest>

#include <cmath>

using namespace vedaris::flash;
using namespace vedaris::flash::test;

namespace {

// "mc.name(args...)" as assembler lines.
QString call(const QString &name, const QStringList &args) { return callMethod(QStringLiteral("mc"), name, args); }

// An empty clip "mc" at (x, y) on the root, then `drawing` on it.
QByteArray drawingMovie(const QString &drawing, int x = 0, int y = 0)
{
    // The numbers go into the template before `drawing` is joined on, so a percent sign in
    // `drawing` is left alone. The clip is moved before it is drawn on, and since drawing
    // coordinates are the clip's own, a point (10, 10) in a clip at (100, 100) lies at (110, 110)
    // on the stage.
    const QString source = QStringLiteral("push 'mc', 1, 'mc', 2, '_root'; getvariable; push 'createEmptyMovieClip'; callmethod; pop\n"
                                          "push 'mc'; getvariable; push '_x', %1; setmember\n"
                                          "push 'mc'; getvariable; push '_y', %2; setmember\n")
                               .arg(x)
                               .arg(y) +
                           drawing;
    return scriptMovie(source);
}

// Draws three sides from the pen's starting point, the clip's origin, and leaves the fourth to
// endFill, which closes the fill. The colour 16711680 is 255 * 65536, pure red, which the
// rendering test looks for in its pixels.
QString square(int size)
{
    return call(QStringLiteral("beginFill"), {QStringLiteral("16711680")}) +
           call(QStringLiteral("lineTo"), {QString::number(size), QStringLiteral("0")}) +
           call(QStringLiteral("lineTo"), {QString::number(size), QString::number(size)}) +
           call(QStringLiteral("lineTo"), {QStringLiteral("0"), QString::number(size)}) + call(QStringLiteral("endFill"), {});
}

} // namespace

// Most tests build a one-script movie and ask the running player about it; the last works on
// core::Drawing directly. In a TestPlayer, `->` reaches the player and `.log` holds what its
// scripts traced or aborted.
class TestFlashDrawing : public QObject {
    Q_OBJECT
private slots:
    void boundsAndShapeHits_data()
    {
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<QString>("width");
        // Sizes are text because getVariable hands script values back as strings.
        QTest::addColumn<QString>("height");
        // The clip sits at (100, 100), so (110, 110) is its own (10, 10). In the triangle that is
        // inside, as 10 + 10 is under 100; in the ring it is in the band outside the hole, which
        // begins at 25. For the lines, (150, 152) is 2 pixels below the upper one, within its half
        // width of 5.
        QTest::addColumn<QPointF>("inside");  // stage pixels on the drawing
        // The triangle's (190, 190) is its own (90, 90), past the slanted side but within the 100
        // by 100 box. The lines' (150, 175) is 25 pixels from both. Their bounds run from -5 to
        // 105 across and 45 to 105 down, hence 110 by 60.
        QTest::addColumn<QPointF>("outside"); // in its bounds, off the drawing
        // A fill left open is closed back to where it began.
        QTest::newRow("open triangle")
            << call(QStringLiteral("beginFill"), {QStringLiteral("255")}) +
                   call(QStringLiteral("lineTo"), {QStringLiteral("100"), QStringLiteral("0")}) +
                   call(QStringLiteral("lineTo"), {QStringLiteral("0"), QStringLiteral("100")}) + call(QStringLiteral("endFill"), {})
            << "100" << "100" << QPointF(110, 110) << QPointF(190, 190);
        // A 10-pixel line: half its width lies beyond each end and side.
        QTest::newRow("thick line")
            << call(QStringLiteral("lineStyle"), {QStringLiteral("10")}) +
                   call(QStringLiteral("moveTo"), {QStringLiteral("0"), QStringLiteral("50")}) +
                   call(QStringLiteral("lineTo"), {QStringLiteral("100"), QStringLiteral("50")}) +
                   call(QStringLiteral("moveTo"), {QStringLiteral("0"), QStringLiteral("100")}) +
                   call(QStringLiteral("lineTo"), {QStringLiteral("100"), QStringLiteral("100")})
            << "110" << "60" << QPointF(150, 152) << QPointF(150, 175);
        // Two contours in one fill: the inner one is a hole.
        QTest::newRow("ring")
            << call(QStringLiteral("beginFill"), {QStringLiteral("0")}) +
                   call(QStringLiteral("moveTo"), {QStringLiteral("0"), QStringLiteral("0")}) +
                   call(QStringLiteral("lineTo"), {QStringLiteral("100"), QStringLiteral("0")}) +
                   call(QStringLiteral("lineTo"), {QStringLiteral("100"), QStringLiteral("100")}) +
                   call(QStringLiteral("lineTo"), {QStringLiteral("0"), QStringLiteral("100")}) +
                   call(QStringLiteral("moveTo"), {QStringLiteral("25"), QStringLiteral("25")}) +
                   call(QStringLiteral("lineTo"), {QStringLiteral("75"), QStringLiteral("25")}) +
                   call(QStringLiteral("lineTo"), {QStringLiteral("75"), QStringLiteral("75")}) +
                   call(QStringLiteral("lineTo"), {QStringLiteral("25"), QStringLiteral("75")}) +
                   call(QStringLiteral("endFill"), {})
            << "100" << "100" << QPointF(110, 110) << QPointF(150, 150);
    }

    // The coordinates and the flag travel through script variables, so one installed handler can
    // answer several questions. Its arguments are pushed last first, and 'hit' goes on the stack
    // before them so that setvariable finds the name under the result.
    void boundsAndShapeHits()
    {
        QFETCH(QString, drawing);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QPointF, inside);
        QFETCH(QPointF, outside);
        // Every frame the root asks mc.hitTest(hx, hy, hs) into `hit`.
        const QString probe = QStringLiteral("push '_root'; getvariable; push 'onEnterFrame'; function - >e1\n"
                                             "  push 'hit', 'hs'; getvariable; push 'hy'; getvariable; push 'hx'; getvariable\n"
                                             "  push 3, 'mc'; getvariable; push 'hitTest'; callmethod; setvariable\n"
                                             "e1:; setmember\n");
        // The probe follows the drawing in the same script, so the clip exists and is complete
        // before the handler first runs.
        TestPlayer p(drawingMovie(drawing + probe, 100, 100));
        // An aborted script would leave the clip half drawn and make the comparisons below
        // misleading.
        QVERIFY(p.log->aborts.isEmpty());
        QCOMPARE(p->getVariable(QStringLiteral("mc._width")), width);
        QCOMPARE(p->getVariable(QStringLiteral("mc._height")), height);
        // The outside point is asked about twice: it misses the shape yet hits the bounds. The
        // second answer shows that the miss comes from the shape test and not from a point that
        // lies off the clip altogether.
        for (auto [at, shape, want] : {std::tuple{inside, true, "true"}, std::tuple{outside, true, "false"},
                                       std::tuple{outside, false, "true"}}) {
            p->setVariable(QStringLiteral("hx"), QString::number(at.x()));
            p->setVariable(QStringLiteral("hy"), QString::number(at.y()));
            p->setVariable(QStringLiteral("hs"), shape ? QStringLiteral("true") : QString());
            // `hit` is computed by onEnterFrame, so without a tick it would still hold the answer
            // to the previous question.
            p->tick();
            QCOMPARE(p->getVariable(QStringLiteral("hit")), QString::fromLatin1(want));
        }
    }

    // The hole covers 25 to 75 in the clip, which is 125 to 175 on the stage. So (150, 150) falls
    // in it, while (110, 150) is the clip's own (10, 50), in the left band.
    void clipButtonsTakeTheMouseOnTheirShape()
    {
        // A ring with onPress: the hole lets the click through, the ring takes it.
        const QString ring = call(QStringLiteral("beginFill"), {QStringLiteral("0")}) +
                             call(QStringLiteral("lineTo"), {QStringLiteral("100"), QStringLiteral("0")}) +
                             call(QStringLiteral("lineTo"), {QStringLiteral("100"), QStringLiteral("100")}) +
                             call(QStringLiteral("lineTo"), {QStringLiteral("0"), QStringLiteral("100")}) +
                             call(QStringLiteral("moveTo"), {QStringLiteral("25"), QStringLiteral("25")}) +
                             call(QStringLiteral("lineTo"), {QStringLiteral("75"), QStringLiteral("25")}) +
                             call(QStringLiteral("lineTo"), {QStringLiteral("75"), QStringLiteral("75")}) +
                             call(QStringLiteral("lineTo"), {QStringLiteral("25"), QStringLiteral("75")}) +
                             call(QStringLiteral("endFill"), {}) +
                             QStringLiteral("push 'mc'; getvariable; push 'onPress'; function - >e1\n"
                                            "  push 'press'; trace\n"
                                            "e1:; setmember\n");
        TestPlayer p(drawingMovie(ring, 100, 100));
        for (auto [at, pressed] : {std::pair{QPointF(150, 150), false}, std::pair{QPointF(110, 150), true}}) {
            // Each round starts with an empty log, so a press counted here belongs to this point.
            p.log->traces.clear();
            // The player takes mouse positions in twips, 20 to the pixel: (150, 150) becomes
            // (3000, 3000).
            p->mouseMove(at * 20);
            p->mouseDown(at * 20);
            p->mouseUp(at * 20);
            QCOMPARE(p.log->traces.contains(QStringLiteral("press")), pressed);
        }
    }

    void drawingIsRenderedAndDuplicated()
    {
        const QString dup = QStringLiteral("push 'copy', 5, 'copy', 3, 'mc'; getvariable; push 'duplicateMovieClip'; callmethod; pop\n"
                                           "push 'copy'; getvariable; push '_x', 200; setmember\n");
        // The square must be drawn before the clip is duplicated, since the copy gets what has
        // been drawn by then. The script then changes the copy's _x alone, so it keeps the
        // original's _y of 20.
        TestPlayer p(drawingMovie(square(50) + dup, 20, 20));
        QCOMPARE(p->getVariable(QStringLiteral("copy._width")), QStringLiteral("50"));
        render::Renderer renderer(p.movie);
        // The frame size is in twips. Dividing by 20 gives one image pixel per stage pixel, so the
        // points below can be read as stage positions.
        const swf::Rect &frame = p.movie->header.frameSize;
        const QImage img = renderer.renderToImage(p->renderTree(), QSize(frame.width() / 20, frame.height() / 20));
        // The pixels read below reach x 245 and y 90, which must lie within the image.
        QVERIFY(img.width() >= 300 && img.height() >= 100);
        // The original covers 20 to 70 both ways and the copy 200 to 250 across. So (45, 45) and
        // (245, 45) are red, (120, 45) is in the gap between them and (45, 90) is below the
        // original.
        for (auto [x, y, red] : {std::tuple{45, 45, true}, std::tuple{245, 45, true}, std::tuple{120, 45, false},
                                 std::tuple{45, 90, false}})
            QVERIFY2((qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 50) == red,
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
    }

    void hostileDrawingStaysBounded()
    {
        core::Drawing d;
        // With a line style and a fill both set, each edge belongs to an outline and to an area,
        // so both are put under load.
        d.lineStyle(swf::LineStyle{});
        d.beginFill(swf::FillStyle{});
        // Coordinates beyond any shape, and not numbers at all.
        for (double v : {std::nan(""), 1e308, -1e308, HUGE_VAL})
            d.lineTo({core::drawingTwips(v), core::drawingTwips(-v)});
        // Each value went in with its opposite as the other coordinate, so both axes saw both
        // signs. One NaN or infinity let through would show in the width or height.
        const QRectF b = d.bounds();
        QVERIFY(std::isfinite(b.width()) && std::isfinite(b.height()));
        // A script drawing without end is held to a fixed number of edges.
        for (size_t i = 0; i < core::Drawing::MaxEdges + 1000; ++i)
            d.lineTo({int32_t(i % 2000), int32_t(i % 3)});
        // Neighbouring points differ in x at each step, even where 1999 wraps to 0, so no edge has
        // zero length. The count can therefore be held down by the limit alone and not by dropped
        // duplicates.
        size_t commands = 0;
        for (const swf::ShapePath &sp : d.shape()->paths)
            commands += sp.commands.size();
        // The bound allows two commands per kept edge, plus a few for starting contours.
        QVERIFY(commands <= 2 * core::Drawing::MaxEdges + 16);
        // Clearing must work on a drawing that has reached its limit, and must drop the measured
        // bounds along with the paths.
        d.clear();
        QVERIFY(d.isEmpty() && d.bounds().isNull());
    }
};

QTEST_MAIN(TestFlashDrawing)
#include "tst_drawing.moc"
