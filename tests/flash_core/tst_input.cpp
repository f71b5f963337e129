// Keyboard focus, Tab order and drags under hostile scripts and hosts: every case
// must finish, leave finite positions and keep the player running.

#include "testMovie.h"

#include "flash/core/focusManager.h"
#include "flash/render/renderTree.h"

#include <QtTest>

#include <cmath>

using namespace vedaris::flash;
using namespace vedaris::flash::test;

namespace {

// Two sprites "a" and "b" on the root, then `source` in the first frame.
QByteArray twoClipMovie(const QString &source)
{
    SwfWriter w(8);
    w.defineShape(1, ShapeSpec::rectangle(Rect{0, 400, 0, 400}, solidFill({255, 0, 0})));
    TagStream body;
    body.placeObject2({.depth = 1, .characterId = 1});
    body.showFrame();
    w.defineSprite(6, body);
    w.placeObject2({.depth = 1, .characterId = 6, .name = QStringLiteral("a")});
    Matrix m;
    m.tx = 2000;
    w.placeObject2({.depth = 2, .characterId = 6, .matrix = m, .name = QStringLiteral("b")});
    w.doAction(actions(source));
    w.showFrame();
    return w.finish();
}

const char *focusable = "push 'a'; getvariable; push 'focusEnabled', true; setmember\n"
                        "push 'b'; getvariable; push 'focusEnabled', true; setmember\n"
                        "push 'a'; getvariable; push 'tabEnabled', true; setmember\n"
                        "push 'b'; getvariable; push 'tabEnabled', true; setmember\n";

const char *focusA = "push 'a'; getvariable; push 1, 'Selection'; getvariable; push 'setFocus'; callmethod; pop\n";

} // namespace

class TestFlashInput : public QObject {
    Q_OBJECT
private slots:
    void focusChangesAndDragsSurviveHostileScripts_data()
    {
        QTest::addColumn<QString>("script");
        // A listener that moves the focus twice on every change: without a bound
        // the notifications would double at each level.
        QTest::newRow("listener recursion")
            << QString(focusable) +
                   "push 'L', 0, 'Object'; newobject; setvariable\n"
                   "push 'L'; getvariable; push 'onSetFocus'; function - >e1\n"
                   "  push 'a'; getvariable; push 1, 'Selection'; getvariable; push 'setFocus'; callmethod; pop\n"
                   "  push 'b'; getvariable; push 1, 'Selection'; getvariable; push 'setFocus'; callmethod; pop\n"
                   "e1:; setmember\n"
                   "push 'L'; getvariable; push 1, 'Selection'; getvariable; push 'addListener'; callmethod; pop\n" +
                   focusA;
        // The clip losing the focus removes itself.
        QTest::newRow("kill focus removes the clip")
            << QString(focusable) +
                   "push 'a'; getvariable; push 'onKillFocus'; function - >e1\n"
                   "  push 50, 1, 'this'; getvariable; push 'swapDepths'; callmethod; pop\n"
                   "  push 0, 'this'; getvariable; push 'removeMovieClip'; callmethod; pop\n"
                   "e1:; setmember\n" +
                   focusA;
        // Drag bounds beyond any coordinate, and not numbers at all.
        QTest::newRow("enormous and NaN drag bounds")
            << QString(focusable) +
                   "push 1e308, 0, 0; divide; push -1e308, 1e308, true, 5, 'b'; getvariable; push 'startDrag'; callmethod; pop\n";
    }

    void focusChangesAndDragsSurviveHostileScripts()
    {
        QFETCH(QString, script);
        TestPlayer p(twoClipMovie(script + "push 'done'; trace"));
        QVERIFY(p.log->traces.contains(QStringLiteral("done")));
        const double nan = std::nan("");
        for (QPointF at : {QPointF(nan, nan), QPointF(1e300, -1e300), QPointF(100, 100), QPointF(2100, 100)}) {
            p->mouseMove(at);
            p->mouseDown(at);
            p->mouseUp(at);
            for (int i = 0; i < 3; ++i)
                p->keyPressed(9);
            p->tick();
        }
        for (const char *v : {"b._x", "b._y"}) {
            bool ok = false;
            const double n = p->getVariable(QString::fromLatin1(v)).toDouble(&ok);
            QVERIFY2(ok && std::isfinite(n), v);
        }
        QVERIFY(std::isfinite(p->mouseStage().x()) && std::isfinite(p->mouseStage().y()));
    }

    void wheelReachesMouseListeners()
    {
        // onMouseWheel(delta, target): the clip under the pointer, undefined over nothing.
        TestPlayer p(twoClipMovie(
            "push 'a'; getvariable; push 'onPress'; function - >e0\n"
            "e0:; setmember\n"
            "push 'L', 0, 'Object'; newobject; setvariable\n"
            "push 'L'; getvariable; push 'onMouseWheel'; function - d t >e1\n"
            "  push 'd'; getvariable; push ' '; add2; push 't'; getvariable; add2; trace\n"
            "e1:; setmember\n"
            "push 'L'; getvariable; push 1, 'Mouse'; getvariable; push 'addListener'; callmethod; pop\n"));
        p->mouseMove(QPointF(100, 100));
        p->mouseWheel(3);
        p->mouseMove(QPointF(1500, 100));
        p->mouseWheel(-6);
        QCOMPARE(p.log->traces, QStringList({QStringLiteral("3 _level0.a"), QStringLiteral("-6 undefined")}));
    }

    // Tab draws the yellow rectangle around the clip it reached; the mouse moving, or
    // _focusrect turned off, takes it away.
    void focusRectangleShowsWhatTabReached()
    {
        TestPlayer p(twoClipMovie(focusable));
        render::Renderer renderer(p.movie);
        const QColor yellow(255, 255, 0), red(255, 0, 0);
        auto frame = [&] { return renderer.renderToImage(p->renderTree(), QSize(400, 300)); };
        QImage img = frame();
        QCOMPARE(img.pixelColor(0, 10), red);
        p->keyPressed(9);
        p->keyReleased(9);
        QCOMPARE(p->focus().focused(), p->root()->childAt(1));
        img = frame();
        for (QPoint at : {QPoint(0, 10), QPoint(1, 10), QPoint(10, 0), QPoint(19, 10), QPoint(10, 19)})
            QCOMPARE(img.pixelColor(at), yellow);
        QCOMPARE(img.pixelColor(10, 10), red);
        QCOMPARE(img.pixelColor(100, 10), red); // "b" has no rectangle
        p->mouseMove(QPointF(3000, 3000));
        QCOMPARE(frame().pixelColor(0, 10), red);
        p->keyPressed(9);
        p->keyReleased(9);
        QCOMPARE(frame().pixelColor(100, 10), yellow);
        p->focus().showsFocusRect = false;
        QCOMPARE(frame().pixelColor(100, 10), red);
    }
};

QTEST_MAIN(TestFlashInput)
#include "tst_input.moc"
