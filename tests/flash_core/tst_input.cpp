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


// A button over a 20-pixel square whose states hold clips that trace their first frame
// ("NAME PARENT REACHED": the button's name, and whether button[child._name] is the
// child) and their unload (with the button's name: the clip is still in place): "up" in the Up state and "over" in Over and Down, both at
// depth 2; "both" in every state at depth 3, with a second frame. The button's own
// actions trace the transitions; the root traces the button's width once it is placed.
QByteArray stateClipsMovie(const char *rootScript = "")
{
    SwfWriter w(8);
    w.defineShape(1, ShapeSpec::rectangle(Rect{0, 400, 0, 400}, solidFill({255, 0, 0})));
    auto tracingClip = [&](uint16_t id, const QString &label, bool secondFrame) {
        TagStream body;
        body.doAction(actions(
            "push '" + label + " ', '_parent'; getvariable; push '_name'; getmember; add2; push ' '; add2\n"
            "push '_parent'; getvariable; push 'this'; getvariable; push '_name'; getmember; getmember\n"
            "push 'this'; getvariable; equals2; add2; trace\n"
            "push 'this'; getvariable; push 'onUnload'; function - >e1\n"
            "  push 'unload " + label + " ', '_parent'; getvariable; push '_name'; getmember; add2; trace\n"
            "e1:; setmember"));
        body.showFrame();
        if (secondFrame) {
            body.doAction(actions("push '" + label + " frame 2'; trace; stop"));
            body.showFrame();
        }
        w.defineSprite(id, body);
    };
    tracingClip(10, QStringLiteral("up"), false);
    tracingClip(11, QStringLiteral("over"), false);
    tracingClip(12, QStringLiteral("both"), true);
    ButtonRecord square;
    square.stateUp = square.stateOver = square.stateDown = square.stateHitTest = true;
    square.characterId = 1;
    square.depth = 1;
    ButtonRecord up;
    up.stateUp = true;
    up.characterId = 10;
    up.depth = 2;
    ButtonRecord over;
    over.stateOver = over.stateDown = true;
    over.characterId = 11;
    over.depth = 2;
    ButtonRecord both = square;
    both.stateHitTest = false;
    both.characterId = 12;
    both.depth = 3;
    std::vector<ButtonCondAction> conditions;
    for (auto [bits, text] : {std::pair{0x0100, "rollOver"}, {0x0200, "rollOut"}, {0x0400, "press"}, {0x0800, "release"}}) {
        ButtonCondAction a;
        a.conditions = uint16_t(bits);
        a.actions = actions(QStringLiteral("push '%1'; trace").arg(QLatin1String(text)));
        conditions.push_back(a);
    }
    w.defineButton2(5, {square, up, over, both}, conditions);
    w.placeObject2({.depth = 1, .characterId = 5, .name = QStringLiteral("btn")});
    w.doAction(actions(QStringLiteral("push 'root ', 'btn'; getvariable; push '_width'; getmember; add2; trace\n") +
                       QLatin1String(rootScript)));
    w.showFrame();
    return w.finish();
}

// A movie whose button holds `records` (and `sprite`, as character 6, when given),
// then traces "done".
QByteArray hostileButtonMovie(const std::vector<ButtonRecord> &records, const TagStream *sprite = nullptr)
{
    SwfWriter w(8);
    w.defineShape(1, ShapeSpec::rectangle(Rect{0, 400, 0, 400}, solidFill({255, 0, 0})));
    w.defineShape(2, ShapeSpec::rectangle(Rect{-1000000000, 1000000000, -1000000000, 1000000000}, solidFill({0, 0, 255})));
    if (sprite)
        w.defineSprite(6, *sprite);
    w.defineButton2(5, records, {});
    w.placeObject2({.depth = 1, .characterId = 5, .name = QStringLiteral("btn")});
    w.doAction(actions("push 'done'; trace"));
    w.showFrame();
    return w.finish();
}

ButtonRecord everyState(uint16_t character, uint16_t depth)
{
    ButtonRecord r;
    r.stateUp = r.stateOver = r.stateDown = r.stateHitTest = true;
    r.characterId = character;
    r.depth = depth;
    return r;
}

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

    // Clips inside button states: created and unloaded as the mouse moves the button
    // from state to state, their scripts in the order of the transition (what leaves,
    // what comes, then the button's action); a child every state shows stays as it is.
    void buttonStatesHoldLivingClips_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("expected");
        const QStringList placed{"root 20", "up btn true", "both btn true"};
        const QStringList over{"unload up btn", "over btn true", "rollOver"};
        QTest::newRow("placed") << QString() << placed;
        QTest::newRow("their timelines run") << "tick tick" << placed + QStringList{"both frame 2"};
        QTest::newRow("roll over") << "in" << placed + over;
        QTest::newRow("press and release keep the over clip") << "in down up" << placed + over + QStringList{"press", "release"};
        QTest::newRow("roll out") << "in out" << placed + over + QStringList{"unload over btn", "up btn true", "rollOut"};
        QTest::newRow("a press dragged off and back") << "in down out in up"
                                                     << placed + over + QStringList{"press", "release"};
    }

    void buttonStatesHoldLivingClips()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, expected);
        TestPlayer p(stateClipsMovie());
        for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("tick"))
                p->tick();
            else if (step == QLatin1String("in"))
                p->mouseMove(QPointF(200, 200));
            else if (step == QLatin1String("out"))
                p->mouseMove(QPointF(2000, 2000));
            else if (step == QLatin1String("down"))
                p->mouseDown(QPointF(200, 200));
            else
                p->mouseUp(QPointF(200, 200));
        }
        QCOMPARE(p.log->traces, expected);
        // The state's children are what is drawn: the square and the two clips of the state.
        QCOMPARE(p->renderTree().children.at(0).children.size(), size_t(3));
    }

    // duplicateMovieClip copies a button: the copy builds its own Up state.
    void duplicatedButtonBuildsItsState()
    {
        TestPlayer p(stateClipsMovie("push 'btn', 'copy', 16389; clonesprite"));
        QVERIFY2(p.log->traces.contains(QStringLiteral("up copy true")), qPrintable(p.log->traces.join(QLatin1Char('|'))));
        QVERIFY(p.log->traces.contains(QStringLiteral("both copy true")));
        QCOMPARE(p->renderTree().children.size(), size_t(2));
        QCOMPARE(p->renderTree().children.at(1).children.size(), size_t(3));
    }

    // Buttons that hold themselves, directly or through a sprite, thousands of records,
    // hit shapes that are empty, missing or enormous: the movie plays on, the mouse
    // works and what is built stays bounded.
    void hostileButtonsStayBounded_data()
    {
        QTest::addColumn<QByteArray>("movie");
        QTest::addColumn<int>("bound"); // display objects at most
        QTest::newRow("a button in its own states") << hostileButtonMovie({everyState(1, 1), everyState(5, 2)}) << 1000;
        TagStream holder;
        holder.placeObject2({.depth = 1, .characterId = 5});
        holder.showFrame();
        QTest::newRow("a button in its own states through a sprite")
            << hostileButtonMovie({everyState(1, 1), everyState(6, 2)}, &holder) << 1000;
        TagStream self;
        self.placeObject2({.depth = 1, .characterId = 6});
        self.showFrame();
        QTest::newRow("a sprite holding itself") << hostileButtonMovie({everyState(6, 1)}, &self) << 1000;
        TagStream twice;
        twice.placeObject2({.depth = 1, .characterId = 6});
        twice.placeObject2({.depth = 2, .characterId = 6});
        twice.showFrame();
        // Bounded by the player's cap on display objects; the hit test of the button, which
        // searches the sprite's definition, stops after a bounded number of characters.
        QTest::newRow("a sprite holding itself twice")
            << hostileButtonMovie({everyState(6, 1)}, &twice) << core::Player::MaxDisplayObjects;
        std::vector<ButtonRecord> many;
        for (int i = 1; i <= 5000; ++i) {
            ButtonRecord r = everyState(1, uint16_t(i));
            r.stateOver = i % 2 == 0; // half of them change with each transition
            many.push_back(r);
        }
        QTest::newRow("thousands of records") << hostileButtonMovie(many) << 6000;
        ButtonRecord missingHit = everyState(999, 1);
        ButtonRecord shown = everyState(1, 2);
        shown.stateHitTest = false;
        QTest::newRow("a hit state of nothing") << hostileButtonMovie({missingHit, shown}) << 10;
        QTest::newRow("an enormous hit shape") << hostileButtonMovie({everyState(2, 1)}) << 10;
    }

    void hostileButtonsStayBounded()
    {
        QFETCH(QByteArray, movie);
        QFETCH(int, bound);
        TestPlayer p(movie);
        QCOMPARE(p.log->traces, QStringList{QStringLiteral("done")});
        for (QPointF at : {QPointF(200, 200), QPointF(-5e8, 5e8), QPointF(2000, 2000), QPointF(200, 200)}) {
            p->mouseMove(at);
            p->mouseDown(at);
            p->mouseMove(at + QPointF(20, 20));
            p->mouseUp(at);
            p->tick();
        }
        QVERIFY2(p->displayObjectCount <= bound, qPrintable(QString::number(p->displayObjectCount)));
        p->renderTree();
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
