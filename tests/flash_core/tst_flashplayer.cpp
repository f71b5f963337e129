// Timelines, seeking, sprites, masks, bound text fields, the player control and
// the third-party movies.

#include "testMovie.h"

#include "common/testFiles.h"
#include "flash/render/renderTree.h"
#include "flash/widget/flashPlayer.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vedaris::flash;
using namespace vedaris::flash::test;

namespace {

// Twips, in the order left, right, top, bottom: a square of 20 by 20 pixels at the origin.
const Rect box{0, 400, 0, 400};

// Two frames of a red square, stopped on the first; the second moves it right.
QByteArray stoppedSquareMovie()
{
    // The two frames must look different, because the repaint tests rely on it: the move of 400
    // twips is the square's full width, so the two positions do not overlap.
    SwfWriter w(8);
    w.defineShape(1, ShapeSpec::rectangle(box, solidFill({255, 0, 0})));
    w.placeObject2({.depth = 1, .characterId = 1});
    w.doAction(actions("stop"));
    w.showFrame();
    Matrix m;
    m.tx = 400;
    // With `move` set and no character given, this changes the object already at depth 1 instead
    // of placing a new one.
    w.placeObject2({.depth = 1, .move = true, .matrix = m});
    w.showFrame();
    return w.finish();
}

// Five frames: place d1, place d2, remove d1, move d2, place d3 + stop. Each frame traces its name.
QByteArray fiveFrameMovie()
{
    // Counting frames from 0, the depths in use are 1; 1 and 2; 2; 2 moved to x 100; 2 and 3. Each
    // frame differs from its neighbours, so a skipped or repeated step shows in the display list,
    // in the position or in the traces.
    SwfWriter w(8);
    w.defineShape(1, ShapeSpec::rectangle(box, solidFill({255, 0, 0})));
    w.placeObject2({.depth = 1, .characterId = 1});
    w.doAction(actions("push 'f0'; trace"));
    w.showFrame();
    w.placeObject2({.depth = 2, .characterId = 1});
    w.doAction(actions("push 'f1'; trace"));
    w.showFrame();
    w.removeObject2(1);
    w.doAction(actions("push 'f2'; trace"));
    w.showFrame();
    Matrix m;
    m.tx = 100;
    w.placeObject2({.depth = 2, .move = true, .matrix = m});
    w.doAction(actions("push 'f3'; trace"));
    w.showFrame();
    w.placeObject2({.depth = 3, .characterId = 1});
    w.doAction(actions("push 'f4'; trace; stop"));
    w.showFrame();
    return w.finish();
}

// Searches the direct children and returns the first at that depth, or null. The pointer leads
// into `n`, so the tree must be kept in a variable for as long as the result is used. A mask made
// by setMask() shares the depth of its clip and comes first, so it would be the one found.
const render::RenderNode *nodeAt(const render::RenderNode &n, int depth)
{
    for (const auto &c : n.children)
        if (c.depth == depth)
            return &c;
    return nullptr;
}

QByteArray plainFrames(int n)
{
    SwfWriter w(8);
    for (int i = 0; i < n; ++i)
        w.showFrame();
    return w.finish();
}

using vedaris::test::writeFile;

} // namespace

// The tests write small movies with SwfWriter and play them in a TestPlayer, in the FlashPlayer
// widget or in the command line tool. A TestPlayer has already run the scripts of frame 0 when its
// constructor returns, so expected traces start with that frame before any tick.
class TestFlashPlayer : public QObject {
    Q_OBJECT

private slots:
    void seeking_data()
    {
        QTest::addColumn<QList<int>>("gotos");
        // Pairs of depth and character id, in drawing order.
        QTest::addColumn<QString>("displayList");
        QTest::addColumn<QString>("traces");
        // The expected x of the object at depth 2, in twips; a negative value means nothing is
        // there to check.
        QTest::addColumn<double>("depth2x");
        // Depth 1 goes in frame 2 and depth 2 moves in frame 3, so both changes must have been
        // applied although f1 and f2 stay silent.
        QTest::newRow("forward applies skipped frames, runs only the target") << QList<int>{3} << "2:1" << "f0|f3" << 100.0;
        // Frame 1 has depth 1 back again and depth 2 at its first position. The rebuild passes
        // through frame 0 without running its script, so no second f0 is traced.
        QTest::newRow("backward rebuilds from frame 0") << QList<int>{3, 1} << "1:1 2:1" << "f0|f3|f1" << 0.0;
        QTest::newRow("back to frame 0") << QList<int>{4, 0} << "1:1" << "f0|f4|f0" << -1.0;
        QTest::newRow("the current frame again does nothing") << QList<int>{0} << "1:1" << "f0" << -1.0;
        QTest::newRow("beyond the end clamps to the last frame") << QList<int>{99} << "2:1 3:1" << "f0|f4" << 100.0;
    }
    void seeking()
    {
        QFETCH(QList<int>, gotos);
        QFETCH(QString, displayList);
        QFETCH(QString, traces);
        QFETCH(double, depth2x);
        TestPlayer p(fiveFrameMovie());
        // Stopped first, so that the check at the end can tell whether a seek started playback.
        p->setPlaying(false);
        for (int g : gotos)
            p->gotoFrame(g);
        const render::RenderNode tree = p->renderTree();
        QCOMPARE(test::displayList(tree), displayList);
        QCOMPARE(p.log->traces.join(QLatin1Char('|')), traces);
        if (depth2x >= 0) {
            QVERIFY(nodeAt(tree, 2));
            QCOMPARE(nodeAt(tree, 2)->matrix.tx, depth2x);
        }
        QVERIFY(!p->isPlaying()); // a seek leaves the playback state alone
    }

    void playbackRunsEachFrameAndRespectsStop()
    {
        TestPlayer p(fiveFrameMovie());
        // Four ticks reach frame 4, where the script stops the timeline; the other four must
        // neither move it nor run that script again.
        for (int i = 0; i < 8; ++i)
            p->tick();
        QCOMPARE(p.log->traces.join(QLatin1Char('|')), QStringLiteral("f0|f1|f2|f3|f4"));
        QCOMPARE(p->currentFrame(), 4);
        QVERIFY(!p->isPlaying());
    }

    void lastFrameStopsUnlessLooping_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("frame");
        QTest::addColumn<bool>("playing");
        // From frame 0, two ticks reach frame 2, the last of three, and the remaining three leave
        // it there.
        QTest::newRow("stops on the last frame") << false << 5 << 2 << false;
        // The ticks go to frames 1, 2 and 0; one more, as in the next row, gives frame 1.
        QTest::newRow("loops to frame 0") << true << 3 << 0 << true;
        QTest::newRow("loops on") << true << 4 << 1 << true;
    }
    void lastFrameStopsUnlessLooping()
    {
        QFETCH(bool, loop);
        QFETCH(int, ticks);
        QFETCH(int, frame);
        QFETCH(bool, playing);
        TestPlayer p(plainFrames(3));
        p->loop = loop;
        for (int i = 0; i < ticks; ++i)
            p->tick();
        QCOMPARE(p->currentFrame(), frame);
        QCOMPARE(p->isPlaying(), playing);
    }

    // A sprite plays its own timeline while the root is stopped, and loops.
    void spritesAdvanceOnTheirOwn()
    {
        SwfWriter w(8);
        TagStream body;
        for (int i = 0; i < 3; ++i) {
            body.doAction(actions(QStringLiteral("push 's%1'; trace").arg(i)));
            body.showFrame();
        }
        w.defineSprite(2, body);
        w.placeObject2({.depth = 1, .characterId = 2, .name = QStringLiteral("spr")});
        w.doAction(actions("stop; push 'root'; trace"));
        w.showFrame();
        // The root has a second frame to go to, so staying on frame 0 shows that stop took effect.
        w.showFrame();
        TestPlayer p(w.finish());
        for (int i = 0; i < 3; ++i)
            p->tick();
        // The root script runs before the sprite's first one, both before any tick. The three
        // ticks then give s1, s2 and, after the wrap, s0.
        QCOMPARE(p.log->traces.join(QLatin1Char('|')), QStringLiteral("root|s0|s1|s2|s0"));
        QCOMPARE(p->currentFrame(), 0);
        // Scripts count frames from 1 while currentFrame() counts from 0, so both checks here mean
        // the first frame.
        QCOMPARE(p->getVariable(QStringLiteral("spr._currentframe")), QStringLiteral("1"));
    }

    // Scripts reach into sprites by instance name and seek them; the sprite's target
    // frame script runs once.
    void scriptsControlNamedSprites()
    {
        SwfWriter w(8);
        TagStream body;
        for (int i = 0; i < 3; ++i) {
            body.doAction(actions(QStringLiteral("push 's%1'; trace").arg(i)));
            body.showFrame();
        }
        body.frameLabel(QStringLiteral("unused"));
        w.defineSprite(2, body);
        w.placeObject2({.depth = 1, .characterId = 2, .name = QStringLiteral("spr")});
        // The two seeks take effect at once, as the frame numbers 3 and 2 are traced while this
        // script is still running. The sprite's own frame scripts wait until it has ended, and
        // then run in the order s0, s2, s1.
        w.doAction(actions("stop; push 3, 1, 'spr'; getvariable; push 'gotoAndStop'; callmethod; pop\n"
                           "push 'spr', 4; getproperty; trace; settarget 'spr'; prevframe; settarget ''; push 'spr', 4; getproperty; trace"));
        w.showFrame();
        TestPlayer p(w.finish());
        // The sprite and the root are both stopped, so these ticks must add nothing to the traces.
        p->tick();
        p->tick();
        QCOMPARE(p.log->traces.join(QLatin1Char('|')), QStringLiteral("3|2|s0|s2|s1"));
    }

    void clipDepthMasksBecomeMaskNodes()
    {
        SwfWriter w(8);
        w.defineShape(1, ShapeSpec::rectangle(box, solidFill({0, 0, 255})));
        // A clip depth of 3 makes this shape a mask for the depths above its own up to 3, which
        // takes in the object at depth 2.
        w.placeObject2({.depth = 1, .characterId = 1, .clipDepth = 3});
        w.placeObject2({.depth = 2, .characterId = 1});
        w.showFrame();
        TestPlayer p(w.finish());
        const render::RenderNode tree = p->renderTree();
        // The mask stays in the tree as a node of its own, told apart by a clipDepth other than 0.
        QCOMPARE(test::displayList(tree), QStringLiteral("1:1 2:1"));
        QCOMPARE(tree.children[0].clipDepth, 3);
        QCOMPARE(tree.children[1].clipDepth, 0);
    }

    // setMask() puts the mask right before the masked clip, covering that clip only.
    void setMaskEmitsTheMaskBeforeTheClip()
    {
        SwfWriter w(8);
        w.defineShape(1, ShapeSpec::rectangle(box, solidFill({0, 0, 255})));
        TagStream body;
        body.placeObject2({.depth = 1, .characterId = 1});
        body.showFrame();
        w.defineSprite(2, body);
        w.placeObject2({.depth = 1, .characterId = 2, .name = QStringLiteral("m")});
        w.placeObject2({.depth = 5, .characterId = 2, .name = QStringLiteral("c")});
        // An object above the masked clip, to show that the mask ends at depth 5.
        w.placeObject2({.depth = 7, .characterId = 1});
        // Calls c.setMask(m): the argument is pushed first, then the argument count, the object
        // and the method name.
        w.doAction(actions("push 'm'; getvariable; push 1, 'c'; getvariable; push 'setMask'; callmethod"));
        w.showFrame();
        TestPlayer p(w.finish());
        const render::RenderNode tree = p->renderTree();
        // The mask was placed at depth 1 but is listed at 5, and no longer at its own depth. Both
        // clips use character 2, so this text cannot tell them apart; the clipDepth checks show
        // that the mask comes first.
        QCOMPARE(test::displayList(tree), QStringLiteral("5:2 5:2 7:1"));
        QCOMPARE(tree.children[0].clipDepth, 5);
        QCOMPARE(tree.children[1].clipDepth, 0);
    }

    void boundTextFieldShowsItsVariable()
    {
        SwfWriter w(6);
        EditTextSpec e;
        // Ties the field to a variable, so it needs no instance name. The second field is the
        // opposite case, with a name and no variable, and is set through its text property.
        e.variableName = QStringLiteral("title_text");
        e.initialText = QStringLiteral("initial");
        w.defineEditText(3, e);
        EditTextSpec plain;
        w.defineEditText(4, plain);
        w.placeObject2({.depth = 1, .characterId = 3});
        w.placeObject2({.depth = 2, .characterId = 4, .name = QStringLiteral("fld")});
        w.doAction(actions("push 'fld'; getvariable; push 'text', 'set by script'; setmember"));
        w.showFrame();
        w.doAction(actions("push 'title_text', 'frame 2'; setvariable; stop"));
        w.showFrame();
        TestPlayer p(w.finish());
        // Builds a new tree on each call, so that it sees the current text. The node pointers are
        // used without a null check, which holds because both depths stay filled in both frames.
        auto texts = [&] {
            const render::RenderNode t = p->renderTree();
            return nodeAt(t, 1)->text + QLatin1Char('|') + nodeAt(t, 2)->text;
        };
        QCOMPARE(texts(), QStringLiteral("initial|set by script"));
        // The variable was not set by a script, so it takes the field's initial text.
        QCOMPARE(p->getVariable(QStringLiteral("title_text")), QStringLiteral("initial"));
        // A value set by the host shows without a tick, and text outside Latin-1 must come through
        // unchanged.
        p->setVariable(QStringLiteral("title_text"), QStringLiteral("Глава 1"));
        QCOMPARE(texts(), QStringLiteral("Глава 1|set by script"));
        QCOMPARE(p->getVariable(QStringLiteral("title_text")), QStringLiteral("Глава 1"));
        // The second frame's script assigns the same variable, and the later write replaces the
        // host's.
        p->tick();
        QCOMPARE(texts(), QStringLiteral("frame 2|set by script"));
    }

    // A button shows its state under the mouse and runs its release actions on the
    // timeline that holds it; a press dragged off the button does not click.
    void buttonsFollowTheMouse()
    {
        SwfWriter w(8);
        w.defineShape(1, ShapeSpec::rectangle(box, solidFill({255, 0, 0})));
        w.defineShape(2, ShapeSpec::rectangle(box, solidFill({0, 255, 0})));
        ButtonRecord up;
        // Character 1 serves as the up state and as the area that takes the mouse; character 2
        // serves for over and down. The id that is drawn therefore tells which state the button is
        // in.
        up.stateUp = up.stateHitTest = true;
        up.characterId = 1;
        up.depth = 1;
        ButtonRecord over = up;
        over.stateUp = over.stateHitTest = false;
        over.stateOver = over.stateDown = true;
        over.characterId = 2;
        ButtonCondAction release;
        release.conditions = 0x0800; // OverDownToOverUp
        // Besides the host call, the action stores the name of the timeline it runs on in a
        // variable there, which shows where button actions are run.
        release.actions = actions("getUrl 'FSCommand:clicked' ''; push 'where', '', 13; getproperty; setvariable");
        w.defineButton2(5, {up, over}, {release});
        TagStream body;
        Matrix m;
        // Moves the button to x 1000 to 1400 inside the panel.
        m.tx = 1000;
        body.placeObject2({.depth = 1, .characterId = 5, .matrix = m});
        body.showFrame();
        w.defineSprite(6, body);
        w.placeObject2({.depth = 1, .characterId = 6, .name = QStringLiteral("panel")});
        w.showFrame();
        TestPlayer p(w.finish());
        // Goes down from the root to the panel, to the button and to the shape of its current
        // state. It builds the tree anew, so each call reflects the last mouse event.
        auto shown = [&] { return p->renderTree().children.at(0).children.at(0).children.at(0).characterId; };
        // In twips. The first point is the middle of the moved button. The second would lie on the
        // square if the button's offset were ignored.
        const QPointF inside(1200, 200), outside(100, 100);
        QCOMPARE(shown(), uint16_t(1));
        p->mouseMove(inside);
        QCOMPARE(shown(), uint16_t(2));
        // A press and release off the button, then a press on it that is dragged away, must both
        // leave the host uncalled.
        p->mouseDown(outside);
        p->mouseUp(outside);
        p->mouseDown(inside);
        p->mouseMove(outside);
        p->mouseUp(outside);
        QCOMPARE(shown(), uint16_t(1));
        QCOMPARE(p.log->fsCommands, QStringList());
        p->mouseMove(inside);
        p->mouseDown(inside);
        p->mouseUp(inside);
        // The log joins the command and its argument with a bar; the argument is empty here.
        QCOMPARE(p.log->fsCommands, QStringList{QStringLiteral("clicked|")});
        // The variable is found on the panel, the timeline that holds the button.
        QCOMPARE(p->getVariable(QStringLiteral("panel.where")), QStringLiteral("panel"));
    }

    // Clips with onPress/onRelease take the mouse over their bounds, as buttons do.
    void clipMouseHandlers()
    {
        SwfWriter w(8);
        w.defineShape(1, ShapeSpec::rectangle(box, solidFill({255, 0, 0})));
        TagStream body;
        body.placeObject2({.depth = 1, .characterId = 1});
        body.showFrame();
        w.defineSprite(6, body);
        Matrix m;
        m.tx = 1000;
        w.placeObject2({.depth = 1, .characterId = 6, .matrix = m, .name = QStringLiteral("btn")});
        // Each handler is a function without a name whose body ends at its label. The clip and the
        // property name are pushed before it, so the setmember after the label stores the function
        // on the clip.
        w.doAction(actions("push 'btn'; getvariable; push 'onRelease'; function - >e1; push 'released'; trace; e1:; setmember\n"
                           "push 'btn'; getvariable; push 'onRollOver'; function - >e2; push 'this'; getvariable; push '_name'; getmember; trace; e2:; setmember"));
        w.showFrame();
        TestPlayer p(w.finish());
        // The clip is shifted by 1000, so this point misses it, though it would lie on the square
        // in the clip's own coordinates.
        p->mouseMove(QPointF(100, 100));
        p->mouseDown(QPointF(100, 100));
        p->mouseUp(QPointF(100, 100));
        QCOMPARE(p.log->traces, QStringList());
        p->mouseMove(QPointF(1200, 200));
        p->mouseDown(QPointF(1200, 200));
        p->mouseUp(QPointF(1200, 200));
        // The name traced through `this` shows that the handler runs on the clip itself. Rolling
        // over comes from the move, so it precedes the release.
        QCOMPARE(p.log->traces, (QStringList{QStringLiteral("btn"), QStringLiteral("released")}));
    }

    void controlOperations()
    {
        QTemporaryDir dir;
        SwfWriter w(8);
        w.doAction(actions("getUrl 'FSCommand:hello' 'world'"));
        w.showFrame();
        w.showFrame();
        // Copies title_text into `seen`. The value is pushed before the name, and the swap puts
        // them in the order setvariable needs.
        w.doAction(actions("push 'title_text'; getvariable; push 'seen'; stackswap; setvariable"));
        w.showFrame();
        const QString path = writeFile(dir, "movie.swf", w.finish());

        FlashPlayer fp;
        QSignalSpy fs(&fp, &FlashPlayer::fsCommand);
        fp.setMovie(path);
        QCOMPARE(fp.movie(), path);
        QVERIFY(fp.Playing()); // starts by itself
        QCOMPARE(fp.TotalFrames(), 3);
        QCOMPARE(fp.CurrentFrame(), 0);
        QCOMPARE(fs.count(), 0); // delivered through the event loop
        QTRY_COMPARE(fs.count(), 1);
        QCOMPARE(fs.at(0).at(0).toString(), QStringLiteral("hello"));
        QCOMPARE(fs.at(0).at(1).toString(), QStringLiteral("world"));

        // Once stopped, even a direct tick must leave the frame where it is.
        fp.Stop();
        fp.tick();
        QCOMPARE(fp.CurrentFrame(), 0);
        fp.GotoFrame(1);
        QCOMPARE(fp.CurrentFrame(), 1);
        QVERIFY(!fp.Playing());
        // Set before the last frame is entered, because that frame's script reads it.
        fp.SetVariable(QStringLiteral("title_text"), QStringLiteral("Урок"));
        fp.Play();
        fp.tick();
        QCOMPARE(fp.FrameNum(), 2);
        QCOMPARE(fp.GetVariable(QStringLiteral("seen")), QStringLiteral("Урок"));
        // A seek through the property keeps the control playing, which the timer check at the end
        // depends on.
        fp.setFrameNum(0);
        QCOMPARE(fp.CurrentFrame(), 0);
        QVERIFY(fp.Playing());
        QCOMPARE(fp.grabFrame().size(), QSize(400, 300));

        // Frames advance on the control's own timer.
        QTRY_VERIFY(fp.CurrentFrame() > 0);
    }

    // A handler that loads another movie from inside fsCommand is safe.
    void fsCommandHandlerMayReload()
    {
        QTemporaryDir dir;
        SwfWriter w(8);
        w.doAction(actions("getUrl 'FSCommand:next' '1'"));
        w.showFrame();
        const QString path = writeFile(dir, "a.swf", w.finish());
        FlashPlayer fp;
        int loads = 0;
        connect(&fp, &FlashPlayer::fsCommand, &fp, [&] {
            // Each load runs the first frame, which sends the command again. The first two
            // commands reload and the third does not, so the count comes to rest at 3.
            if (++loads < 3)
                fp.setMovie(path);
        });
        fp.setMovie(path);
        QTRY_COMPARE(loads, 3);
        QVERIFY(fp.hasMovie());
    }

    // The control shows what the renderer draws of the frame, at the control's size
    // (the stage centred in another aspect), after a resize too.
    void controlShowsTheRenderedFrame()
    {
        QTemporaryDir dir;
        SwfWriter w(8);
        w.setBackgroundColor({20, 40, 60});
        // In pixels this is 20 to 280 across and 30 to 210 down, so it covers the middle of a 400
        // by 300 stage.
        const Rect r{400, 5600, 600, 4200};
        ShapeSpec s;
        s.fills = {gradientFill(swf::FillType::RadialGradient, gradientBox(r), {{0, {255, 255, 0, 255}}, {255, {0, 128, 255, 255}}})};
        s.lines = {lineStyle(60, {200, 0, 0, 255})};
        s.rect(r, 1, 1);
        w.defineShape(1, s, 3);
        w.placeObject2({.depth = 1, .characterId = 1});
        w.showFrame();
        const QString path = writeFile(dir, "shown.swf", w.finish());
        FlashPlayer fp;
        fp.setMovie(path);
        QVERIFY(fp.hasMovie());
        // Keeps the frame fixed, so that the grabs compared below show the same moment.
        fp.Stop();
        // The second size is wider than the stage's shape: 400 by 300 fits into it at about 347 by
        // 260, leaving some 77 pixels of margin on each side.
        for (const QSize size : {QSize(400, 300), QSize(500, 260)}) {
            fp.resize(size);
            // Both images are brought to one format, since images of different formats do not
            // compare equal.
            const QImage shown = fp.grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown.size(), size);
            QCOMPARE(shown, fp.grabFrame(size).convertToFormat(QImage::Format_RGB32));
            // The middle lies on the gradient, so a colour other than the background shows that
            // the images compared are not both blank.
            QVERIFY(shown.pixelColor(size.width() / 2, size.height() / 2) != QColor(20, 40, 60));
        }
    }

    // A frame that shows what is shown already is not painted again; one that
    // differs is painted once.
    // A shown control starts drawing its frame before the window paints: what it
    // paints is still the frame and size it has when the paint comes.
    void shownControlPaintsItsLatestFrame_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<QSize>("size");
        QTest::newRow("as shown") << 0 << QSize(200, 150);
        QTest::newRow("resized before the paint") << 0 << QSize(260, 120);
        // The movie stops itself on frame 0, so the test has to seek to reach frame 1.
        QTest::newRow("moved on before the paint") << 1 << QSize(200, 150);
    }
    void shownControlPaintsItsLatestFrame()
    {
        QFETCH(int, frame);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QString path = writeFile(dir, "two.swf", stoppedSquareMovie());
        FlashPlayer fp;
        fp.setMovie(path);
        fp.resize(200, 150);
        fp.show();
        // Runs after show() but before events are processed, so the size changes between the start
        // of the drawing and the paint.
        fp.resize(size);
        if (frame != 0)
            fp.GotoFrame(frame);
        QVERIFY(QTest::qWaitForWindowExposed(&fp));
        QCOMPARE(fp.CurrentFrame(), frame);
        const QImage shown = fp.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), size);
        QCOMPARE(shown, fp.grabFrame(size).convertToFormat(QImage::Format_RGB32));
    }

    void unchangedFramesAreNotRepainted()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, "still.swf", stoppedSquareMovie());
        FlashPlayer fp;
        int paints = 0;
        // Counts the paint events sent to the control. Returning false lets each event go on to
        // the widget, so watching does not change what is painted.
        struct Counter : QObject {
            int &count;
            explicit Counter(int &c) : count(c) {}
            bool eventFilter(QObject *, QEvent *e) override
            {
                count += e->type() == QEvent::Paint;
                return false;
            }
        } counter(paints);
        fp.installEventFilter(&counter);
        fp.setMovie(path);
        fp.resize(200, 150);
        fp.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fp));
        QTRY_VERIFY(paints > 0);
        // Showing a window can cause more than one paint. The count is taken as the baseline after
        // these have settled.
        QTest::qWait(50);
        const int shown = paints;
        for (int i = 0; i < 5; ++i) {
            fp.tick();
            // A repaint request is a posted event, so it must be delivered here for an unwanted
            // one to be counted.
            QCoreApplication::processEvents();
        }
        QCOMPARE(fp.CurrentFrame(), 0);
        QCOMPARE(paints, shown);
        fp.GotoFrame(1);
        // Exactly one more paint is expected for the changed frame. The grab comes after this
        // check because it renders the widget, which can itself send a paint event.
        QTRY_COMPARE(paints, shown + 1);
        const QImage moved = fp.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(moved, fp.grabFrame(QSize(200, 150)).convertToFormat(QImage::Format_RGB32));
        // The counter is declared after the control and so is destroyed before it; it is detached
        // while both still exist.
        fp.removeEventFilter(&counter);
    }

    void failedLoadLeavesTheControlBlank()
    {
        QTemporaryDir dir;
        const QString garbage = writeFile(dir, "bad.swf", QByteArray("not a movie at all"));
        // One path does not exist and the other leads to a file that is no movie, so failing to
        // open and failing to parse are both covered.
        for (const QString &path : {dir.filePath("missing.swf"), garbage}) {
            FlashPlayer fp;
            QSignalSpy failed(&fp, &FlashPlayer::loadFailed);
            fp.setMovie(path);
            // The signal has arrived by the time setMovie returns, unlike fsCommand, which waits
            // for the event loop.
            QCOMPARE(failed.count(), 1);
            QVERIFY(!fp.hasMovie());
            QVERIFY(!fp.errorString().isEmpty());
            QCOMPARE(fp.TotalFrames(), 0);
            QVERIFY(!fp.Playing());
            QVERIFY(fp.grabFrame().isNull());
            // Without a movie these calls must do nothing, and a variable that was set is not
            // kept.
            fp.Play();
            fp.GotoFrame(3);
            fp.SetVariable("a", "b");
            QCOMPARE(fp.GetVariable("a"), QString());
        }
    }

    // The headless tool prints host calls as tab-separated lines, renders frames at the
    // movie's size and fails cleanly on a file it cannot read.
    void toolReportsAndRenders()
    {
        QTemporaryDir dir;
        // 3200 by 2400 twips is 160 by 120 pixels, the size expected of the image below.
        SwfWriter w(8, {0, 3200, 0, 2400}, 12);
        w.doAction(actions("push 'hello '; push 'title_text'; getvariable; add2; trace; getUrl 'FSCommand:next' '5'"));
        w.showFrame();
        // A script that jumps to itself for good. It must be cut off and reported, and the movie
        // must still go on to its next frame.
        w.doAction(actions("top:; jump top"));
        w.showFrame();
        w.doAction(actions("stop; push 'end '; push 'title_text'; getvariable; add2; trace"));
        w.showFrame();
        const QString movie = writeFile(dir, "m.swf", w.finish());
        const QString png = dir.filePath("f.png");
        QProcess tool;
        // The variable is set after the first frame has run, so only the later trace shows it.
        // `--frame` counts from 0 and is applied after the ticks: 1 goes back to the looping
        // frame.
        tool.start(QStringLiteral(VEDARIS_SWF_TOOL), {movie, "--set", "title_text=Урок 1", "--ticks", "5", "--frame", "1", "--png", png});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 0);
        // Reading with value() gives an empty string past the end, so output that is too short
        // fails a comparison instead of stopping the program.
        const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QStringLiteral("trace\thello undefined")); // frame 1 runs before --set
        QCOMPARE(lines.value(1), QStringLiteral("fscommand\tnext\t5"));
        // Just the start of the line is checked, which leaves the wording of the reason free.
        QVERIFY2(lines.value(2).startsWith(QStringLiteral("abort\t")), qPrintable(lines.value(2)));
        QCOMPARE(lines.value(3), QStringLiteral("trace\tend Урок 1"));
        QVERIFY2(lines.value(4).startsWith(QStringLiteral("abort\t")), qPrintable(lines.join('|'))); // the seek runs frame 2 again
        QCOMPARE(QImage(png).size(), QSize(160, 120));

        tool.start(QStringLiteral(VEDARIS_SWF_TOOL), {dir.filePath("missing.swf")});
        QVERIFY(tool.waitForFinished(30000));
        // A crash would also give a code other than 0, so the exit status is checked first.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QVERIFY(tool.exitCode() != 0);
        QVERIFY(tool.readAllStandardError().contains("missing.swf"));
    }

    // What behaviour tests drive the tool with: --loop, --events through the control's
    // input path, fscommand("quit"), escaped trace lines, and a last tag cut short.
    void toolLoopsPlaysEventsAndQuits()
    {
        QTemporaryDir dir;
        // Plays the given bytes in a new process and returns the non-empty lines it printed. Each
        // call uses the same file name in the temporary directory.
        auto run = [&](const QByteArray &swf, QStringList args) {
            QProcess tool;
            tool.start(QStringLiteral(VEDARIS_SWF_TOOL), QStringList{writeFile(dir, "t.swf", swf)} + args);
            tool.waitForFinished(30000);
            // On failure QCOMPARE returns without a value, which a function returning a list
            // cannot do, so it sits in a small function of its own. A failure is recorded there,
            // and the output is still returned.
            [&] { QCOMPARE(tool.exitCode(), 0); }();
            return QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };
        SwfWriter w(8, {0, 3200, 0, 2400}, 12);
        // The assembler reads the doubled backslash as one, and the tool doubles it again when
        // printing. The handler set here traces _xmouse, which shows the position an event
        // brought.
        w.doAction(actions("push 'f1 a\\\\b'; trace; push '_root'; getvariable; push 'onMouseDown'; "
                           "function - >e; push 'down'; push '_xmouse'; getvariable; add2; trace; e:; setmember"));
        w.showFrame();
        w.doAction(actions("push 'f2'; trace"));
        w.showFrame();
        const QByteArray twoFrames = w.finish();
        // The first line comes from loading and the second from the first tick; the other two
        // ticks add nothing at the end of the movie. With `--loop` they run both frames once more.
        QCOMPARE(run(twoFrames, {"--ticks", "3"}), QStringList({"trace\tf1 a\\\\b", "trace\tf2"}));
        QCOMPARE(run(twoFrames, {"--ticks", "3", "--loop"}),
                 QStringList({"trace\tf1 a\\\\b", "trace\tf2", "trace\tf1 a\\\\b", "trace\tf2"}));
        const QString events = writeFile(dir, "e.json", R"([{"type":"Wait"},{"type":"MouseDown","pos":[12,3],"btn":"Left"},
            {"type":"MouseUp","pos":[12,3],"btn":"Left"},{"type":"KeyDown","key":"ArrowLeft"}])");
        // The 12 is the x of the press, so event positions are in pixels. The release and the key
        // have no handler and print nothing.
        QCOMPARE(run(twoFrames, {"--ticks", "1", "--events", events}),
                 QStringList({"trace\tf1 a\\\\b", "trace\tf2", "trace\tdown12"}));

        SwfWriter q(8, {0, 3200, 0, 2400}, 12);
        q.doAction(actions("getUrl 'FSCommand:quit' ''; push 'same frame'; trace"));
        q.showFrame();
        q.doAction(actions("push 'never'; trace"));
        q.showFrame();
        // The script that asks to quit is run to its end, but the next frame is not entered. The
        // empty argument leaves a tab at the end of the line.
        QCOMPARE(run(q.finish(), {"--ticks", "5"}), QStringList({"fscommand\tquit\t", "trace\tsame frame"}));

        // The file ends inside a tag: what came before it plays, with a warning.
        QByteArray cut = twoFrames.left(twoFrames.size() - 2); // without the End tag
        // The length is given because the data contains zero bytes, at which a plain C string
        // would end.
        cut.append("\xbf\x00\x40\x00\x00\x00\x01\x02", 8); // a DefineShape claiming 64 bytes
        const quint32 length = quint32(cut.size());
        // Bytes 4 to 7 of the header hold the file's length, lowest byte first: 0x0123 is stored
        // as 23 01 00 00. With it corrected, the header agrees with the file and the last tag
        // alone is cut short.
        cut[4] = char(length & 0xFF);
        cut[5] = char((length >> 8) & 0xFF);
        cut[6] = char((length >> 16) & 0xFF);
        cut[7] = char(length >> 24);
        const QStringList lines = run(cut, {"--ticks", "1"});
        QVERIFY2(lines.value(0).startsWith("warning\tDefineShape at offset"), qPrintable(lines.join('|')));
        // Both frames stand before the cut tag, so the second must still be reached.
        QVERIFY(lines.contains("trace\tf2"));
    }

    void thirdPartyMoviesPlay_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *f : {"e2guardian-blockedflash.swf", "swfobject-expressInstall.swf", "soundmanager2.swf",
                              "dojox-storage_dialog.swf", "dojox-hfp.swf", "derived/expressInstall-fws.swf",
                              "derived/expressInstall-zws.swf", "zeroclipboard-ZeroClipboard.swf",
                              "mediaelement-flashmediaelement.swf", "flowplayer.swf", "freehep-shapes.swf",
                              "freehep-text.swf", "freehep-image-jpeg.swf"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void thirdPartyMoviesPlay()
    {
        QFETCH(QString, file);
        const swf::ParseResult r = swf::parseSwfFile(QStringLiteral(VEDARIS_TESTDATA_DIR "/swf/") + file);
        QVERIFY2(r.ok, qPrintable(r.error));
        core::Player player(r.movie);
        QStringList aborts;
        // Must be set before start(), which runs the first frame; an abort there would otherwise
        // go unseen.
        player.callbacks.scriptAborted = [&](const QString &s) { aborts << s; };
        player.start();
        render::Renderer renderer(r.movie);
        const int frames = player.totalFrames();
        // Goes 30 ticks past the number of frames, so sprites that outlast the main timeline run
        // too. Each tick is also rendered, so the tree of every state reached is drawn.
        for (int i = 0; i < frames + 30; ++i) {
            player.tick();
            QVERIFY(!renderer.renderToImage(player.renderTree(), QSize(160, 120)).isNull());
        }
        // Seeks backwards in about three steps: with 10 frames to 9, 6, 3 and 0. The step is at
        // least 1, because with one or two frames the division gives 0 and the loop would not end.
        for (int f = frames - 1; f >= 0; f -= std::max(1, frames / 3))
            player.gotoFrame(f);
        QCOMPARE(aborts, QStringList());
    }
};

// The control is a widget and needs the application object that this macro creates. The moc file
// is included below because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(TestFlashPlayer)
#include "tst_flashplayer.moc"
