// The text field as the learner sees and uses it: the caret and selection drawn over a
// focused field, the caret placed and the selection dragged with the mouse, the view
// scrolled to follow the caret and by the wheel, and a megabyte of typing.

#include "testMovie.h"

#include "flash/core/focusManager.h"
#include "flash/core/textEditing.h"
#include "flash/core/textMetrics.h"
#include "flash/render/renderTree.h"

#include <QtTest>

using namespace vedaris::flash;
using namespace vedaris::flash::test;

namespace {

constexpr double FieldX = 400, FieldY = 400; // twips: the field's place on the stage

struct FieldSpec {
    QString text;
    Rect bounds{0, 4000, 0, 600};
    bool multiline = false;
    bool input = true;
};

// An input field named "t" (black 20-pixel device text on white) at (20, 20) pixels.
QByteArray fieldMovie(const FieldSpec &f)
{
    SwfWriter w(8);
    EditTextSpec e;
    e.bounds = f.bounds;
    e.readOnly = !f.input;
    e.border = true;
    e.multiline = e.wordWrap = f.multiline;
    e.fontHeight = 400;
    e.textColor = RGBA{0, 0, 0, 255};
    e.initialText = f.text;
    w.defineEditText(1, e);
    Matrix m;
    m.tx = FieldX;
    m.ty = FieldY;
    w.placeObject2({.depth = 1, .characterId = 1, .matrix = m, .name = QStringLiteral("t")});
    w.showFrame();
    return w.finish();
}

core::EditTextInstance *fieldOf(TestPlayer &p)
{
    return static_cast<core::EditTextInstance *>(p->root()->childAt(1));
}

// The stage point (twips) over the boundary before character `index`, `dy` pixels below the
// top of the text area.
QPointF overIndex(core::EditTextInstance *t, int index, double dy = 8)
{
    const core::TextLayout l = core::layoutField(t);
    return {FieldX + (2 + core::xOfIndex(t, l, index)) * 20, FieldY + (2 + dy) * 20};
}

bool dark(QColor c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; }

QImage frameOf(TestPlayer &p)
{
    render::Renderer r(p.movie);
    return r.renderToImage(p->renderTree(), QSize(400, 300));
}

} // namespace

class TestTextUi : public QObject {
    Q_OBJECT
private slots:
    // The caret is a dark bar at the insertion point that blinks off; the selection is a black
    // block with the text inverted in it; neither shows once the field loses the focus.
    void caretAndSelectionAreDrawn()
    {
        TestPlayer p(fieldMovie({QStringLiteral("hello world")}));
        core::EditTextInstance *t = fieldOf(p);
        QVERIFY(p->focus().setFocus(t));
        const int len = t->content.size();
        p->focus().setSelection(len, len);
        const core::TextLayout l = core::layoutField(t);
        const int caretX = int(std::lround(20 + 2 + core::xOfIndex(t, l, len)));
        auto caretColumn = [&](const QImage &img) {
            int darkRows = 0;
            for (int y = 25; y < 35; ++y) { // within any line of 20-pixel text
                bool any = false;
                for (int x = caretX - 1; x <= caretX + 1; ++x)
                    any = any || dark(img.pixelColor(x, y));
                darkRows += any;
            }
            return darkRows;
        };
        QImage img = frameOf(p);
        QCOMPARE(caretColumn(img), 10);
        QVERIFY(!dark(img.pixelColor(caretX + 5, 32)));
        // One period after the move the caret is still on, the next it is off.
        p->focus().blinkCaret();
        QCOMPARE(caretColumn(frameOf(p)), 10);
        p->focus().blinkCaret();
        QCOMPARE(caretColumn(frameOf(p)), 0);

        // "hello" selected: the block is mostly black with light strokes inside; "world" is not.
        p->focus().setSelection(0, 5);
        img = frameOf(p);
        const int x0 = 22 + int(core::xOfIndex(t, l, 0)), x1 = 22 + int(core::xOfIndex(t, l, 5));
        const int x2 = 22 + int(core::xOfIndex(t, l, 6)), x3 = 22 + int(core::xOfIndex(t, l, 11));
        auto share = [&](int from, int to, auto pred) {
            int n = 0, all = 0;
            for (int x = from + 1; x < to - 1; ++x)
                for (int y = 25; y < 35; ++y, ++all)
                    n += pred(img.pixelColor(x, y));
            return double(n) / std::max(1, all);
        };
        QVERIFY(share(x0, x1, dark) > 0.6);
        QVERIFY(share(x0, x1, [](QColor c) { return c.lightness() > 200; }) > 0.05);
        QVERIFY(share(x2, x3, dark) < 0.4);
        p->focus().setFocus(nullptr);
        img = frameOf(p);
        QVERIFY(share(x0, x1, dark) < 0.4);
    }

    // After a line break at the end the caret stands at the start of the new, empty line.
    void caretAfterFinalLineBreak()
    {
        TestPlayer p(fieldMovie({QString(), {0, 4000, 0, 1400}, true}));
        core::EditTextInstance *t = fieldOf(p);
        p->focus().setFocus(t);
        core::typeText(*p.player, QStringLiteral("a\r"));
        QCOMPARE(p->focus().caretIndex(), 2);
        const core::TextLayout l = core::layoutField(t);
        const int top = int(20 + 2 + l.lines[0].height);
        const QImage img = frameOf(p);
        int darkRows = 0;
        for (int y = top + 3; y < top + 13; ++y)
            darkRows += dark(img.pixelColor(22, y)) || dark(img.pixelColor(23, y)) || dark(img.pixelColor(21, y));
        QCOMPARE(darkRows, 10);
    }

    // Where a press puts the caret and where a drag extends the selection to: the nearest
    // boundary on the line under the mouse, the ends of the text beyond it, a double click
    // selecting the word.
    void mouseSelection_data()
    {
        QTest::addColumn<int>("press");    // boundary pressed on (-1: left of the field's text, above)
        QTest::addColumn<int>("release");  // boundary released on (-2: right of and below the field)
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        // "one two three\rfour five" in a wrapping multiline field: boundaries 0..13, then 14..23.
        QTest::newRow("press places the caret") << 4 << 4 << false << 4 << 4;
        QTest::newRow("drag right on a line") << 4 << 7 << false << 4 << 7;
        QTest::newRow("drag left keeps the anchor") << 7 << 4 << false << 4 << 7;
        QTest::newRow("drag onto the next line") << 8 << 19 << false << 8 << 19;
        QTest::newRow("drag past the text's end") << 2 << -2 << false << 2 << 23;
        QTest::newRow("drag above and left of it") << 10 << -1 << false << 0 << 10;
        QTest::newRow("double click selects a word") << 5 << 5 << true << 4 << 7;
        QTest::newRow("double click on a space") << 3 << 3 << true << 3 << 4;
    }

    void mouseSelection()
    {
        QFETCH(int, press);
        QFETCH(int, release);
        QFETCH(bool, doubleClick);
        QFETCH(int, begin);
        QFETCH(int, end);
        TestPlayer p(fieldMovie({QStringLiteral("one two three\rfour five"), {0, 4000, 0, 1400}, true}));
        core::EditTextInstance *t = fieldOf(p);
        auto at = [&](int i) {
            if (i == -1) return QPointF(FieldX - 200, FieldY - 200);
            if (i == -2) return QPointF(FieldX + 5000, FieldY + 3000);
            return overIndex(t, i, i >= 14 ? 30 : 8);
        };
        const QPointF a = at(press), b = at(release);
        p->mouseMove(a);
        p->mouseDown(a);
        if (doubleClick) {
            p->mouseUp(a);
            p->mouseDown(a);
            p->mouseDoubleClick(a);
        } else {
            p->mouseMove((a + b) / 2);
            p->mouseMove(b);
        }
        p->mouseUp(b);
        QCOMPARE(p->focus().focused(), t);
        QCOMPARE(p->focus().beginIndex(), begin);
        QCOMPARE(p->focus().endIndex(), end);
    }

    // A field that cannot be selected takes no caret; shift and a press extend the selection.
    void pressOnUnselectableAndShift()
    {
        TestPlayer p(fieldMovie({QStringLiteral("one two three")}));
        core::EditTextInstance *t = fieldOf(p);
        p->mouseDown(overIndex(t, 2));
        p->mouseUp(overIndex(t, 2));
        p->keyPressed(16);
        p->mouseDown(overIndex(t, 9));
        p->mouseUp(overIndex(t, 9));
        p->keyReleased(16);
        QCOMPARE(p->focus().beginIndex(), 2);
        QCOMPARE(p->focus().endIndex(), 9);
        QCOMPARE(p->focus().caretIndex(), 9);
        t->props.selectable = false;
        p->focus().setFocus(nullptr);
        p->mouseDown(overIndex(t, 4));
        QCOMPARE(p->focus().focused(), nullptr);
    }

    // Up and down keep the caret's column as near as the characters allow; past the first or
    // last line they leave it where it is. Shift makes any move extend the selection.
    void arrowsMoveBetweenLines()
    {
        TestPlayer p(fieldMovie({QStringLiteral("one two three\rfour five"), {0, 4000, 0, 1400}, true}));
        core::EditTextInstance *t = fieldOf(p);
        p->focus().setFocus(t);
        p->focus().setSelection(0, 4); // a selection collapses at its caret
        core::editText(*p.player, core::TextEdit::MoveDown);
        const core::TextLayout l = core::layoutField(t);
        const int below = p->focus().caretIndex();
        QCOMPARE(core::lineOfIndex(l, below), 1);
        QVERIFY(std::abs(core::xOfIndex(t, l, below) - core::xOfIndex(t, l, 4)) < 8);
        QCOMPARE(p->focus().beginIndex(), below);
        core::editText(*p.player, core::TextEdit::MoveDown);
        QCOMPARE(p->focus().caretIndex(), below);
        core::editText(*p.player, core::TextEdit::MoveUp);
        QCOMPARE(p->focus().caretIndex(), 4);

        // Shift held: moves extend the selection from where it began.
        p->keyPressed(16);
        core::editText(*p.player, core::TextEdit::MoveRight);
        core::editText(*p.player, core::TextEdit::MoveRight);
        QCOMPARE(p->focus().beginIndex(), 4);
        QCOMPARE(p->focus().endIndex(), 6);
        core::editText(*p.player, core::TextEdit::MoveLeftLine);
        QCOMPARE(p->focus().beginIndex(), 0);
        QCOMPARE(p->focus().endIndex(), 4);
        p->keyReleased(16);
        core::editText(*p.player, core::TextEdit::MoveRight);
        QCOMPARE(p->focus().beginIndex(), 4);
        QCOMPARE(p->focus().endIndex(), 4);
    }

    // Typing past the bottom scrolls the field down line by line, past the right edge of a
    // single-line field scrolls it sideways; the wheel scrolls a field unless it refuses it.
    void viewFollowsCaretAndWheel()
    {
        TestPlayer p(fieldMovie({QString(), {0, 4000, 0, 1100}, true}));
        core::EditTextInstance *t = fieldOf(p);
        p->focus().setFocus(t);
        for (int i = 0; i < 8; ++i)
            core::typeText(*p.player, QStringLiteral("line %1\r").arg(i));
        const core::TextLayout l = core::layoutField(t);
        QCOMPARE(int(l.lines.size()), 9);
        QCOMPARE(t->props.scroll, core::maxScroll(t, l));
        QVERIFY(t->props.scroll > 1);
        p->focus().setSelection(0, 0);
        core::editText(*p.player, core::TextEdit::MoveRight); // moving to the top line scrolls back
        QCOMPARE(t->props.scroll, 1);

        p->mouseMove(QPointF(FieldX + 400, FieldY + 400));
        p->mouseWheel(-2);
        QCOMPARE(t->props.scroll, 3);
        p->mouseWheel(100);
        QCOMPARE(t->props.scroll, 1);
        t->props.mouseWheelEnabled = false;
        p->mouseWheel(-2);
        QCOMPARE(t->props.scroll, 1);

        TestPlayer q(fieldMovie({QString(), {0, 2000, 0, 600}}));
        core::EditTextInstance *s = fieldOf(q);
        q->focus().setFocus(s);
        core::typeText(*q.player, QStringLiteral("a line much wider than its field"));
        const core::TextLayout sl = core::layoutField(s);
        QCOMPARE(s->props.hscroll, core::maxHScroll(s, sl));
        QVERIFY(s->props.hscroll > 0);
        core::editText(*q.player, core::TextEdit::MoveLeftLine);
        QCOMPARE(s->props.hscroll, 0);
    }

    // A megabyte typed into a field, in lines and as one line: the caret keeps moving, the
    // view follows it and a frame still draws (layout is linear in the text, drawing in the
    // lines shown).
    void megabyteOfTyping_data()
    {
        QTest::addColumn<bool>("multiline");
        QTest::newRow("many lines") << true;
        QTest::newRow("one line") << false;
    }

    void megabyteOfTyping()
    {
        QFETCH(bool, multiline);
        TestPlayer p(fieldMovie({QString(), {0, 4000, 0, 2000}, multiline}));
        core::EditTextInstance *t = fieldOf(p);
        p->focus().setFocus(t);
        const QString chunk = multiline ? QStringLiteral("the quick brown fox\r") : QStringLiteral("the quick brown fox ");
        core::typeText(*p.player, chunk.repeated((1 << 20) / int(chunk.size())));
        const int len = t->content.size();
        QVERIFY(len > 1000000);
        QCOMPARE(p->focus().caretIndex(), len);
        render::Renderer r(p.movie);
        for (int i = 0; i < 5; ++i) {
            core::typeText(*p.player, QStringLiteral("x"));
            core::editText(*p.player, core::TextEdit::MoveLeft);
            r.renderToImage(p->renderTree(), QSize(400, 300));
        }
        QCOMPARE(p->focus().caretIndex(), len);
        QCOMPARE(t->content.size(), len + 5);
        if (multiline)
            QVERIFY(t->props.scroll > 1000);
        else
            QVERIFY(t->props.hscroll > 1000);
        const render::RenderNode tree = p->renderTree();
        QCOMPARE(tree.children.at(0).caret, len);
        QVERIFY(tree.children.at(0).caretVisible);
    }
};

QTEST_MAIN(TestTextUi)
#include "tst_textui.moc"
