// The dispatcher walking command strings, the click and key handlers turning
// control state into commands, and the commands that act on the standard
// controls.

#include "engineFixture.h"

#include "controls/skButton.h"
#include "controls/skCheckBox.h"
#include "controls/skComboBox.h"
#include "controls/skEditBox.h"
#include "controls/skLabel.h"
#include "controls/skListBox.h"
#include "controls/skPanel.h"
#include "controls/skPopMenu.h"
#include "controls/skSpeedButton.h"
#include "engine/lookups.h"

#include <QtTest>

using namespace vedaris;
using namespace vedaris::test;

// Drives a live engine window with command strings and checks what they leave behind. Each test
// builds an EngineFixture, registers the controls it needs, and starts commands through RunAction,
// ObjectClick, ObjectKey or the window's command signal. Results are read from three places: the
// state of the controls, the actions handed to the host, and the events recorded by the platform.
// The host counts as present only after catchHandedOn(), so that call has to come before the
// command under test.
class TestCommands : public QObject {
    Q_OBJECT

private slots:
    void dispatch_data();
    void dispatch();
    void clickBySenderKind();
    void checkBoxSwitchesLinkedControls();
    void editBoxKeys();
    void menuShowPosition_data();
    void menuShowPosition();
    void conversionErrorEndsTheString();
    void controlCommands();
    void comboLoadRunsTheFirstItem();
    void findByCommand();
    void windowOpeningItselfStops();
    void everyControlCommandLooksUpItsTarget_data();
    void everyControlCommandLooksUpItsTarget();
};

// Each row runs one string against a window with the label `Title`; the
// label's caption and visibility, what reached the host and the file
// dialogs shown tell what ran.
void TestCommands::dispatch_data()
{
    QTest::addColumn<QString>("action");
    // Whether a host listens to the engine's command signal. Unknown commands are handed over with
    // one and skipped without one.
    QTest::addColumn<bool>("hook");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QStringList>("handedOn");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<QStringList>("messages");

    const QStringList none;
    // Command and control names match in any case, but the argument keeps its own: the caption is
    // "Hello".
    QTest::newRow("name case, argument case") << "LABEL*Title*Hello" << false << "Hello" << true << none << none << none;
    QTest::newRow("empty argument dropped") << "label*title*a**b" << false << "a" << true << none << none << none;
    // Doubled, leading and trailing separators yield empty commands that are passed over. Both
    // real commands run, so the caption is "x" and the label ends up hidden.
    QTest::newRow("empty commands") << "//label*title*x////visible*title*0//" << false << "x" << false << none << none << none;
    // A missing target is reported and the string goes on, unlike a number that fails to convert,
    // which ends it.
    QTest::newRow("missing target") << "label*t*x//label*title*y" << false << "y" << true << none << none
                                    << QStringList{EngineFixture::scriptError("GetComponent. Не найден контрол: t")};
    // An empty name does not make the next part the command: the label keeps "orig" and nothing is
    // reported.
    QTest::newRow("empty name") << "*label*title*x" << false << "orig" << true << none << none << none;
    QTest::newRow("nil is never handed on") << "nil//label*title*x" << true << "x" << true << none << none << none;
    QTest::newRow("unknown without hook is skipped") << "play*c//label*title*x" << false << "x" << true << none << none << none;
    // The first label command sets "x". Play is unknown to the engine, so everything from there on
    // goes to the host as one action: the name in lower case, the arguments as written. The second
    // label command is part of that text and does not run here, so the caption stays "x". The file
    // dialog still opens once.
    QTest::newRow("hand-off with the rest")
        << "label*title*x//Play*Clip*open_file(.swf)*x//label*title*y" << true << "x" << true
        << QStringList{"play*Clip*open_file(.swf)*x//label*title*y"} << QStringList{"*.swf"} << none;
    // The command is unknown and no host listens, yet both dialogs open, in argument order and
    // with lower-case filters, before the string goes on to the label.
    QTest::newRow("both arguments evaluated")
        << "nosuch*open_file(.TXT)*Open_File(.BMP)//label*title*z" << false << "z" << true << none
        << QStringList{"*.txt", "*.bmp"} << none;
    QTest::newRow("test box") << "test*a" << false << "orig" << true << none << none << QStringList{"a*"};
}

void TestCommands::dispatch()
{
    QFETCH(QString, action);
    QFETCH(bool, hook);
    EngineFixture f;
    auto *label = f.add<TSkLabel>("Title", "label", "Labels");
    // A known starting caption lets a row tell a label command that did not run from one that did.
    label->SetCaption("orig");
    if (hook)
        f.catchHandedOn();

    f.engine->RunAction(action);

    QTEST(label->Caption(), "caption");
    // isHidden() reads the control's own flag, whereas isVisible() would also depend on its
    // parents being shown.
    QTEST(!label->isHidden(), "visible");
    QTEST(f.handedOn, "handedOn");
    QStringList dialogs;
    for (const RecordedEvent &e : f.platform->events)
        if (e.kind == QLatin1String("dialog"))
            dialogs << e.text;
    QTEST(dialogs, "dialogs");
    QTEST(f.messages(), "messages");
}

void TestCommands::clickBySenderKind()
{
    EngineFixture f;
    f.catchHandedOn();

    auto *combo = f.add<TSkComboBox>("combo", "combo_box", "ComboBoxes", "probe*insert*k");
    combo->AddItem("One", "v*1");
    combo->SetItemIndex(-1);
    f.engine->ObjectClick(combo); // nothing selected: nothing runs
    combo->SetItemIndex(0);
    // The word insert is replaced by the item's value: "probe*insert*k" with "v*1" becomes
    // "probe*v*1*k".
    f.engine->ObjectClick(combo);
    combo->Action = "probe*fixed";
    f.engine->ObjectClick(combo); // no insert: the value is not added

    // An action that ends in the separator takes the value at its end, giving "probe*topics\a.htm"
    // for the second item.
    auto *list = f.add<TSkListBox>("list", "list_box", "ListBoxes", "probe*");
    list->AddItem("empty", "");
    list->AddItem("full", "topics\\a.htm");
    list->SetItemIndex(0);
    f.engine->ObjectClick(list); // empty value: nothing
    list->SetItemIndex(1);
    f.engine->ObjectClick(list);

    auto *panel = f.add<TSkPanel>("panel", "panel", "Panels", "probe*panel");
    f.engine->ObjectClick(panel);

    auto *menu = new TSkPopMenu(f.form.get());
    TSkItem *item = menu->AddItem("Item", "probe*item", QString());
    f.engine->ObjectClick(item);
    delete menu;

    auto *label = f.add<TSkLabel>("label", "label", "Labels", "probe*label");
    f.engine->ObjectClick(label); // labels run nothing

    // Eight clicks leave five actions: the combo without a selection, the empty list value and the
    // label add nothing.
    QCOMPARE(f.handedOn, (QStringList{"probe*v*1*k", "probe*fixed", "probe*topics\\a.htm", "probe*panel", "probe*item"}));
    for (const RHelpAction &a : std::as_const(f.handedOnFull))
        QCOMPARE(QList<int>({a.Height, a.X, a.Y}), QList<int>({0, 0, 0}));

    // Buttons and speed buttons pass their height and screen position along.
    f.handedOnFull.clear();
    auto *button = f.add<TSkButton>("btn", "button", "Buttons", "probe*button");
    button->setGeometry(40, 30, 90, 25);
    auto *speed = f.add<TSkSpeedButton>("spd", "sp_button", "SpButtons", "probe*speed");
    speed->setGeometry(200, 60, 30, 33);
    f.engine->ObjectClick(button);
    f.engine->ObjectClick(speed);
    QCOMPARE(f.handedOnFull.size(), 2);
    // The position handed on is the control's top left corner in screen coordinates, not in those
    // of its parent; the heights 25 and 33 come from the geometries above.
    const QPoint b = button->mapToGlobal(QPoint(0, 0));
    const QPoint s = speed->mapToGlobal(QPoint(0, 0));
    QCOMPARE(QList<int>({f.handedOnFull[0].Height, f.handedOnFull[0].X, f.handedOnFull[0].Y}), QList<int>({25, b.x(), b.y()}));
    QCOMPARE(QList<int>({f.handedOnFull[1].Height, f.handedOnFull[1].X, f.handedOnFull[1].Y}), QList<int>({33, s.x(), s.y()}));
}

void TestCommands::checkBoxSwitchesLinkedControls()
{
    EngineFixture f;
    f.catchHandedOn();
    auto *panel = f.add<TSkPanel>("pnl", "panel", "Panels");
    auto *edit = f.add<TSkEditBox>("ed", "edit_box", "EditBoxes");
    // The menu is registered by hand because add() would parent it to the page and show it.
    auto *menu = new TSkPopMenu(f.form.get());
    f.engine->registry().add(menu, "mnu", "pop_menu", "PopMenus");
    auto *box = f.add<TSkCheckBox>("cb", "check_box", "CheckBoxes", "probe*panel1");
    // Names are separated by semicolons and match in any case. Two entries are there to fail:
    // "missing" is not registered, and "mnu" is a menu, not a widget control from add().
    box->AddLinkedNames("PNL;missing;mnu;Ed");

    // The state is set before the click call, because ObjectClick reads the box and does not
    // toggle it.
    box->setChecked(false);
    f.engine->ObjectClick(box);
    QVERIFY(!panel->isEnabled());
    QVERIFY(!edit->isEnabled());
    const QString boxError = EngineFixture::scriptError("Проверте параметр enable_control для чекьокса cb");
    // "missing" gives the lookup error and then the box's own one, while "mnu" is found and gives
    // only the latter. Neither stops the list: "Ed", the last name, was still disabled.
    QCOMPARE(f.messages(), (QStringList{EngineFixture::scriptError("GetControl. Не найден контрол: missing"), boxError, boxError}));

    box->setChecked(true);
    f.engine->ObjectClick(box);
    QVERIFY(panel->isEnabled());
    QVERIFY(edit->isEnabled());
    QVERIFY(menu->isEnabled());

    box->Action = "probe*insert*insert";
    f.engine->ObjectClick(box);
    box->Action = "probe*";
    f.engine->ObjectClick(box);
    // The state is added as 0 or 1 after a plain action, takes the place of each insert in
    // "probe*insert*insert", and follows directly when the action ends in the separator.
    QCOMPARE(f.handedOn, (QStringList{"probe*panel1*0", "probe*panel1*1", "probe*1*1", "probe*1"}));
}

void TestCommands::editBoxKeys()
{
    EngineFixture f;
    f.catchHandedOn();
    auto *edit = f.add<TSkEditBox>("ed", "edit_box", "EditBoxes", "probe*typed");
    f.engine->ObjectKey(edit, 'A', Qt::NoModifier);
    f.engine->ObjectKey(edit, 13, Qt::NoModifier);
    f.engine->ObjectKey(edit, 8, Qt::ShiftModifier);
    // Three keys but two entries: 'A' runs nothing, while codes 13 and 8 each run the action, the
    // latter even with Shift held.
    QCOMPARE(f.handedOn, (QStringList{"probe*typed", "probe*typed"}));
}

// Where menu_show opens its menu: below the control whose click ran it, or,
// for a command without a position (a hot key), below the anchor it names.
void TestCommands::menuShowPosition_data()
{
    QTest::addColumn<QString>("clicked"); // empty: run from a hot key
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("below");   // empty: the screen origin
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("below the clicked button") << "btn1" << "menu_show*m1" << "btn1" << QStringList();
    // The anchor argument is ignored when the click brings its own position, so btn2 has no effect
    // here.
    QTest::newRow("click wins over the anchor") << "btn1" << "menu_show*m1*btn2" << "btn1" << QStringList();
    QTest::newRow("hot key: anchor button") << "" << "menu_show*m1*BTN2" << "btn2" << QStringList();
    QTest::newRow("hot key: anchor speed button") << "" << "menu_show*m1*spd" << "spd" << QStringList();
    // A missing anchor is reported, but the menu still opens, near the screen origin. This message
    // carries no script file name in front, unlike those built by scriptError().
    QTest::newRow("hot key: missing anchor") << "" << "menu_show*m1*nope" << ""
                                             << QStringList{"menu_show. Не найден контрол nope"};
}

void TestCommands::menuShowPosition()
{
    QFETCH(QString, clicked);
    QFETCH(QString, action);
    QFETCH(QString, below);
    EngineFixture f;
    auto *menu = new TSkPopMenu(f.form.get());
    menu->AddItem("One", "nil", QString());
    f.engine->registry().add(menu, "m1", "pop_menu", "PopMenus");
    auto *btn1 = f.add<TSkButton>("btn1", "button", "Buttons", action);
    // The three buttons differ in both place and height, so a menu opened below the wrong one
    // cannot land on the expected point.
    btn1->setGeometry(20, 20, 80, 24);
    auto *btn2 = f.add<TSkButton>("btn2", "button", "Buttons");
    btn2->setGeometry(300, 200, 80, 30);
    auto *spd = f.add<TSkSpeedButton>("spd", "sp_button", "SpButtons");
    spd->setGeometry(150, 100, 40, 40);

    if (clicked.isEmpty()) {
        // Only the action is filled in, so no clicked control supplies a position; the window's
        // own signal carries it to the engine.
        RHelpAction hotKey;
        hotKey.Action = action;
        emit f.form->command(hotKey);
    } else {
        f.engine->ObjectClick(btn1);
    }

    QVERIFY(menu->isVisible());
    QPoint expected;
    if (!below.isEmpty()) {
        auto *anchor = qobject_cast<QWidget *>(f.engine->registry().find(below));
        // The bottom left corner of the anchor: btn2 at (300, 200) with height 30 gives (300, 230)
        // on the page, then mapped to the screen.
        expected = anchor->mapToGlobal(QPoint(0, anchor->height()));
    }
    // The menu keeps a small margin from the screen's edges.
    QVERIFY2((menu->pos() - expected).manhattanLength() <= (below.isEmpty() ? 4 : 0),
             qPrintable(QString("%1,%2").arg(menu->pos().x()).arg(menu->pos().y())));
    QTEST(f.messages(), "messages");
    menu->hide();
}

// A number that does not convert ends the whole string, also the one that
// asked for the click; the box shows the conversion message once.
void TestCommands::conversionErrorEndsTheString()
{
    EngineFixture f;
    auto *label = f.add<TSkLabel>("t", "label", "Labels");
    auto *bad = f.add<TSkButton>("bad", "button", "Buttons", "form_close*abc//label*t*inner");
    auto *outer = f.add<TSkButton>("outer", "button", "Buttons", "click_but*bad//label*t*outer");
    label->SetCaption("orig");

    // The outer string clicks "bad", whose form_close fails on "abc". That stops both strings, so
    // neither label command runs, the caption stays "orig" and the window stays open.
    f.engine->ObjectClick(outer);
    QCOMPARE(label->Caption(), QString("orig"));
    QCOMPARE(f.messages().size(), 1);
    QVERIFY(f.messages().first().contains("abc"));
    QVERIFY(f.form->isVisible());
    Q_UNUSED(bad);
}

void TestCommands::controlCommands()
{
    EngineFixture f;
    auto *speed = f.add<TSkSpeedButton>("spd", "sp_button", "SpButtons");
    auto *button = f.add<TSkButton>("btn", "button", "Buttons");
    auto *panel = f.add<TSkPanel>("pnl", "panel", "Panels");
    panel->setGeometry(10, 10, 100, 100);
    auto *box = f.add<TSkCheckBox>("cb", "check_box", "CheckBoxes");

    f.engine->RunAction("spbutton_down*spd");
    QVERIFY(speed->Down() && speed->Toggle());
    // The same control is released and pressed again within one string, the second time through
    // the other command name; only the end state is checked.
    f.engine->RunAction("spbutton_down*spd*0//sbutton_down*spd");
    QVERIFY(speed->Down() && speed->Toggle());
    f.engine->RunAction("spbutton_show_or_hide*spd//button_show_or_hide*btn");
    QVERIFY(speed->isHidden() && button->isHidden());

    f.engine->RunAction("panel_show_or_hide*pnl");
    QVERIFY(panel->isHidden());
    // Moved while hidden, the panel must come back at (10, 10), the place it had before, and not
    // at (50, 60).
    panel->move(50, 60);
    f.engine->RunAction("panel_show_or_hide*pnl");
    QVERIFY(!panel->isHidden());
    QCOMPARE(panel->pos(), QPoint(10, 10));

    // visible and enabled find any object, whatever its list.
    f.engine->RunAction("enabled*CB*false//visible*cb*0");
    QVERIFY(!box->isEnabled() && box->isHidden());
    f.engine->RunAction("visible*cb//enabled*cb*yes");
    QVERIFY(box->isEnabled() && !box->isHidden());
    QVERIFY(f.messages().isEmpty());

    // The wrong kind of object is a missing one.
    f.engine->RunAction("click_but*spd//panel_show_or_hide*btn");
    QCOMPARE(f.messages(), (QStringList{EngineFixture::scriptError("GetComponent. Не найден контрол: spd"),
                                        EngineFixture::scriptError("GetComponent. Не найден контрол: btn")}));
}

void TestCommands::comboLoadRunsTheFirstItem()
{
    EngineFixture f;
    f.catchHandedOn();
    // Each line holds a caption and a value split by a semicolon. The middle line has no caption
    // and is skipped, so three lines make two items.
    writeFile(f.dir, "items.txt", "First;a*b\n;skipped\nSecond;c\n");
    auto *combo = f.add<TSkComboBox>("cmb", "combo_box", "ComboBoxes", "probe*insert");
    // The fixture's add() connects no signals, so the test links a change of selection to the
    // click handler itself.
    connect(combo, &TSkComboBox::changed, f.engine.get(), [&] { f.engine->ObjectClick(combo); });
    combo->AddItem("Old", "old");
    combo->SetItemIndex(0);
    // Selecting "Old" may already have run the combo's action, and that entry must not count
    // towards the load.
    f.handedOn.clear();

    f.engine->RunAction("combo_load*cmb*items.txt");
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->ItemIndex(), 0);
    // Exactly one action, made from the first item's value "a*b": neither the old item nor the
    // second new one runs.
    QCOMPARE(f.handedOn, QStringList{"probe*a*b"});
}

void TestCommands::findByCommand()
{
    EngineFixture f;
    auto *load = f.add<TSkComboBox>("c1", "combo_box", "ComboBoxes", "load*x");
    auto *chap = f.add<TSkComboBox>("c2", "combo_box", "ComboBoxes", "go_chap");
    QCOMPARE(FindComboByCommand(*f.engine, "GO_CHAP"), chap);
    QCOMPARE(FindComboByCommand(*f.engine, "load"), load);
    // The search compares only the command name, the part before the first separator, so a name
    // with an argument finds nothing.
    QCOMPARE(FindComboByCommand(*f.engine, "load*x"), nullptr);

    auto *plain = f.add<TSkSpeedButton>("s1", "sp_button", "SpButtons", "play");
    auto *one = f.add<TSkSpeedButton>("s2", "sp_button", "SpButtons", "play*Clip");
    auto *two = f.add<TSkSpeedButton>("s3", "sp_button", "SpButtons", "play*clip*2");
    // An empty argument matches only the button that has none, although two others start with the
    // same command.
    QCOMPARE(FindSpButtonByCommand(*f.engine, "PLAY", QString()), plain);
    QCOMPARE(FindSpButtonByCommand(*f.engine, "play", "clip"), one);
    // All that follows the command name is compared as a whole, in any case: "clip" does not find
    // "play*clip*2", and "CLIP*2" does.
    QCOMPARE(FindSpButtonByCommand(*f.engine, "play", "CLIP*2"), two);
    QCOMPARE(FindSpButtonByCommand(*f.engine, "play", "clip*3"), nullptr);
    // Searches without a result return null silently, unlike the lookups made by commands.
    QVERIFY(f.messages().isEmpty());
}

// A script whose start command opens the script itself would nest windows
// until the stack ran out; the chain stops with one report.
void TestCommands::windowOpeningItselfStops()
{
    EngineFixture f;
    writeFile(f.dir, "struct_loop.txt", "[w]\ntype=form\nvisible=0\naction=form_show*struct_loop.txt\n");
    f.engine->RunAction("form_show*struct_loop.txt");
    // However many windows were nested before the chain stopped, the outer levels must not repeat
    // the report as they unwind.
    QCOMPARE(f.messages().size(), 1);
    QVERIFY(f.messages().first().endsWith("form_show. Слишком много вложенных окон: struct_loop.txt"));
}

// Each command that acts on a control is known to the table (a misspelt
// name would be handed to the host) and reports a target it cannot find.
void TestCommands::everyControlCommandLooksUpItsTarget_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("lookup");
    // These commands need a target of a certain kind and look it up through GetComponent; visible
    // and enabled accept any registered object and go through GetControl. A new control command
    // belongs in the matching group.
    const QStringList component{
        "label", "click_but", "click_spbut", "spbutton_down", "sbutton_down", "spbutton_show_or_hide",
        "button_show_or_hide", "split_show_or_hide", "panel_show_or_hide", "parpanel_show_or_hide",
        "menu_show", "combo_load", "media_load", "media_pause", "media_stop", "media_play", "flash_view",
        "flash_load", "flash_pause", "flash_play", "flash_stop", "html_back", "html_forward", "html_copy",
        "html_sel_all", "html_load", "html_print", "html_preview", "html_go_top", "html_go_history",
        "grid_print", "tree_go_history", "tree_back", "tree_forward", "tree_del_favorite", "tree_add_favorite",
        "treeex_add_favorite", "treeex_go", "tree_go", "treeex_check_all", "treeex_un_check_all",
        "treeex_show_or_hide", "tree_show_or_hide", "treeex_next", "treeex_prev", "tree_next", "tree_prev",
        "tree_expand", "tree_collapse", "img_load", "img_save_as", "img_wallpaper", "img_visible", "img_print"};
    for (const QString &c : component)
        QTest::newRow(qPrintable(c)) << c << "GetComponent";
    QTest::newRow("visible") << "visible" << "GetControl";
    QTest::newRow("enabled") << "enabled" << "GetControl";
}

void TestCommands::everyControlCommandLooksUpItsTarget()
{
    QFETCH(QString, command);
    QFETCH(QString, lookup);
    EngineFixture f;
    // With the host connected, a name the engine does not know would show up in handedOn instead
    // of being skipped unnoticed.
    f.catchHandedOn();
    f.engine->RunAction(command + "*nope*1");
    QVERIFY(f.handedOn.isEmpty());
    // One report only, naming the lookup used: "label*nope*1" must yield the GetComponent error
    // for "nope" and nothing else.
    QCOMPARE(f.messages(), QStringList{EngineFixture::scriptError(lookup + ". Не найден контрол: nope")});
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
