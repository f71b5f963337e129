// Popup menus: the item operations the menu builder, favorites and history
// rely on.

#include "controls/shortcut.h"
#include "controls/skPopMenu.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace vedaris;

namespace {
// Gathers the Action strings in menu order, so that one list comparison checks the order, the
// content and the number of items together.
QStringList actionsOf(const TSkPopMenu &menu)
{
    QStringList out;
    for (const TSkItem *item : menu.MenuItems())
        out << item->Action;
    return out;
}

// The toolkit list and ours must stay parallel: every index operation relies on it.
bool parallel(const TSkPopMenu &menu)
{
    const QList<QAction *> actions = menu.actions();
    // The sizes are compared first because at() needs a valid index in both lists, and the loop
    // below uses the same i for the two.
    if (actions.size() != menu.MenuItems().size())
        return false;
    for (int i = 0; i < actions.size(); ++i) {
        // Compares pointers, not texts: each entry must be the very same object in both lists.
        if (actions.at(i) != menu.MenuItems().at(i))
            return false;
    }
    return true;
}
} // namespace

// Exercises TSkPopMenu without an engine. Each slot builds its own menu, so no state passes
// between tests, and the `_data` slots feed rows to the slot of the same name. After changing a
// menu, the tests read it back through the item list, the toolkit's action list, or both, since
// the two can drift apart.
class TestPopMenu : public QObject {
    Q_OBJECT

private slots:
    void shortenedCaptions_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        // The result is 8 characters plus three dots, 11 in all, so the limit decides where the
        // cut falls and not how long the shown text may be.
        QTest::newRow("words cut at a blank") << 10 << "abcd efg hijk" << "abcd efg...";
        // Ten letters already reach the limit of 10 and lose the last one, without dots; the nine
        // letters of the next row pass unchanged.
        QTest::newRow("no blank: n - 1 letters") << 10 << "abcdefghij" << "abcdefghi";
        QTest::newRow("shorter than the limit") << 10 << "abcdefghi" << "abcdefghi";
        QTest::newRow("no limit") << 0 << "a very long caption indeed" << "a very long caption indeed";
    }

    void shortenedCaptions()
    {
        QFETCH(int, length);
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        TSkPopMenu menu;
        menu.MaxCaption = length;
        QCOMPARE(menu.AddItem(caption, QStringLiteral("a"), QString())->Caption(), shown);
        // InsertItem takes the action last, while AddItem takes it second. Both parameters are
        // strings, so a swapped call still compiles.
        QCOMPARE(menu.InsertItem(0, caption, QString(), QStringLiteral("b"))->Caption(), shown);
    }

    void shortcuts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("shownText");
        QTest::newRow("ctrl") << "Ctrl+O" << (shortcut::Ctrl | 'O') << "Open\tCtrl+O";
        // The text is parsed without regard to case and shown in normal form: "shift+f5" comes
        // back as "Shift+F5".
        QTest::newRow("lower case") << "shift+f5" << (shortcut::Shift | 0x74) << "Open\tShift+F5";
        QTest::newRow("none") << "" << 0 << "Open";
        // A modifier without a key gives code 0, not the bare Ctrl bit, and the caption gets no
        // tab and no shortcut text.
        QTest::newRow("names no key") << "Ctrl+" << 0 << "Open";
    }

    void shortcuts()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, shownText);
        TSkPopMenu menu;
        TSkItem *item = menu.AddItem(QStringLiteral("Open"), QStringLiteral("x"), text);
        QCOMPARE(item->ShortCut(), code);
        // QMenu draws what follows the tab in its shortcut column, so the hot key is visible
        // without being set on the action.
        QCOMPARE(item->text(), shownText);
        QVERIFY(item->shortcut().isEmpty()); // the window's hot keys react, not the item
    }

    void insertItem()
    {
        TSkPopMenu menu;
        // Index 3 in an empty menu is past the end, and the item simply becomes the first one.
        menu.InsertItem(3, QStringLiteral("first"), QString(), QStringLiteral("a1"));
        QCOMPARE(actionsOf(menu), QStringList{"a1"});

        menu.AddItem(QStringLiteral("last"), QStringLiteral("a3"), QString());
        menu.InsertItem(1, QStringLiteral("middle"), QString(), QStringLiteral("a2"));
        menu.InsertItem(0, QStringLiteral("top"), QString(), QStringLiteral("a0"));
        menu.InsertItem(99, QStringLiteral("past the end"), QString(), QStringLiteral("a4"));
        // Indexes out of range are clamped: 99 appends and -5 goes to the front, giving a_, a0,
        // a1, a2, a3, a4.
        menu.InsertItem(-5, QStringLiteral("before the start"), QString(), QStringLiteral("a_"));
        QCOMPARE(actionsOf(menu), (QStringList{"a_", "a0", "a1", "a2", "a3", "a4"}));
        QVERIFY(parallel(menu));
        QCOMPARE(menu.ItemTotal(), 6);
        // "middle" went in at index 1, and the two later inserts at the front moved it to 2 and
        // then 3.
        QCOMPARE(menu.ItemAt(3)->Caption(), QStringLiteral("middle"));
        // Reading does not clamp as inserting does: one past the last item and -1 both give null.
        QVERIFY(!menu.ItemAt(6));
        QVERIFY(!menu.ItemAt(-1));
    }

    void removeItems()
    {
        TSkPopMenu menu;
        QCOMPARE(menu.RemoveByAction(QStringLiteral("x")), -1);
        QCOMPARE(menu.RemoveByKey(QStringLiteral("x")), -1);

        menu.AddItem(QStringLiteral("a"), QStringLiteral("html_load*p*A.htm"), QString());
        TSkItem *fav = menu.AddItem(QStringLiteral("b"), QStringLiteral("tree_go*toc*b"), QString());
        fav->FavoriteKey = QStringLiteral("Topics\\B.htm");
        menu.AddItem(QStringLiteral("c"), QStringLiteral("c"), QString());
        menu.AddItem(QStringLiteral("d"), QStringLiteral("c"), QString());

        QCOMPARE(menu.RemoveByAction(QStringLiteral("nothing")), -1);
        QCOMPARE(menu.RemoveByKey(QStringLiteral("nothing")), -1);
        QCOMPARE(menu.ItemTotal(), 4);

        // Keys match without regard to case, and the return value is the index the item had, here
        // 1, not a count.
        QCOMPARE(menu.RemoveByKey(QStringLiteral("topics\\b.HTM")), 1);
        QCOMPARE(actionsOf(menu), (QStringList{"html_load*p*A.htm", "c", "c"}));
        QCOMPARE(menu.RemoveByAction(QStringLiteral("HTML_LOAD*P*a.htm")), 0);
        // Two items share the action "c". One call removes the one at index 0, and the item
        // captioned "d" moves up into its place.
        QCOMPARE(menu.RemoveByAction(QStringLiteral("c")), 0); // the first match only
        QCOMPARE(menu.MenuItems().first()->Caption(), QStringLiteral("d"));

        // One item is left, so 5 and -1 are both out of range and must leave the count at 1.
        menu.RemoveAt(5);
        menu.RemoveAt(-1);
        QCOMPARE(menu.ItemTotal(), 1);
        menu.RemoveAt(0);
        QCOMPARE(menu.ItemTotal(), 0);
        QVERIFY(parallel(menu));

        menu.AddItem(QStringLiteral("x"), QStringLiteral("x"), QString());
        menu.AddItem(QStringLiteral("y"), QStringLiteral("y"), QString());
        menu.ClearItems();
        QCOMPARE(menu.ItemTotal(), 0);
        QVERIFY(menu.actions().isEmpty());
    }

    void checkMarks()
    {
        TSkPopMenu menu;
        TSkItem *marked = menu.AddItem(QStringLiteral("a"), QStringLiteral("a"), QString());
        TSkItem *plain = menu.AddItem(QStringLiteral("b"), QStringLiteral("b"), QString());
        marked->SetChecked(true);
        QVERIFY(marked->Checked());
        QVERIFY(marked->isChecked());
        QVERIFY(!plain->isCheckable()); // no empty check box beside plain items

        QSignalSpy clicked(&menu, &TSkPopMenu::itemClicked);
        // QAction::trigger() flips a checkable action by itself, so the mark only survives the
        // click if the item or menu counters that.
        marked->trigger();
        plain->trigger();
        QVERIFY(marked->isChecked()); // a click does not toggle the mark
        QVERIFY(!plain->isChecked());
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(clicked.at(0).at(0).value<TSkItem *>(), marked);

        marked->SetChecked(false);
        QVERIFY(!marked->isChecked());
    }

    void itemRemovingItselfWhenClicked()
    {
        // A favorites menu whose item deletes that very favorite.
        TSkPopMenu menu;
        TSkItem *item = menu.AddItem(QStringLiteral("fav"), QStringLiteral("menu_del_favore*k"), QString());
        item->FavoriteKey = QStringLiteral("k");
        // The handler runs inside item->trigger(), so the item is removed while its own signal is
        // still being delivered. Deleting it on the spot would leave trigger() working on a freed
        // object.
        connect(&menu, &TSkPopMenu::itemClicked, &menu,
                [&menu](TSkItem *clicked) { menu.RemoveByKey(clicked->FavoriteKey); });
        QPointer<TSkItem> guard(item);
        item->trigger();
        QCOMPARE(menu.ItemTotal(), 0);
        QVERIFY(menu.actions().isEmpty());
        // The item must leave both lists at once, but the object itself may go later; this macro
        // keeps the event loop running until the guard turns null.
        QTRY_VERIFY(guard.isNull());
    }

    void separatorCaption()
    {
        TSkPopMenu menu;
        // Only a caption that is exactly a dash makes a separator; a dash inside a text does not.
        QVERIFY(menu.AddItem(QStringLiteral("-"), QString(), QString())->isSeparator());
        QVERIFY(!menu.AddItem(QStringLiteral("a-b"), QString(), QString())->isSeparator());
    }

    void popupAtPoint()
    {
        TSkPopMenu menu;
        menu.AddItem(QStringLiteral("a"), QStringLiteral("a"), QString());
        menu.Popup(100, 140);
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(menu.pos(), QPoint(100, 140));
        menu.close();
    }

    void describeMenu()
    {
        TSkPopMenu menu;
        TSkItem *a = menu.AddItem(QStringLiteral("Open"), QStringLiteral("x"), QStringLiteral("ctrl+o"));
        a->SetChecked(true);
        TSkItem *b = menu.AddItem(QStringLiteral("Intro"), QStringLiteral("html_load*p*i.htm"), QString());
        b->FavoriteKey = QStringLiteral("i.htm");
        QJsonObject out;
        menu.describe(out);
        // The array follows menu order, and empty values are written out instead of left away. The
        // whole object is compared, so an additional key would fail the test too.
        const QJsonArray expected{
            QJsonObject{{"caption", "Open"}, {"action", "x"}, {"shortcut", "Ctrl+O"},
                        {"checked", true}, {"favorite_key", ""}},
            QJsonObject{{"caption", "Intro"}, {"action", "html_load*p*i.htm"}, {"shortcut", ""},
                        {"checked", false}, {"favorite_key", "i.htm"}}};
        QCOMPARE(out, (QJsonObject{{"menu_items", expected}}));
    }
};

QTEST_MAIN(TestPopMenu)
#include "tst_popmenu.moc"
