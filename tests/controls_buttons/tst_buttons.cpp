// Buttons, labels and toggles: the down states of speed buttons and their
// groups, the hint swap of "sbutton_down", check boxes that switch other
// controls, the link look of labels, and the state the inspector reports.

#include "controls/skButton.h"
#include "controls/skCheckBox.h"
#include "controls/skLabel.h"
#include "controls/skRButton.h"
#include "controls/skSpeedButton.h"

#include <QJsonArray>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

using namespace vedaris;

// Tests share no state: each builds its own widgets. Where children are locals, the host is
// declared before them, so they are destroyed first and the host never deletes an object on the
// stack.
class TestButtons : public QObject {
    Q_OBJECT
private slots:
    void speedButtonGroups();
    void speedButtonClickKeepsToggleState();
    void toggleDownHints_data();
    void toggleDownHints();
    void speedButtonMenu();
    void buttonClickAndToggleVisible();
    void checkBoxSwitchesLinkedControls();
    void checkBoxProgramChangeFiresOnce();
    void checkBoxMissingLinkedName_data();
    void checkBoxMissingLinkedName();
    void labelLinkLook();
    void labelCaptionIsPlainText();
    void radioButtonsExclude();
    void describeFields();
    void themeSelectsSkinRules();
    void togglesTakeClicksAnywhere_data();
    void togglesTakeClicksAnywhere();
    void autoSizeLabelUsesSkinFont();
};

// A group is the set of buttons with the same number under the same parent. Here a, b and c form
// one; "far" shares the number but not the parent, "other" the parent but not the number, and
// "free" has no number set.
void TestButtons::speedButtonGroups()
{
    QWidget host;
    TSkSpeedButton a(&host), b(&host), c(&host), other(&host), free(&host);
    QWidget elsewhere;
    TSkSpeedButton far(&elsewhere);
    for (auto *btn : {&a, &b, &c, &far})
        btn->SetGroupIndex(1);
    // Both are pressed beforehand, so that a group reaching too far would visibly raise them.
    other.SetGroupIndex(2);
    other.SetDown(true);
    far.SetDown(true);
    host.resize(400, 100);
    host.show();

    // Counts both clicks on b: the second changes no state but must still emit clicked, so that
    // the button's action can run again.
    QSignalSpy clicks(&b, &QAbstractButton::clicked);
    QTest::mouseClick(&a, Qt::LeftButton);
    QVERIFY(a.Down());
    QTest::mouseClick(&b, Qt::LeftButton);
    QVERIFY(b.Down());
    QVERIFY(!a.Down());
    // Clicking the pressed button of a group leaves it down.
    QTest::mouseClick(&b, Qt::LeftButton);
    QVERIFY(b.Down());
    QCOMPARE(clicks.count(), 2);
    // Other group numbers and other parents are not part of the group.
    QVERIFY(other.Down());
    QVERIFY(far.Down());

    // Pressing by program raises the rest of the group as well.
    c.SetDown(true);
    QVERIFY(c.Down());
    QVERIFY(!b.Down());

    // A button of no group springs back after a click.
    QTest::mouseClick(&free, Qt::LeftButton);
    QVERIFY(!free.Down());
}

// A button has two states: Down() is what is shown, Toggle() what the program last asked for. A
// click in the group changes the first and leaves the second alone.
void TestButtons::speedButtonClickKeepsToggleState()
{
    QWidget host;
    TSkSpeedButton a(&host), b(&host);
    a.SetGroupIndex(3);
    b.SetGroupIndex(3);
    a.SetDown(true);
    host.show();

    QTest::mouseClick(&b, Qt::LeftButton);
    QVERIFY(!a.Down());
    QVERIFY(a.Toggle()); // still meant to be down
    QVERIFY(!b.Toggle());
    // "sbutton_down" works from the toggle state, not from what is shown.
    a.ToggleDown();
    QVERIFY(!a.Toggle());
    QVERIFY(!a.Down());
    a.ToggleDown();
    QVERIFY(a.Down());
    QVERIFY(!b.Down());
}

// Each row lists the tooltip after three toggles in turn, starting from the given state. A toggle
// shows the hint of the state it reaches.
void TestButtons::toggleDownHints_data()
{
    QTest::addColumn<bool>("initialDown");
    QTest::addColumn<QString>("hintDown");
    QTest::addColumn<QString>("hintUp");
    QTest::addColumn<QStringList>("hintsAfterEachToggle");
    QTest::newRow("down key, both hints") << true << "D" << "U" << QStringList{"U", "D", "U"};
    QTest::newRow("up, both hints") << false << "D" << "U" << QStringList{"D", "U", "D"};
    // With no hint for the new state the tooltip stays as it was: the first toggle, to up, leaves
    // "plain", the second shows "D", and the third, up again, keeps "D".
    QTest::newRow("no up hint") << true << "D" << "" << QStringList{"plain", "D", "D"};
    QTest::newRow("no hints") << false << "" << "" << QStringList{"plain", "plain", "plain"};
}

void TestButtons::toggleDownHints()
{
    QFETCH(bool, initialDown);
    QFETCH(QString, hintDown);
    QFETCH(QString, hintUp);
    QFETCH(QStringList, hintsAfterEachToggle);

    QWidget host;
    TSkSpeedButton b(&host);
    b.SetHint(QStringLiteral("plain"));
    b.SetHintDown(hintDown);
    b.SetHintUp(hintUp);
    // Set after the hints, to show that SetDown() itself does not swap the tooltip.
    b.SetDown(initialDown);
    // The down and up hints wait for the first toggle; a click does not swap.
    QCOMPARE(b.toolTip(), QStringLiteral("plain"));
    host.show();
    QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(b.toolTip(), QStringLiteral("plain"));

    // The click above does not touch the toggle state, so the first toggle still starts from
    // initialDown: a key that began down goes up, down, up.
    bool down = initialDown;
    for (const QString &expected : hintsAfterEachToggle) {
        b.ToggleDown();
        down = !down;
        QCOMPARE(b.Down(), down);
        QCOMPARE(b.toolTip(), expected);
    }
}

// Attaching a menu is enough to turn the drop-down arrow on; no separate switch is set.
void TestButtons::speedButtonMenu()
{
    QWidget host;
    TSkSpeedButton b(&host);
    QVERIFY(!b.DropDownArrow());
    QMenu menu;
    b.SetMenu(&menu);
    QVERIFY(b.DropDownArrow());
    QCOMPARE(b.Menu(), &menu);
}

void TestButtons::buttonClickAndToggleVisible()
{
    QWidget host;
    TSkButton b(&host);
    b.setGeometry(10, 20, 80, 25);
    b.Action = QStringLiteral("menu_show*m1");
    host.show();
    // The window should be on screen before its position is used, as the action below reports
    // screen coordinates.
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy clicks(&b, &QAbstractButton::clicked);
    QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    // The action text travels with the button's height and the screen position of its top left
    // corner, here the host's point (10, 20) mapped to the screen.
    const RHelpAction a = b.helpAction();
    QCOMPARE(a.Action, QStringLiteral("menu_show*m1"));
    QCOMPARE(a.Height, 25);
    QCOMPARE(QPoint(a.X, a.Y), host.mapToGlobal(QPoint(10, 20)));

    b.ToggleVisible();
    // Tests isHidden() rather than isVisible(), which would also depend on the host being shown.
    QVERIFY(b.isHidden());
    b.ToggleVisible();
    QVERIFY(!b.isHidden());
}

void TestButtons::checkBoxSwitchesLinkedControls()
{
    QWidget host;
    QWidget edit(&host), tree(&host);
    TSkCheckBox box(&host);
    box.Name = QStringLiteral("Opt");
    box.SetCaption(QStringLiteral("Opt"));
    // Names are split at semicolons and lowercased, and a further call adds to the list instead of
    // replacing it. Duplicates stay, so edit1 appears twice.
    box.AddLinkedNames(QStringLiteral("Edit1;TREE"));
    box.AddLinkedNames(QStringLiteral("edit1"));
    QCOMPARE(box.LinkedNames(), (QStringList{"edit1", "tree", "edit1"}));

    QHash<QString, QWidget *> controls{{"edit1", &edit}, {"tree", &tree}};
    // The box knows its linked controls only by name and asks this function for the widgets, so no
    // control has to exist when the names are added.
    box.SetControlResolver([&](const QString &name) { return controls.value(name.toLower()); });
    QStringList errors;
    box.SetErrorReporter([&](const QString &m) { errors << m; });
    // The action sees the linked controls already switched.
    QList<bool> seen;
    // Records the state of the linked control at the moment of the signal. Were the controls
    // switched after clicked, the list would read false or true one step late instead of true,
    // false.
    connect(&box, &QAbstractButton::clicked, &box, [&] { seen << edit.isEnabled(); });

    box.resize(100, 20);
    host.show();
    const QPoint onBox(5, 10);
    QTest::mouseClick(&box, Qt::LeftButton, {}, onBox);
    QVERIFY(box.Checked());
    QVERIFY(edit.isEnabled() && tree.isEnabled());
    QTest::mouseClick(&box, Qt::LeftButton, {}, onBox);
    QVERIFY(!box.Checked());
    QVERIFY(!edit.isEnabled() && !tree.isEnabled());
    QCOMPARE(seen, (QList<bool>{true, false}));
    QVERIFY(errors.isEmpty());
}

// QAbstractButton::setChecked() alone emits toggled but not clicked. SetChecked() must emit
// clicked as well, once for a real change and not at all when the value is already set.
void TestButtons::checkBoxProgramChangeFiresOnce()
{
    QWidget host;
    QWidget linked(&host);
    TSkCheckBox box(&host);
    box.AddLinkedNames(QStringLiteral("linked"));
    box.SetControlResolver([&](const QString &) { return &linked; });
    QSignalSpy clicks(&box, &QAbstractButton::clicked);

    box.SetChecked(false); // already clear: nothing fires
    QCOMPARE(clicks.count(), 0);
    // The box is clear but its control stays enabled: linked controls are switched when the box
    // changes, not brought into line when the names or the resolver are set.
    QVERIFY(linked.isEnabled());
    box.SetChecked(true);
    QCOMPARE(clicks.count(), 1);
    box.SetChecked(true);
    QCOMPARE(clicks.count(), 1);
    box.SetChecked(false);
    QCOMPARE(clicks.count(), 2);
    QVERIFY(!linked.isEnabled());
}

// The error count is per change of the box, one for each name that finds no control.
void TestButtons::checkBoxMissingLinkedName_data()
{
    QTest::addColumn<QString>("enableControl");
    QTest::addColumn<int>("errorsPerClick");
    QTest::addColumn<bool>("knownSwitched");
    QTest::newRow("empty value: one empty name") << "" << 1 << false;
    QTest::newRow("unknown between known") << "known;missing" << 1 << true;
    // Empty parts are kept when the list is split, so the two leading semicolons give two names
    // that cannot be found, and "known" after them is still switched.
    QTest::newRow("two empty names") << ";;known" << 2 << true;
}

void TestButtons::checkBoxMissingLinkedName()
{
    QFETCH(QString, enableControl);
    QFETCH(int, errorsPerClick);
    QFETCH(bool, knownSwitched);

    QWidget host;
    QWidget known(&host);
    TSkCheckBox box(&host);
    box.Name = QStringLiteral("chkSound");
    box.AddLinkedNames(enableControl);
    box.SetControlResolver([&](const QString &n) { return n == "known" ? &known : nullptr; });
    QStringList errors;
    box.SetErrorReporter([&](const QString &m) { errors << m; });
    QSignalSpy clicks(&box, &QAbstractButton::clicked);

    // On and off again, so the box ends clear and a control that was found must end disabled. Each
    // change reports its errors anew: two empty names give four messages.
    box.SetChecked(true);
    box.SetChecked(false);
    QCOMPARE(clicks.count(), 2); // the action runs in spite of the errors
    QCOMPARE(errors.size(), 2 * errorsPerClick);
    // The message names the check box, not the control that was not found, so all messages of one
    // box are equal. The text is compared exactly.
    for (const QString &e : errors)
        QCOMPARE(e, QStringLiteral("Проверте параметр enable_control для чекьокса chkSound"));
    QCOMPARE(!known.isEnabled(), knownSwitched);
}

void TestButtons::labelLinkLook()
{
    QWidget host;
    TSkLabel label(&host);
    label.SetCaption(QStringLiteral("Ссылка"));
    // The link look is three things at once: underline, blue text and a hand cursor.
    label.SetLinkLook(true);
    QVERIFY(label.font().underline());
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);

    // A later font with a colour and no style keeps the underline and cursor.
    ScriptFont f = label.scriptFont();
    ApplyFontText(f, QStringLiteral("**#FF0000*"));
    label.SetScriptFont(f);
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(label.font().underline());
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
    // A style field replaces the underline.
    f = label.scriptFont();
    // The style field is the whole style, not an addition: "b" means bold and nothing else, which
    // removes the underline.
    ApplyFontText(f, QStringLiteral("***b"));
    label.SetScriptFont(f);
    QVERIFY(label.font().bold());
    QVERIFY(!label.font().underline());

    // Switching the look off goes back to the default, not to the state before it: the bold style
    // and the red set in between go too. The cursor is unset rather than set to an arrow, so the
    // label takes its parent's again.
    label.SetLinkLook(false);
    QVERIFY(!label.font().bold() && !label.font().underline() && !label.font().italic());
    QCOMPARE(label.palette().color(QPalette::WindowText),
             QApplication::palette().color(QPalette::WindowText));
    QVERIFY(!label.testAttribute(Qt::WA_SetCursor));
}

void TestButtons::labelCaptionIsPlainText()
{
    TSkLabel label;
    // QLabel would by default detect the tags and show rich text, so the format must be fixed to
    // plain for captions from scripts to appear as written.
    label.SetCaption(QStringLiteral("<b>x</b> & y"));
    QCOMPARE(label.textFormat(), Qt::PlainText);
    // Auto size follows the caption; switched off, the size stays.
    const int w = label.width();
    label.SetCaption(QStringLiteral("a much longer caption than before"));
    QVERIFY(label.width() > w);
    // Must come before the resize and the new caption; with auto size on, the caption would set
    // the width again.
    label.SetAutoSize(false);
    label.resize(40, 20);
    label.SetCaption(QStringLiteral("another rather long caption"));
    QCOMPARE(label.size(), QSize(40, 20));
}

// Sharing a parent is enough for exclusion, and it holds for changes made by program, not only for
// clicks.
void TestButtons::radioButtonsExclude()
{
    QWidget host;
    TSkRadioButton a(&host), b(&host);
    a.SetChecked(true);
    b.SetChecked(true);
    QVERIFY(!a.Checked());
    QVERIFY(b.Checked());
}

void TestButtons::describeFields()
{
    QWidget host;
    TSkSpeedButton sp(&host);
    sp.Action = QStringLiteral("html_load*h*a.htm");
    sp.SetHint(QStringLiteral("Назад"));
    sp.SetGroupIndex(4);
    sp.SetDown(true);
    QJsonObject o;
    sp.describe(o);
    // Comparing the whole object also catches extra keys. SetDown() sets both states, so "down"
    // and "toggle" are both true.
    QCOMPARE(o, (QJsonObject{{"action", "html_load*h*a.htm"}, {"hint", "Назад"}, {"down", true},
                             {"toggle", true}, {"group", 4}}));

    TSkCheckBox box(&host);
    box.Action = QStringLiteral("visible*p1");
    box.SetChecked(true);
    QJsonObject c;
    box.describe(c);
    // A hint that was never set is still reported, as an empty text, so a reader finds the same
    // keys each time.
    QCOMPARE(c, (QJsonObject{{"action", "visible*p1"}, {"hint", ""}, {"checked", true}}));

    TSkRadioButton r(&host);
    QJsonObject ro;
    r.describe(ro);
    QCOMPARE(ro.value("checked"), QJsonValue(false));

    TSkButton b(&host);
    b.Action = QStringLiteral("form_close");
    QJsonObject bo;
    b.describe(bo);
    QCOMPARE(bo, (QJsonObject{{"action", "form_close"}, {"hint", ""}}));

    TSkLabel l(&host);
    QJsonObject lo;
    l.describe(lo);
    // QJsonObject returns its keys sorted, so the order in this list does not depend on how
    // describe() adds them.
    QCOMPARE(lo.keys(), (QStringList{"action", "hint"}));
}

void TestButtons::themeSelectsSkinRules()
{
    // The theme object only counts if a change restyles the control at once.
    QWidget host;
    // The rules select on the "theme" property. Qt does not match a style sheet again when a
    // property changes, so setTheme() has to have the widget polished anew.
    host.setStyleSheet(QStringLiteral("QPushButton[theme=\"ButtonClose\"] { color: #ff0000; }"
                                      "QToolButton[theme=\"Nav\"] { color: #00ff00; }"
                                      "QLabel[theme=\"Title\"] { color: #0000ff; }"));
    TSkButton b(&host);
    TSkSpeedButton sp(&host);
    TSkLabel l(&host);
    host.show();
    // A theme no rule names, set after the host is shown, gives the starting point: the red below
    // can then only come from the change.
    b.setTheme(QStringLiteral("default"));
    QVERIFY(b.palette().color(QPalette::ButtonText) != QColor(255, 0, 0));
    b.setTheme(QStringLiteral("ButtonClose"));
    sp.setTheme(QStringLiteral("Nav"));
    l.setTheme(QStringLiteral("Title"));
    QCOMPARE(b.theme(), QStringLiteral("ButtonClose"));
    QCOMPARE(b.palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    QCOMPARE(sp.palette().color(QPalette::ButtonText), QColor(0, 255, 0));
    QCOMPARE(l.palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

void TestButtons::togglesTakeClicksAnywhere_data()
{
    QTest::addColumn<bool>("radio");
    QTest::newRow("check box") << false;
    QTest::newRow("radio button") << true;
}

void TestButtons::togglesTakeClicksAnywhere()
{
    QFETCH(bool, radio);
    QWidget host;
    host.resize(400, 100);
    // Created on the heap because the class depends on the row; the host owns the button and
    // deletes it. The casts give both branches one type.
    QAbstractButton *box = radio ? static_cast<QAbstractButton *>(new TSkRadioButton(&host))
                                 : static_cast<QAbstractButton *>(new TSkCheckBox(&host));
    // A short text leaves most of the 300 pixels empty. QCheckBox and QRadioButton normally accept
    // a click only on the indicator and text, so the point at 290 tests that the whole area
    // counts.
    box->setText(QStringLiteral("ab"));
    box->setGeometry(0, 0, 300, 22);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Far right of a wide box, well past its indicator and text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(290, 11));
    QVERIFY(box->isChecked());
}

void TestButtons::autoSizeLabelUsesSkinFont()
{
    // The skin's font reaches the label when it is polished, after its caption.
    QWidget host;
    host.setStyleSheet(QStringLiteral("QLabel[theme=\"Caption\"] { font-weight: bold; font-size: 20pt; }"));
    auto *label = new TSkLabel(&host);
    // Sized here with the default font. The theme and the showing that follow bring in the larger
    // bold font, so the label must measure itself again then or its text would be cut off.
    label->SetCaption(QStringLiteral("Глава:"));
    label->setTheme(QStringLiteral("Caption"));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(label->font().bold());
    QVERIFY(label->width() >= QFontMetrics(label->font()).horizontalAdvance(label->text()));
    // The host has no layout, so this size can only come from the label's own auto size.
    QCOMPARE(label->size(), label->sizeHint());
}

// Creates the QApplication the widgets need and runs the private slots. The moc output is included
// after it because the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
