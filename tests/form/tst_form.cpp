// The scripted window: keys it sees before its controls, hot keys per page,
// the context-help button, dragging, the frame's geometry and the skin registry.

#include "controls/shortcut.h"
#include "controls/skForm.h"
#include "controls/skHotKey.h"
#include "controls/skSkin.h"
#include "controls/skinFrame.h"
#include "controls/uFORM.h"
#include "platform/recordingPlatform.h"

#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <QWhatsThis>
#include <QtTest>

using namespace vedaris;

namespace {

// Returns the same object it hands to Platform::install, so a test can read back the events,
// messages and pump count that the code under test causes.
RecordingPlatform *installRecording()
{
    auto *p = new RecordingPlatform;
    Platform::install(p);
    return p;
}

// Looks through the whole list, so a restart counts wherever it was recorded and other events
// around it don't matter.
bool restarted(const RecordingPlatform *p)
{
    for (const RecordedEvent &e : p->events) {
        if (e.kind == QLatin1String("restart"))
            return true;
    }
    return false;
}

// A shown window with a focused edit on its first page; keys go to the edit
// as they would from the keyboard.
struct Fixture {
    // The edit is made as a child of the form's first page, so it goes away with the form and must
    // not be deleted separately.
    TSkForm form;
    QLineEdit *edit = nullptr;
    QStringList commands;

    Fixture()
    {
        // Passing the form as context ties the connection to its lifetime. The lambda writes to
        // commands through this, so the fixture has to stay where it was built.
        QObject::connect(&form, &TSkForm::command, &form, [this](const RHelpAction &a) { commands << a.Action; });
        // Must come before the edit is made: Pages is null until CreatePages has run, and page(0)
        // needs the notebook.
        form.CreatePages();
        edit = new QLineEdit(form.Pages->page(0));
        edit->setGeometry(10, 10, 100, 20);
        form.show();
        form.activateWindow();
        edit->setFocus();
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is not a
// test itself; it supplies the rows for the slot of the same name.
class TestForm : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and again before each data row, so what one row
    // records is not there for the next.
    void init() { m_platform = installRecording(); }
    void captionIconsFollowTheSkin();

    void escape_data();
    void escape();
    void restartKey_data();
    void restartKey();
    void keyReachesControlAndFiresOnce();
    void hotKeyTable();
    void hotKeysPerPage_data();
    void hotKeysPerPage();
    void helpButton();
    void hookExceptionIsReported();
    void drag_data();
    void drag();
    void captionDrag();
    void borderResize_data();
    void borderResize();
    void outerGeometryIsNativeWindow();
    void hiddenWindowSizesItsPages();
    void showEffect();
    void clientSize_data();
    void clientSize();
    void maximizeHookRunsBeforeChange();
    void pages();
    void designSizeCentred();
    void skinRegistry();
    void themeLinkBecomesStyleSheet();
    void skinFileReadThroughPack();

private:
    // Replaced by init for each run; tests only read from it.
    RecordingPlatform *m_platform = nullptr;
};

void TestForm::escape_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("closes");
    QTest::newRow("nothing set") << QStringList{} << false;
    QTest::newRow("esc_close") << QStringList{"esc"} << true;
    QTest::newRow("dialog") << QStringList{"dialog"} << true;
    // The order of steps matters here: EscClose is set first, and SetDialog(false) has to reset
    // it, so Escape then leaves the window open.
    QTest::newRow("dialog false clears esc_close") << QStringList{"esc", "nodialog"} << false;
}

void TestForm::escape()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, closes);
    Fixture f;
    for (const QString &s : steps) {
        if (s == "esc")
            f.form.EscClose = true;
        else if (s == "dialog")
            f.form.SetDialog(true);
        else if (s == "nodialog")
            f.form.SetDialog(false);
    }
    // Without this check the rows that expect closing would also pass for a window that was never
    // shown.
    QVERIFY(f.form.isVisible());
    // The key goes to the edit rather than to the form, so the form must notice Escape while a
    // child control has the focus.
    QTest::keyClick(f.edit, Qt::Key_Escape);
    QCOMPARE(!f.form.isVisible(), closes);
}

void TestForm::restartKey_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("restarts");
    QTest::newRow("ctrl+alt") << int(Qt::ControlModifier | Qt::AltModifier) << true;
    // The modifiers must match exactly: Ctrl+Alt+Q restarts, but the same keys with Shift added do
    // not, and neither Ctrl nor Alt is enough alone.
    QTest::newRow("ctrl+shift+alt")
        << int(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier) << false;
    QTest::newRow("ctrl") << int(Qt::ControlModifier) << false;
    QTest::newRow("alt") << int(Qt::AltModifier) << false;
}

void TestForm::restartKey()
{
    QFETCH(int, modifiers);
    QFETCH(bool, restarts);
    Fixture f;
    QTest::keyClick(f.edit, Qt::Key_Q, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(restarted(m_platform), restarts);
}

void TestForm::keyReachesControlAndFiresOnce()
{
    Fixture f;
    // A plain letter is used as the hot key so that one key press leaves two traces, a command in
    // the list and a character in the edit.
    f.form.AddHotKey("A*typed");
    // A key sent to the native window is routed to the focus widget, which needs the window to be
    // active first.
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    // Through the native window, as the keyboard delivers it: the window sees
    // the key once, then the edit still gets it.
    QTest::keyClick(f.form.windowHandle(), Qt::Key_A);
    // One entry only. If the window handled the key both on its own arrival and again on its way
    // to the edit, "typed" would be here twice.
    QCOMPARE(f.commands, QStringList{"typed"});
    QCOMPARE(f.edit->text(), QString("a"));
    // Sent straight to the control, as tools and tests do.
    QTest::keyClick(f.edit, Qt::Key_A);
    QCOMPARE(f.commands, (QStringList{"typed", "typed"}));
    QCOMPARE(f.edit->text(), QString("aa"));
}

void TestForm::hotKeyTable()
{
    TSkHotKey keys;
    // A record is written as key, "*", command; the second argument is the page, with -1 for every
    // page. Key names are read without regard to case.
    keys.Add("ctrl+f*find", 0);
    keys.Add("F5", -1);
    keys.Add("Ctrl+Nothing*never", -1);
    keys.Add("F6*a*b", 2);
    QCOMPARE(keys.Count(), 4);
    // The modifier is a high bit over the key code: 0x4000 for Ctrl combined with 'F' (0x46) gives
    // 0x4046.
    QCOMPARE(keys.ShortCutOf(0), 0x4000 | 'F');
    QCOMPARE(keys.CommandOf(1), QString());      // no "*": empty command
    QCOMPARE(keys.ShortCutOf(1), 0x74);
    QCOMPARE(keys.ShortCutOf(2), 0);             // bad text is kept with code 0
    QCOMPARE(keys.CommandOf(3), QString("a*b")); // cut at the first "*" only
    QCOMPARE(keys.PageOf(3), 2);
    QCOMPARE(keys.Find(TextToShortCut("Ctrl+F"), 0), 0);
    // Record 0 belongs to page 0, so the same shortcut is not found when page 1 asks for it.
    QCOMPARE(keys.Find(TextToShortCut("Ctrl+F"), 1), -1);
    // Record 2 has code 0 and page -1, so a plain comparison would match it here. Code 0 must find
    // nothing, or a key without a code would run "never".
    QCOMPARE(keys.Find(0, -1), -1);
    // With four records the valid indexes are 0 to 3, so 4 is the first one past the end. Bad
    // indexes give 0 or an empty string; since 0 is also a real page, PageOf alone does not show
    // that an index was bad.
    for (int i : {-1, 4, 100}) {
        QCOMPARE(keys.PageOf(i), 0);
        QCOMPARE(keys.ShortCutOf(i), 0);
        QCOMPARE(keys.CommandOf(i), QString());
    }
}

void TestForm::hotKeysPerPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("command");
    QTest::newRow("page-0 key on page 0") << 0 << int(Qt::Key_F2) << "zero";
    // An empty command stands for a key that must run nothing.
    QTest::newRow("page-0 key on page 1") << 1 << int(Qt::Key_F2) << "";
    QTest::newRow("page-1 key on page 1") << 1 << int(Qt::Key_F3) << "one";
    QTest::newRow("page-1 key on page 0") << 0 << int(Qt::Key_F3) << "";
    QTest::newRow("no-pages key on page 0") << 0 << int(Qt::Key_F1) << "every";
    QTest::newRow("no-pages key on page 1") << 1 << int(Qt::Key_F1) << "every";
    // The first matching record wins in order of registration, with no preference for a page's own
    // key. On page 0 "first" precedes "every4"; on page 1 "every4" precedes "never", although
    // "never" names that page.
    QTest::newRow("first of two on page 0") << 0 << int(Qt::Key_F4) << "first";
    QTest::newRow("every-page one elsewhere") << 1 << int(Qt::Key_F4) << "every4";
}

void TestForm::hotKeysPerPage()
{
    QFETCH(int, page);
    QFETCH(int, key);
    QFETCH(QString, command);
    TSkForm form;
    QStringList got;
    form.AddHotKey("F1*every"); // before any page: every page
    QCOMPARE(form.HotKeys->PageOf(0), -1);
    QCOMPARE(form.AddPage(), 0);
    // AddHotKey takes its page from the moment of the call. F2 and the first F4 follow the first
    // AddPage and belong to page 0; F3 follows the second and belongs to page 1.
    form.AddHotKey("F2*zero");
    form.AddHotKey("F4*first");
    form.HotKeys->Add("F4*every4", -1); // same key for every page, registered second
    QCOMPARE(form.AddPage(), 1);
    form.AddHotKey("F3*one");
    form.HotKeys->Add("F4*never", 1); // behind the every-page record on page 1
    // Adding pages has moved the form on to the last one, so the page under test is selected only
    // after all records are in place.
    form.Pages->setCurrentIndex(page);

    // Nothing is bound yet: the key runs nothing and does no harm.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    form.KeyHandler(&press);

    QObject::connect(&form, &TSkForm::command, &form, [&got](const RHelpAction &a) {
        got << a.Action;
        // A hot key carries no position or height, unlike the help button, which passes the cursor
        // position. A failed compare here leaves only the lambda, but still fails the test.
        QCOMPARE(a.X, 0);
        QCOMPARE(a.Y, 0);
        QCOMPARE(a.Height, 0);
    });
    form.KeyHandler(&press);
    QCOMPARE(got, command.isEmpty() ? QStringList{} : QStringList{command});
}

void TestForm::helpButton()
{
    TSkForm form;
    QStringList got;
    RHelpAction last;
    QObject::connect(&form, &TSkForm::command, &form, [&](const RHelpAction &a) { last = a; got << a.Action; });
    // The text holds "*" like a hot key record, yet it must reach the command signal whole,
    // without being cut.
    form.HelpAction = "html_load*h*help.htm";
    auto *button = form.findChild<QToolButton *>("SkinButtonHelp");
    QVERIFY(button);
    form.show();
    // isHidden tells whether the button itself was hidden, whatever the state of its parents,
    // which isVisible would mix in.
    QVERIFY(button->isHidden());
    form.HelpButtonClick(); // no help button: nothing
    QVERIFY(got.isEmpty());

    form.SetHelpButton(true);
    QVERIFY(!button->isHidden());
    // Set before the click, because the action reports where the cursor is when the button is
    // pressed.
    QCursor::setPos(123, 45);
    const int pumpsBefore = m_platform->pumpCount;
    button->click();
    QCOMPARE(got, QStringList{"html_load*h*help.htm"});
    QCOMPARE(last.Height, 0);
    QCOMPARE(QPoint(last.X, last.Y), QCursor::pos());
    // The fixed point is checked besides the live cursor: if setPos had no effect, the compare
    // above could still pass at some other position.
    QCOMPARE(QPoint(last.X, last.Y), QPoint(123, 45));
    // The click has to let the platform process pending events at least once before it returns.
    QVERIFY(m_platform->pumpCount > pumpsBefore);
    QVERIFY(!QWhatsThis::inWhatsThisMode());
}

void TestForm::hookExceptionIsReported()
{
    Fixture f;
    f.form.AddHotKey("F9*bad");
    // The exception leaves a slot called from inside key handling. The form has to catch it there
    // and report its text as a message, since Qt does not support exceptions passing through its
    // event delivery.
    QObject::connect(&f.form, &TSkForm::command, &f.form, [](const RHelpAction &) { throw std::runtime_error("Bad value"); });
    QTest::keyClick(f.edit, Qt::Key_F9);
    QCOMPARE(m_platform->messages(), QStringList{"Bad value"});
    // The window goes on seeing keys afterwards.
    f.form.EscClose = true;
    QTest::keyClick(f.edit, Qt::Key_Escape);
    QVERIFY(!f.form.isVisible());
}

void TestForm::drag_data()
{
    QTest::addColumn<bool>("moving");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");
    QTest::newRow("left press drags") << true << false << int(Qt::LeftButton) << true;
    QTest::newRow("right button") << true << false << int(Qt::RightButton) << false;
    QTest::newRow("maximized") << true << true << int(Qt::LeftButton) << false;
    QTest::newRow("moving off") << false << false << int(Qt::LeftButton) << false;
}

void TestForm::drag()
{
    QFETCH(bool, moving);
    QFETCH(bool, maximized);
    QFETCH(int, button);
    QFETCH(bool, moves);
    TSkForm form;
    form.Moving = moving;
    form.CreatePages();
    // The handler is installed on the notebook, while the mouse events below go to page 0, so a
    // press on a page must be enough to start the drag.
    form.installDragHandler(form.Pages);
    form.setGeometry(100, 100, 400, 300);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (maximized) {
        form.SkinForm->maximizeToggle();
        // The window system may apply the new state later, so the test waits for it instead of
        // checking once.
        QTRY_VERIFY(form.SkinForm->isMaximized());
    }
    // Taken after maximizing, so a refused drag is compared with the position the window really
    // had at the press.
    const QPoint before = form.pos();
    QWidget *page = form.Pages->page(0);
    const QPoint local(20, 20);
    const QPoint global = page->mapToGlobal(local);
    const auto b = Qt::MouseButton(button);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, b, b, Qt::NoModifier);
    QApplication::sendEvent(page, &press);
    QCOMPARE(form.SkinForm->isDragging(), moves);

    const QPoint to = global + QPoint(30, 15);
    // In a move event the button argument is NoButton, and the held button appears only in the
    // buttons argument.
    QMouseEvent move(QEvent::MouseMove, page->mapFromGlobal(to), to, Qt::NoButton, b,
                     Qt::NoModifier);
    QApplication::sendEvent(page, &move);
    // The local point is worked out afresh because the window may have moved. The press is at (20,
    // 20) and the move at (50, 35); once the window has followed by (30, 15), the release is at
    // (20, 20) again.
    QMouseEvent release(QEvent::MouseButtonRelease, page->mapFromGlobal(to), to, b,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(page, &release);
    QVERIFY(!form.SkinForm->isDragging());
    QCOMPARE(form.pos(), moves ? before + QPoint(30, 15) : before);
}

namespace {

// Press at \a local in \a w, move the mouse by \a delta, release.
void pressMoveRelease(QWidget *w, const QPoint &local, const QPoint &delta)
{
    // The target is fixed in screen coordinates before the press, so it does not shift when the
    // widget moves or changes size during the gesture.
    const QPoint global = w->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    const QPoint to = global + delta;
    QMouseEvent move(QEvent::MouseMove, w->mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, w->mapFromGlobal(to), to, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

void TestForm::captionDrag()
{
    TSkForm form; // the caption drags whether or not Moving is set
    form.setGeometry(100, 100, 400, 300);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *caption = form.findChild<QWidget *>("SkinCaption");
    QVERIFY(caption);
    pressMoveRelease(caption, QPoint(60, 5), QPoint(-20, 40));
    // The start (100, 100) plus the mouse movement (-20, 40).
    QCOMPARE(form.pos(), QPoint(80, 140));
}

void TestForm::borderResize_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("resizes");
    QTest::newRow("sizeable") << "" << true;
    QTest::newRow("size false") << "nosize" << false;
    QTest::newRow("dialog") << "dialog" << false;
    QTest::newRow("hide_caption") << "hide" << false;
}

void TestForm::borderResize()
{
    QFETCH(QString, setup);
    QFETCH(bool, resizes);
    TSkForm form;
    if (setup == "nosize")
        form.SetSizeable(false);
    else if (setup == "dialog")
        form.SetDialog(true);
    else if (setup == "hide")
        form.SkinForm->setHideCaption(true);
    form.setGeometry(100, 100, 400, 300);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The bottom-right corner, inside the border.
    pressMoveRelease(form.SkinForm, QPoint(398, 298), QPoint(40, 30));
    QCOMPARE(form.geometry(), resizes ? QRect(100, 100, 440, 330) : QRect(100, 100, 400, 300));
    if (resizes) {
        // The left edge cannot push the window below its minimum width.
        form.setMinimumWidth(300);
        // Dragging the left edge 500 pixels to the right would use up more than the 440 pixels of
        // width, so the resize has to stop at 300.
        pressMoveRelease(form.SkinForm, QPoint(1, 150), QPoint(500, 0));
        QCOMPARE(form.width(), 300);
        // The right edge must not move: 100 + 440 - 1 = 539, as before the drag. The left edge
        // therefore ends at 240, and the window is not pushed along once the minimum is reached.
        QCOMPARE(form.geometry().right(), 539);
    }
}

void TestForm::outerGeometryIsNativeWindow()
{
    TSkForm form;
    const QRect r(50, 60, 700, 500);
    form.setGeometry(r);
    QCOMPARE(form.geometry(), r);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.geometry(), r);
    // Equal only because the window has no native frame; with system decorations frameGeometry
    // would be larger than geometry.
    QCOMPARE(form.frameGeometry(), r);
    QCOMPARE(form.windowHandle()->geometry(), r);
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    // The skin frame covers the whole window, so its rectangle starts at (0, 0) in window
    // coordinates and has the outer size.
    QCOMPARE(form.SkinForm->geometry(), QRect(QPoint(0, 0), r.size()));
}

void TestForm::hiddenWindowSizesItsPages()
{
    // The script sets the window's size before the window is ever shown and
    // places controls on the pages right away: the pages must already have
    // the client size then.
    TSkForm form;
    QList<QSize> reported;
    QObject::connect(&form, &TSkForm::sizeChanged, &form, [&reported](int w, int h) { reported << QSize(w, h); });
    form.resize(500, 320);
    form.AddPage();
    form.AddPage();
    const QSize client = form.SkinForm->clientRectFor(QSize(500, 320)).size();
    QCOMPARE(form.Pages->page(0)->size(), client);
    QCOMPARE(form.Pages->page(1)->size(), client);
    // value returns an invalid size for an empty list, so a signal that never came shows up as a
    // failed compare, where last would not allow an empty list.
    QCOMPARE(reported.value(reported.size() - 1), client);
}

void TestForm::showEffect()
{
    TSkForm plain;
    plain.show();
    QVERIFY(!plain.SkinForm->showAnimationEnabled());
    TSkForm form;
    // Set before show, because the frame is expected to have its animation settings once show
    // returns. The form above, with no effect named, keeps the animation off.
    form.Effect = "slide_top";
    form.show();
    QVERIFY(form.SkinForm->showAnimationEnabled());
    QCOMPARE(form.SkinForm->showAnimationDuration(), 500);
    QCOMPARE(form.SkinForm->showAnimationEffect(), QString("slide_top"));
}

void TestForm::clientSize_data()
{
    QTest::addColumn<bool>("hideCaption");
    QTest::newRow("with frame") << false;
    QTest::newRow("hide_caption") << true;
}

void TestForm::clientSize()
{
    QFETCH(bool, hideCaption);
    TSkForm form;
    form.SkinForm->setHideCaption(hideCaption);
    form.AddPage();
    form.AddPage(); // page 1 current, page 0 behind it
    QList<QSize> reported;
    QObject::connect(&form, &TSkForm::sizeChanged, &form, [&reported](int w, int h) { reported << QSize(w, h); });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Drops the sizes reported while the window was being shown, so the wait below can only be
    // ended by the resize.
    reported.clear();
    form.resize(600, 400);
    QTRY_VERIFY(!reported.isEmpty());

    const QSize client = form.clientArea()->size();
    QCOMPARE(reported.last(), client);
    QCOMPARE(form.clientSize(), client);
    if (hideCaption) {
        QCOMPARE(client, QSize(600, 400));
    } else {
        const int b = form.SkinForm->borderWidth();
        // The border is taken off on both sides, the caption once from the height. With a border
        // of 4 and a caption of 20, 600 by 400 would leave 592 by 372.
        QCOMPARE(client, QSize(600 - 2 * b, 400 - 2 * b - form.SkinForm->captionHeight()));
    }
    // Pages behind the current one must be resized too, or their controls would be laid out for an
    // old size when the page is turned to.
    for (int i = 0; i < form.Pages->pageCount(); ++i)
        QCOMPARE(form.Pages->page(i)->geometry(), QRect(QPoint(0, 0), client));
    QCOMPARE(form.Pages->page(0)->mapTo(&form, QPoint(0, 0)), form.clientArea()->pos());
}

void TestForm::maximizeHookRunsBeforeChange()
{
    TSkForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QList<bool> seen;
    QObject::connect(form.SkinForm, &TSkSkinFrame::maximizing, &form, [&] { seen << form.SkinForm->isMaximized(); });
    form.SkinForm->maximizeToggle();
    QTRY_VERIFY(form.SkinForm->isMaximized());
    form.SkinForm->maximizeToggle(); // maximizing a maximized window restores it
    QTRY_VERIFY(!form.SkinForm->isMaximized());
    // The signal comes before the state changes, so the first toggle still sees a normal window
    // and the second a maximized one. It is sent for restoring as well as for maximizing.
    QCOMPARE(seen, (QList<bool>{false, true}));
}

void TestForm::pages()
{
    TSkForm form;
    QVERIFY(!form.Pages);
    QCOMPARE(form.currentPageIndex(), -1);
    TSkNotebook *nb = form.CreatePages();
    // A second call returns the existing notebook and adds no page, so callers need not check
    // whether pages exist.
    QCOMPARE(form.CreatePages(), nb);
    QCOMPARE(nb->pageCount(), 1);
    QCOMPARE(form.currentPageIndex(), 0);
    QCOMPARE(form.AddPage(), 1);
    QCOMPARE(form.AddPage(), 2);
    QCOMPARE(nb->pageName(1), QString("p1"));
    QCOMPARE(nb->pageName(2), QString("p2"));
    // Pages are named "p" plus their index, and the lookup ignores case.
    QCOMPARE(nb->indexOfPage("P2"), 2);
    QVERIFY(!nb->page(3));
    QVERIFY(!nb->page(-1));
    // Controls are placed on a page by coordinates, as the fixture does with its edit, so the page
    // must have no layout.
    QVERIFY(!nb->page(0)->layout());

    // The byte order is the reverse of the usual 0xRRGGBB: 0x0000FF must become QColor(255, 0, 0).
    form.SetPageColor(0x0000FF); // red in the low byte
    form.ApplyPageColor(1);
    QVERIFY(nb->page(1)->autoFillBackground());
    QCOMPARE(nb->page(1)->palette().color(QPalette::Window), QColor(255, 0, 0));
    form.SetPageColor(0); // black counts as no colour
    form.ApplyPageColor(2);
    QVERIFY(!nb->page(2)->autoFillBackground());
}

void TestForm::designSizeCentred()
{
    TfrmFORM form;
    QCOMPARE(form.size(), QSize(783, 540));
    QCOMPARE(form.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    // A size passed to the constructor becomes the window's starting size.
    TSkForm main(nullptr, QSize(796, 557));
    QCOMPARE(main.size(), QSize(796, 557));
    QVERIFY(!main.EscClose && !main.Moving && !main.Dialog && !main.Sizeable && !main.HelpButton);
    QCOMPARE(main.PageColor, 0u);
    QVERIFY(main.SystemMenu);
    QCOMPARE(main.HotKeys->Count(), 0);
}

void TestForm::skinRegistry()
{
    QWidget window;
    TSkSkin skin(&window);
    QVERIFY(!skin.Add(""));
    QVERIFY(skin.Add("skins\\Main.qss"));
    // Entries are compared by file name alone, without directory or case, and both slash styles
    // separate directories. This one and the next equal the first entry, so only two of the valid
    // names are kept.
    QVERIFY(!skin.Add("other\\dir\\MAIN.QSS")); // same name, other case and directory
    QVERIFY(!skin.Add("main.qss"));
    QVERIFY(skin.Add("skins/button.qss"));
    QCOMPARE(skin.count(), 2);
    TSkThemeLink *link = skin.Find("C:\\x\\MAIN.qss");
    QVERIFY(link);
    QCOMPARE(link->ThemeFile(), QString("skins\\Main.qss")); // kept as written
    QCOMPARE(skin.Find("button.qss")->ThemeFile(), QString("skins/button.qss"));
    QVERIFY(!skin.Find("none.qss"));
    // A drive letter with no slash after it is cut off too.
    QCOMPARE(TSkSkin::fileNameOf("C:skin.qss"), QString("skin.qss"));
}

void TestForm::themeLinkBecomesStyleSheet()
{
    QStringList asked;
    // The reader is set for the class, not for one link, so it also serves the links that the
    // registry creates itself.
    TSkThemeLink::setFileReader([&asked](const QString &path) {
        asked << path;
        return QByteArray("QPushButton[theme=\"ButtonClose\"] { color: red; }");
    });
    TSkForm form;
    TSkSkin skin(&form);
    QVERIFY(skin.Add("skins\\main.qss"));
    form.SkinForm->setThemeLink(skin.Find("main.qss"));
    QVERIFY(form.styleSheet().contains("ButtonClose"));
    // The path reaches the reader as it was written, backslash included, and is read just once.
    QCOMPARE(asked, QStringList{"skins\\main.qss"});
    form.SkinForm->setThemeObject("Caption2");
    QCOMPARE(form.SkinForm->property("theme").toString(), QString("Caption2"));
    // The reader holds a reference to the local list asked, so it must be cleared before the list
    // goes out of scope.
    TSkThemeLink::setFileReader(nullptr);
}

void TestForm::skinFileReadThroughPack()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("main.qss"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("QWidget#SkinCaption { background: navy; }");
    file.close();
    TSkThemeLink found(dir.filePath("main.qss"));
    QVERIFY(found.styleSheet().contains("navy"));
    QVERIFY(m_platform->messages().isEmpty());

    TSkThemeLink missing(dir.filePath("none.qss"));
    // A missing file gives an empty style sheet and exactly one message, so the caller gets a
    // usable value and the user is told.
    QCOMPARE(missing.styleSheet(), QString());
    QCOMPARE(m_platform->messages().size(), 1);
    QVERIFY(m_platform->messages().first().startsWith(QString::fromUtf8("Не найден файл")));
}

void TestForm::captionIconsFollowTheSkin()
{
    QTemporaryDir dir;
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The picture is saved to disk because the style sheet refers to it by path.
    QVERIFY(red.save(dir.filePath("close.png")));
    TSkForm form;
    form.setStyleSheet(QStringLiteral("#SkinCaptionText { color: #ffffff; } #SkinCaption { background: #203050; }"
                                      "#SkinButtonClose { qproperty-icon: url(%1); }")
                           .arg(dir.filePath("close.png")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto pixel = [&form](const char *name) {
        auto *b = form.findChild<QToolButton *>(QLatin1String(name));
        return b->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // The frame's own glyphs take the caption text's colour: white on the dark caption.
    const QImage min = pixel("SkinButtonMinimize");
    // Opacity is checked first, since the colour of a transparent pixel would say nothing about
    // the glyph. The compare below then ignores alpha, so a smoothed edge does not fail it.
    QVERIFY(qAlpha(min.pixel(8, 12)) > 128);
    QCOMPARE(QColor(min.pixel(8, 12)).rgb(), QColor(Qt::white).rgb());
    // The skin's picture is kept, also across a change of the window state.
    QCOMPARE(QColor(pixel("SkinButtonClose").pixel(8, 8)), QColor(Qt::red));
    form.SkinForm->maximizeToggle();
    // Called directly so the buttons are refreshed at once, without waiting for the window system
    // to report the new state. The refresh must not replace an icon that came from the skin.
    form.SkinForm->updateStateButtons();
    QCOMPARE(QColor(pixel("SkinButtonClose").pixel(8, 8)), QColor(Qt::red));
}

QTEST_MAIN(TestForm)
#include "tst_form.moc"
