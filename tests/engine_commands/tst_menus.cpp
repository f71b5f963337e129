// Popup menus built from their sections, history menus rebuilt on opening,
// and favorites: shown in every favorites menu, at most 20, kept in the
// settings store between two lifetimes of a window.

#include "engineFixture.h"

#include "controls/historySource.h"
#include "controls/shortcut.h"
#include "controls/skPopMenu.h"
#include "controls/skinFrame.h"
#include "engine/favorites.h"
#include "engine/menuBuilder.h"

#include <QLabel>
#include <QtTest>

using namespace vedaris;
using namespace vedaris::test;

namespace {

// Sections of menus carry type none, so the window's load passes them by and
// each test builds the menus it names.
TSkPopMenu *buildMenu(EngineFixture &f, const QString &section)
{
    // The form is the menu's parent, so no test deletes a menu itself.
    auto *menu = new TSkPopMenu(f.form.get());
    menu->setObjectName(section);
    BuildMenu(*f.engine, menu, section);
    // AddFavorite and menu_show are given the engine and a text, not a menu, so the tests can
    // reach this menu through them once it is registered under its section name.
    f.engine->registry().add(menu, section, "pop_menu", "PopMenus");
    return menu;
}

QStringList captions(const TSkPopMenu *menu)
{
    QStringList out;
    for (const TSkItem *item : menu->MenuItems())
        out << item->Caption();
    return out;
}

QStringList actions(const TSkPopMenu *menu)
{
    QStringList out;
    for (const TSkItem *item : menu->MenuItems())
        out << item->Action;
    return out;
}

// Gives captions instead of positions, so a mark on the wrong item shows in the failure text by
// name.
QStringList checkedCaptions(const TSkPopMenu *menu)
{
    QStringList out;
    for (const TSkItem *item : menu->MenuItems())
        if (item->Checked())
            out << item->Caption();
    return out;
}

// Stands in for both an html view and a tree. What the menu code takes it for depends on the type
// and list it is registered with in historyMenu, not on this class.
class FakeHistory : public QWidget, public HistorySource {
public:
    using QWidget::QWidget;
    // The present position in the history. With 2, the back rows list entries 3 and 4 and the prev
    // row adds 0 and 1; entry 2 itself is in neither block.
    int index = 0;
    QStringList files, titles;
    // Compared by file, not by index: "f3.htm" puts the check mark on T3 while index stays at 2.
    QString current;
    int historyIndex() const override { return index; }
    QStringList historyFiles() const override { return files; }
    QStringList historyTitles() const override { return titles; }
    QString currentHistoryEntry() const override { return current; }
};

// "fav" has no captions, so it starts empty, and its glob_action=nil lets a favorite run its own
// command as stored. "fav2" puts the command in place of "insert": html_load*page*a.htm becomes
// menu_del_favore*html_load*page*a.htm, which makes it a menu for deleting. The two also cover
// both spellings of the flag, 1 and true.
const QString kFavoriteMenus = QStringLiteral(
    "[fav]\ntype=none\nglob_action=nil\nfavorite=1\n"
    "[fav2]\ntype=none\ncaption=Add;Delete\naction=a;d\nlast_caption=Close\nlast_action=c\n"
    "glob_action=menu_del_favore*insert\nfavorite=true\n");

// toString() turns a missing value into an empty string, so this helper suits values expected to
// exist. The checks for deleted values ask the platform for isValid() instead.
QString settingsValue(EngineFixture &f, int n)
{
    return f.platform->settingsValue(QStringLiteral("Software/Vedaris/Test/favorite_") + QString::number(n)).toString();
}

} // namespace

class TestMenus : public QObject {
    Q_OBJECT

private slots:
    void buildItems_data();
    void buildItems();
    void itemKeysAreHotKeys();
    void systemMenu();
    void historyMenu_data();
    void historyMenu();
    void favoritesInEveryMenu();
    void favoritesKeepTwenty();
    void sameCommandReplacesTheOldFavorite();
    void deleteBySubstring();
    void deleteFromAMenuItem();
    void noFavoriteMenus();
    void saveDeletesStaleValues();
    void favoritesSurviveARestart();
    void scriptedWindowEndToEnd();
};

void TestMenus::buildItems_data()
{
    // The keys follow "type=none" in a section [m]; the other four columns are compared with the
    // finished menu and the recorded messages.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("messages");

    // The empty second field of "a1;;a3" holds its place, so Save gets the glob action g and Exit
    // still gets a3.
    QTest::newRow("glob fills gaps") << "caption=Open;Save;Exit\naction=a1;;a3\nglob_action=g\n"
                                     << QStringList{"Open", "Save", "Exit"} << QStringList{"a1", "g", "a3"}
                                     << QStringList() << QStringList();
    // The captions decide how many items there are; a3 has no caption to go with and is dropped
    // without a message.
    QTest::newRow("extra actions unused") << "caption=Open;Save\naction=a1;a2;a3\n" << QStringList{"Open", "Save"}
                                          << QStringList{"a1", "a2"} << QStringList() << QStringList();
    // check counts from zero across both blocks: One is 0, Last is 1. The capitals in CAPTION and
    // Action show that key names ignore case.
    QTest::newRow("last block after first, check over both")
        << "CAPTION=One\nAction=x\nlast_caption=Last\nlast_action=y\ncheck=1\n" << QStringList{"One", "Last"}
        << QStringList{"x", "y"} << QStringList{"Last"} << QStringList();
    QTest::newRow("check outside marks nothing") << "caption=One\naction=x\ncheck=5\n" << QStringList{"One"}
                                                 << QStringList{"x"} << QStringList() << QStringList();
    // A caption of exactly ten characters is shortened too: "Abcdefghij" loses its last letter and
    // gets no dots. "Open the file" is cut back to "Open the" and does get them, so the result may
    // be longer than length.
    QTest::newRow("length shortens") << "length=10\ncaption=Open the file;Abcdefghij\naction=x;y\n"
                                     << QStringList{"Open the...", "Abcdefghi"} << QStringList{"x", "y"}
                                     << QStringList() << QStringList();
    // A favorites menu may start without items of its own, so a section with neither caption nor
    // action builds an empty menu and reports nothing.
    QTest::newRow("only glob_action") << "glob_action=nil\nfavorite=1\n" << QStringList() << QStringList()
                                      << QStringList() << QStringList();
    // One of the pair without the other is an error: no item is built and the author of the script
    // gets a message.
    QTest::newRow("caption without action")
        << "caption=Open\n" << QStringList() << QStringList() << QStringList()
        << QStringList{"Для меню m надо указать все параметры:\r\nCaption, Action и можно Key"};
}

void TestMenus::buildItems()
{
    QFETCH(QString, keys);
    EngineFixture f("[m]\ntype=none\n" + keys);
    TSkPopMenu *menu = buildMenu(f, "m");
    QTEST(captions(menu), "captions");
    QTEST(actions(menu), "actions");
    QTEST(checkedCaptions(menu), "checked");
    // Compared in each row, so the rows with an empty list also prove that their section raises no
    // complaint.
    QTEST(f.messages(), "messages");
}

// The second item has neither a key nor an action: its shortcut stays 0 and its command comes from
// glob_action. The menu is not opened here, so the key has to work from the window alone.
void TestMenus::itemKeysAreHotKeys()
{
    EngineFixture f("[m]\ntype=none\ncaption=Open;Save\naction=x;\nkey=Ctrl+O\nglob_action=g\n");
    // Has to come before the key press, since the last comparison reads the commands collected in
    // handedOn.
    f.catchHandedOn();
    TSkPopMenu *menu = buildMenu(f, "m");
    QCOMPARE(menu->ItemAt(0)->ShortCut(), TextToShortCut("Ctrl+O"));
    QCOMPARE(menu->ItemAt(1)->ShortCut(), 0);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier);
    f.form->KeyHandler(&press);
    QCOMPARE(f.handedOn, QStringList{"x"});
}

// menu_system=0 is not the same as leaving the key out of play: building "plain" after "sys" takes
// "sys" away again and gives the skin frame back the form's own SystemMenu. The order of the two
// builds matters for that check.
void TestMenus::systemMenu()
{
    EngineFixture f("[sys]\ntype=none\ncaption=A\naction=x\nmenu_system=1\n"
                    "[plain]\ntype=none\ncaption=B\naction=y\nmenu_system=0\n");
    TSkPopMenu *sys = buildMenu(f, "sys");
    QCOMPARE(f.form->SkinForm->systemMenu(), sys);
    buildMenu(f, "plain");
    QCOMPARE(f.form->SkinForm->systemMenu(), f.form->SystemMenu);
}

// menu_show rebuilds a history menu from its target each time it opens.
void TestMenus::historyMenu_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("checked");

    // For an html view the action is two commands joined by "//": the jump in the history, then
    // this text with "*" and the entry's file added, as in tree_go*toc*f3.htm. The tree rows show
    // that a tree's items don't use it.
    const QString glob = "glob_action=tree_go*toc\n";
    QTest::newRow("html back") << "history_back=view\n" + glob << "Htmls" << QStringList{"T3", "T4"}
                               << QStringList{"html_go_history*view*3//tree_go*toc*f3.htm",
                                              "html_go_history*view*4//tree_go*toc*f4.htm"}
                               << QStringList();
    // Both keys fill one menu, the back entries before the prev entries, each block in the order
    // of the history.
    QTest::newRow("html back and prev")
        << "history_back=view\nhistory_prev=view\n" + glob << "Htmls" << QStringList{"T3", "T4", "T0", "T1"}
        << QStringList{"html_go_history*view*3//tree_go*toc*f3.htm", "html_go_history*view*4//tree_go*toc*f4.htm",
                       "html_go_history*view*0//tree_go*toc*f0.htm", "html_go_history*view*1//tree_go*toc*f1.htm"}
        << QStringList();
    QTest::newRow("html full lists nothing") << "history_full=view\n" + glob << "Htmls" << QStringList()
                                             << QStringList() << QStringList();
    // T2 has no file and is left out, but the numbers in the actions stay positions in the full
    // history: T3 still goes to 3, not to 2.
    QTest::newRow("tree full, selected checked, empty skipped")
        << "history_full=view\n" + glob << "Trees" << QStringList{"T0", "T1", "T3", "T4"}
        << QStringList{"tree_go_history*view*0", "tree_go_history*view*1", "tree_go_history*view*3",
                       "tree_go_history*view*4"}
        << QStringList{"T3"};
    QTest::newRow("tree back") << "history_back=view\n" + glob << "Trees" << QStringList{"T3", "T4"}
                               << QStringList{"tree_go_history*view*3", "tree_go_history*view*4"} << QStringList();
    // An unknown target leaves an empty menu and no message; the static item is gone in this case
    // too.
    QTest::newRow("target missing") << "history_back=nothing\n" + glob << "Htmls" << QStringList() << QStringList()
                                    << QStringList();
}

void TestMenus::historyMenu()
{
    QFETCH(QString, keys);
    QFETCH(QString, list);
    // "Static" is in none of the expected lists: opening the menu throws out what BuildMenu made
    // from the section before the history goes in.
    EngineFixture f("[hm]\ntype=none\ncaption=Static\naction=x\n" + keys);
    TSkPopMenu *menu = buildMenu(f, "hm");
    // Created and registered after the menu is built, which works because the target is looked up
    // when the menu opens.
    auto *view = new FakeHistory(f.page());
    view->index = 2;
    view->files = QStringList{"f0.htm", "f1.htm", "f2.htm", "f3.htm", "f4.htm"};
    view->titles = QStringList{"T0", "T1", "T2", "T3", "T4"};
    if (list == QLatin1String("Trees")) {
        view->files[2].clear(); // a selection that recorded no command
        view->current = "f3.htm";
    }
    f.engine->registry().add(view, "view", list == QLatin1String("Trees") ? "tree" : "html", list);

    f.engine->RunAction("menu_show*hm");
    QTEST(captions(menu), "captions");
    QTEST(actions(menu), "actions");
    QTEST(checkedCaptions(menu), "checked");
    QVERIFY(f.messages().isEmpty());
    // menu_show leaves the popup open, so it is closed before the fixture goes.
    menu->hide();
}

void TestMenus::favoritesInEveryMenu()
{
    EngineFixture f(kFavoriteMenus);
    TSkPopMenu *fav = buildMenu(f, "fav");
    TSkPopMenu *fav2 = buildMenu(f, "fav2");
    // Building a menu with the favorite flag enters its name here, in the order of building.
    // AddFavorite depends on this list, as noFavoriteMenus shows.
    QCOMPARE(f.engine->FavoriteMenus, QString("fav;fav2"));
    QCOMPARE(fav->ItemTotal(), 0);

    AddFavorite(*f.engine, "Intro=html_load*page*topics\\intro.htm");
    AddFavorite(*f.engine, "Next=html_load*page*topics\\next.htm");
    AddFavorite(*f.engine, "intro=HTML_LOAD*page*topics\\intro.htm"); // the same entry, other case

    // The third call changes nothing: the entry isn't doubled, isn't moved to the front and keeps
    // the letters it was first stored with.
    QCOMPARE(f.engine->Favorites, (QStringList{"Next=html_load*page*topics\\next.htm", "Intro=html_load*page*topics\\intro.htm"}));
    QCOMPARE(captions(fav), (QStringList{"Next", "Intro"}));
    QCOMPARE(actions(fav), (QStringList{"html_load*page*topics\\next.htm", "html_load*page*topics\\intro.htm"}));
    // Between the menu's own blocks, newest first.
    QCOMPARE(captions(fav2), (QStringList{"Add", "Delete", "Next", "Intro", "Close"}));
    QCOMPARE(fav2->ItemAt(3)->Action, QString("menu_del_favore*html_load*page*topics\\intro.htm"));
    // The key is the bare command without the menu_del_favore wrapper, so one text finds the
    // matching item in both menus although their actions differ.
    QCOMPARE(fav2->ItemAt(3)->FavoriteKey, QString("html_load*page*topics\\intro.htm"));
    QVERIFY(f.messages().isEmpty());
}

void TestMenus::favoritesKeepTwenty()
{
    EngineFixture f(kFavoriteMenus);
    TSkPopMenu *fav = buildMenu(f, "fav");
    TSkPopMenu *fav2 = buildMenu(f, "fav2");
    // Adds F0 to F20, one more than fits, so the oldest, F0, has to go from the list and from both
    // menus.
    for (int i = 0; i < 21; ++i)
        AddFavorite(*f.engine, QString("F%1=cmd*%1").arg(i));
    QCOMPARE(f.engine->Favorites.size(), 20);
    QCOMPARE(f.engine->Favorites.first(), QString("F20=cmd*20"));
    QCOMPARE(f.engine->Favorites.last(), QString("F1=cmd*1"));
    QCOMPARE(fav->ItemTotal(), 20);
    QCOMPARE(fav->ItemAt(19)->Caption(), QString("F1"));
    // Add and Delete take 0 and 1, F20 to F1 take 2 to 21, and Close moves to 22. An error in
    // trimming the favorites block would hit one of the menu's own items.
    QCOMPARE(fav2->ItemTotal(), 2 + 20 + 1);
    QCOMPARE(fav2->ItemAt(21)->Caption(), QString("F1"));
    QCOMPARE(fav2->ItemAt(22)->Caption(), QString("Close"));
}

// A favorite under another caption with the same command takes the place of
// the old one, in the menus and in the stored list.
void TestMenus::sameCommandReplacesTheOldFavorite()
{
    EngineFixture f(kFavoriteMenus);
    TSkPopMenu *fav = buildMenu(f, "fav");
    TSkPopMenu *fav2 = buildMenu(f, "fav2");
    AddFavorite(*f.engine, "Other=cmd*other");
    AddFavorite(*f.engine, "Old=cmd*a");
    AddFavorite(*f.engine, "New=cmd*a");
    // The command decides, not the caption: Old goes when New arrives with cmd*a, and Other keeps
    // its place below.
    QCOMPARE(f.engine->Favorites, (QStringList{"New=cmd*a", "Other=cmd*other"}));
    QCOMPARE(captions(fav), (QStringList{"New", "Other"}));
    QCOMPARE(captions(fav2), (QStringList{"Add", "Delete", "New", "Other", "Close"}));
}

void TestMenus::deleteBySubstring()
{
    EngineFixture f(kFavoriteMenus);
    TSkPopMenu *fav = buildMenu(f, "fav");
    // The newest comes first, so the list reads Long=xaby, Short=ab when the deletion searches it.
    AddFavorite(*f.engine, "Short=ab");
    AddFavorite(*f.engine, "Long=xaby");
    // The list drops the first entry containing the text; the menus only the
    // item whose key is exactly the text.
    DelFavorite(*f.engine, "AB");
    // "AB" is found in "xaby" regardless of case, so the list loses Long. The menu compares whole
    // keys and loses Short, whose key is "ab". List and menu therefore differ after a partial
    // text.
    QCOMPARE(f.engine->Favorites, QStringList{"Short=ab"});
    QCOMPARE(captions(fav), QStringList{"Long"});
    DelFavorite(*f.engine, "nothing");
    QCOMPARE(f.engine->Favorites.size(), 1);
}

void TestMenus::deleteFromAMenuItem()
{
    EngineFixture f(kFavoriteMenus);
    TSkPopMenu *fav = buildMenu(f, "fav");
    TSkPopMenu *fav2 = buildMenu(f, "fav2");
    // In fav2 the new item comes after Add and Delete, at index 2, and its action is
    // menu_del_favore*html_load*page*a.htm.
    AddFavorite(*f.engine, "Page=html_load*page*a.htm");
    // The item's own click deletes it (and its twin in the other menu).
    f.engine->ObjectClick(fav2->ItemAt(2));
    QVERIFY(f.engine->Favorites.isEmpty());
    QCOMPARE(fav->ItemTotal(), 0);
    QCOMPARE(captions(fav2), (QStringList{"Add", "Delete", "Close"}));
}

// Two different complaints: no menu takes favorites at all, then one does but has no glob_action
// to build items with.
void TestMenus::noFavoriteMenus()
{
    EngineFixture f("[nog]\ntype=none\ncaption=A\naction=x\nfavorite=1\n");
    AddFavorite(*f.engine, "A=b");
    QCOMPARE(f.messages(), QStringList{EngineFixture::scriptError("AddFavorite. Укажите меню которое хранит избранное (favorite)")});
    buildMenu(f, "nog");
    // Drops the first message, so the last comparison sees just what the second call reports.
    f.platform->clear();
    AddFavorite(*f.engine, "A=b");
    // The message concerns the menu; the entry is in the list all the same, and once, although it
    // was added twice.
    QCOMPARE(f.engine->Favorites, QStringList{"A=b"});
    QCOMPARE(f.messages(), QStringList{EngineFixture::scriptError("nog.AddFavorite. Пропишите в меню glob_action для работы избранного")});
}

void TestMenus::saveDeletesStaleValues()
{
    EngineFixture f(kFavoriteMenus);
    buildMenu(f, "fav");
    for (int i = 0; i < 5; ++i)
        f.platform->setSettingsValue(QString("Software/Vedaris/Test/favorite_%1").arg(i), QString("Old%1=o%1").arg(i));
    // The number in the value's name is the place in the list, so favorite_0 comes back as the
    // first, the newest entry.
    ReadFavorite(*f.engine);
    QCOMPARE(f.engine->Favorites.first(), QString("Old0=o0"));
    DelFavorite(*f.engine, "o4");
    DelFavorite(*f.engine, "o3");
    // Three entries are left for five stored values. Writing 0 to 2 is not enough: 3 and 4 have to
    // be removed, or the next ReadFavorite would bring the deleted favorites back.
    SaveFavorites(*f.engine);
    QCOMPARE(settingsValue(f, 0), QString("Old0=o0"));
    QCOMPARE(settingsValue(f, 2), QString("Old2=o2"));
    QVERIFY(!f.platform->settingsValue("Software/Vedaris/Test/favorite_3").isValid());
    QVERIFY(!f.platform->settingsValue("Software/Vedaris/Test/favorite_4").isValid());

    // Deleting every favorite must not let them come back.
    ReadFavorite(*f.engine);
    for (const QString &v : {"o0", "o1", "o2"})
        DelFavorite(*f.engine, v);
    QVERIFY(f.engine->Favorites.isEmpty());
    // With an empty list there is nothing to write, yet the old values still have to go.
    SaveFavorites(*f.engine);
    QVERIFY(f.platform->settingsKeys("Software/Vedaris/Test").isEmpty());
}

void TestMenus::favoritesSurviveARestart()
{
    QTemporaryDir settings;
    const QString file = settings.filePath("settings.ini");
    {
        // The inner block ends the first fixture before the second opens the same settings file.
        EngineFixture f(kFavoriteMenus, file);
        buildMenu(f, "fav");
        AddFavorite(*f.engine, "First=cmd*1");
        AddFavorite(*f.engine, "Second=cmd*2");
        f.stop();
    }
    EngineFixture again(kFavoriteMenus, file);
    TSkPopMenu *fav = buildMenu(again, "fav");
    // Called after the menu is built, so that the entries read from the file have a menu to appear
    // in.
    ReadFavorite(*again.engine);
    QCOMPARE(again.engine->Favorites, (QStringList{"Second=cmd*2", "First=cmd*1"}));
    QCOMPARE(captions(fav), (QStringList{"Second", "First"}));
}

// The same through the loader: the menu is built in its pass, the favorites
// are read when loading ends, a button opens the menu below itself, an item
// runs its command, and the closing engine stores what changed.
void TestMenus::scriptedWindowEndToEnd()
{
    // Here the type is pop_menu, so the loader builds the menu itself. A stored command is put in
    // place of "insert": "stored page" gives label*title*stored page, which writes it to the
    // label.
    const QString script = QStringLiteral(
        "[fav]\ntype=pop_menu\ncaption=Home\naction=label*title*home\nkey=Ctrl+H\n"
        "glob_action=label*title*insert\nfavorite=1\n"
        "[open]\ntype=button\nleft=30\ntop=40\nwidth=80\nheight=22\naction=menu_show*fav\n"
        "[title]\ntype=label\nleft=200\ntop=10\n");
    QTemporaryDir settings;
    const QString file = settings.filePath("settings.ini");
    {
        // A platform of its own writes the file and is gone before the fixture starts, so the
        // engine finds the favorites as an earlier run would leave them.
        RecordingPlatform seed(file);
        seed.setSettingsValue("Software/Vedaris/Test/favorite_0", "Stored=stored page");
        seed.setSettingsValue("Software/Vedaris/Test/favorite_1", "Older=older page");
        seed.syncSettings();
    }
    EngineFixture f(script, file);
    auto *menu = qobject_cast<TSkPopMenu *>(f.engine->registry().find("fav"));
    auto *button = qobject_cast<QWidget *>(f.engine->registry().find("open"));
    auto *title = qobject_cast<QLabel *>(f.engine->registry().find("title"));
    QVERIFY(menu && button && title);
    // The menu's own item stays in front and the favorites follow in stored order, which also
    // gives the index 1 used below.
    QCOMPARE(captions(menu), (QStringList{"Home", "Stored", "Older"}));

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), button->mapToGlobal(QPoint(0, button->height())));
    menu->ItemAt(1)->trigger();
    QCOMPARE(title->text(), QString("stored page"));
    menu->hide();

    // The menu is hidden by now, so Ctrl+H has to reach the item through the window's key
    // handling.
    QKeyEvent ctrlH(QEvent::KeyPress, Qt::Key_H, Qt::ControlModifier);
    f.form->KeyHandler(&ctrlH);
    QCOMPARE(title->text(), QString("home"));

    f.engine->RunAction("menu_del_favore*older page");
    f.stop();
    // A fresh platform reads the file again, so the values come from disk and not from what the
    // first one still holds in memory.
    RecordingPlatform after(file);
    QCOMPARE(after.settingsValue("Software/Vedaris/Test/favorite_0").toString(), QString("Stored=stored page"));
    QVERIFY(!after.settingsValue("Software/Vedaris/Test/favorite_1").isValid());
    QVERIFY(f.messages().isEmpty());
}

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
