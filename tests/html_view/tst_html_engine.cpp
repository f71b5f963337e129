// HTML views and content trees inside a scripted window: their keys, the
// html_*, tree_* and treeex_* commands, history menus on both, favorites of
// tree nodes, and link clicks reaching the dispatcher and the host hook.

#include "../engine_commands/engineFixture.h"

#include "controls/skHtml.h"
#include "controls/skLabel.h"
#include "controls/skPopMenu.h"
#include "controls/skSpeedButton.h"
#include "controls/skTreeView.h"
#include "controls/skTreeViewEx.h"
#include "engine/lookups.h"
#include "engine/menuBuilder.h"

#include <QDir>
#include <QtTest>

using namespace vedaris;
using namespace vedaris::test;

namespace {

// The keys close a loop: a click on a toc node loads its page into page, and page selects the
// matching node back through link_tree and writes its title into title through label_title. Both
// trees read the same toc.txt, but toc's action has the word insert where the node's link goes and
// the action of tasks does not.
const char kScript[] = R"([title]
type=label
caption=x
[next]
type=sp_button
[toc]
type=tree
load=toc.txt
action=html_load*page*insert
but_next=next
[tasks]
type=tree_ex
load=toc.txt
action=label*title
[page]
type=html
label_title=title
link_tree=toc
font_name=DejaVu Serif
font_size=15
load=p0.htm
[back]
type=pop_menu
history_back=page
glob_action=nil
[backPrev]
type=pop_menu
history_back=page
history_prev=page
glob_action=nil
[full]
type=pop_menu
history_full=toc
glob_action=nil
[fav]
type=pop_menu
favorite=true
glob_action=nil
)";

struct BookFixture : EngineFixture {
    // The base fixture is already built when this body runs, so the engine is stopped and started
    // last, once toc.txt and p0.htm, which the load keys name, are on disk.
    BookFixture()
    {
        QDir().mkpath(dir.filePath("topics"));
        QString toc;
        for (int i = 0; i < 5; ++i) {
            // Each page carries both kinds of link that the last test clicks: a $ link holding a
            // command, and a plain clip file. The numbered title tells the pages apart in the
            // label and in the history menus.
            writeFile(dir, QString("p%1.htm").arg(i),
                      QString("<html><head><title>Page %1</title></head><body><p>p%1</p>"
                              "<a href=\"$label*title*cmd\">c</a> <a href=\"clip.swf\">s</a></body></html>")
                          .arg(i));
            // Caption and link are split by a semicolon, and odd numbers get a leading tab: i = 0
            // gives "Node 0;p0.htm", i = 1 gives the same shape one level deeper.
            toc += QString("%1Node %2;p%2.htm\n").arg(i % 2 ? "\t" : "").arg(i);
        }
        writeFile(dir, "toc.txt", toc);
        writeFile(dir, "struct_test.txt", QString("[main]\ntype=form\nreg_dat=Software\\Vedaris\\Test\n") + kScript);
        stop();
        start();
    }
    TSkHtml *page() { return GetHtml(*engine, "page"); }
    TSkTree *toc() { return GetTree(*engine, "toc"); }
    TSkTreeEx *tasks() { return GetTreeEx(*engine, "tasks"); }
    // Gives each item as "caption -> action", with [x] after the caption of a checked one, so a
    // whole menu compares as one list.
    QStringList menuActions(const QString &name)
    {
        TSkPopMenu *menu = GetPopMenu(*engine, name);
        // The menu is filled directly, without being opened on the screen.
        FillHistoryMenu(*engine, menu);
        QStringList out;
        // The null that ItemAt gives past the last item is the only thing that ends this loop.
        for (int i = 0; TSkItem *item = menu->ItemAt(i); ++i)
            out << item->text() + (item->isChecked() ? "[x]" : "") + " -> " + item->Action;
        return out;
    }
};

} // namespace

// Each test builds its own BookFixture, so histories, favorites and check marks never carry over
// from one test to the next.
class TestHtmlEngine : public QObject {
    Q_OBJECT

private slots:
    void keysBuildTheBook();
    void loadBackForwardFollowTheTree();
    void htmlHistoryMenus();
    void treeHistory();
    void favoritesOfNodes();
    void extendedTree();
    void missingPageEndsTheString();
    void linksReachTheDispatcherAndTheHost();
};

void TestHtmlEngine::keysBuildTheBook()
{
    BookFixture f;
    QVERIFY(f.messages().isEmpty());
    // No command has run yet: the page comes from load=p0.htm alone, and its title has already
    // replaced the label's caption x.
    QCOMPARE(f.page()->CurrentFile(), AppDir() + "p0.htm");
    QCOMPARE(GetLabel(*f.engine, "title")->text(), QString("Page 0"));
    // The self-sizing label takes the size of the page title it shows.
    QCOMPARE(GetLabel(*f.engine, "title")->size(), GetLabel(*f.engine, "title")->sizeHint());
    QCOMPARE(f.page()->LinkTree(), f.toc());
    QCOMPARE(f.toc()->Nodes().size(), 5);
    QCOMPARE(f.toc()->NextButton(), GetSpButton(*f.engine, "next"));
    QCOMPARE(f.tasks()->ItemData().size(), 5);
    QCOMPARE(f.page()->document()->defaultFont().family(), QString("DejaVu Serif"));
    QCOMPARE(f.page()->document()->defaultFont().pointSize(), 15);
}

void TestHtmlEngine::loadBackForwardFollowTheTree()
{
    BookFixture f;
    f.engine->RunAction("html_load*page*p2.htm");
    QCOMPARE(f.toc()->SelectedLink(), QString("p2.htm"));
    QCOMPARE(GetLabel(*f.engine, "title")->text(), QString("Page 2"));
    // A click on a node runs its action: the page follows the tree.
    f.toc()->SelectNode(f.toc()->FindNodeByLink("p3.htm"));
    // SelectNode above only moves the selection; this call makes the engine run toc's action with
    // the link put in.
    f.engine->ObjectClick(f.toc());
    QCOMPARE(f.page()->CurrentFile(), AppDir() + "p3.htm");
    // History runs from newest to oldest, here p3, p2, p0, so going back moves from index 0 to
    // index 1.
    f.engine->RunAction("html_back*page");
    QCOMPARE(f.page()->CurrentFile(), AppDir() + "p2.htm");
    QCOMPARE(f.toc()->SelectedLink(), QString("p2.htm"));
    f.engine->RunAction("html_forward*page");
    QCOMPARE(f.toc()->SelectedLink(), QString("p3.htm"));
    // Neither command may move or throw: index 0 has nothing newer, and 9 lies past the three
    // entries.
    f.engine->RunAction("html_forward*page//html_go_history*page*9");
    QCOMPARE(f.page()->HistoryIndex(), 0);
    f.engine->RunAction("html_go_history*page*2");
    QCOMPARE(f.page()->CurrentFile(), AppDir() + "p0.htm");
}

void TestHtmlEngine::htmlHistoryMenus()
{
    BookFixture f;
    for (int i = 1; i < 5; ++i)
        f.engine->RunAction(QString("html_load*page*p%1.htm").arg(i));
    // Five pages are in the history now, and index n holds page 4 - n, so index 2 is p2 with two
    // entries on each side.
    f.engine->RunAction("html_go_history*page*2");
    auto item = [&](int n) {
        // For n = 3 this reads "Page 1 -> html_go_history*page*3//nil*" followed by the full path
        // of p1.htm.
        return QString("Page %1 -> html_go_history*page*%2//nil*%3").arg(4 - n).arg(n).arg(AppDir() + QString("p%1.htm").arg(4 - n));
    };
    // The back part lists entries older than the current one, nearest first. The prev part adds
    // the newer ones after it, from index 0 up. The current entry 2 is in neither.
    QCOMPARE(f.menuActions("back"), (QStringList{item(3), item(4)}));
    QCOMPARE(f.menuActions("backPrev"), (QStringList{item(3), item(4), item(0), item(1)}));
}

void TestHtmlEngine::treeHistory()
{
    BookFixture f;
    TSkTree *toc = f.toc();
    // tree_next at the end has to land on the tabbed Node 1 right after Node 0, so the branches
    // are opened first.
    toc->expandAll();
    QSignalSpy clicks(toc, &TSkTree::nodeClicked);
    // Twenty-one selections overrun a history that holds 20. Neighbours differ because of i % 5;
    // the last, i = 20, is p0 and the one before it p4.
    for (int i = 0; i < 21; ++i)
        toc->SelectNode(toc->FindNodeByLink(QString("p%1.htm").arg(i % 5)));
    QCOMPARE(toc->HistoryCount(), 20);
    QCOMPARE(toc->HistoryEntry(0), QString("html_load*page*p0.htm"));
    QCOMPARE(toc->HistoryCaptions().constFirst(), QString("Node 0"));
    // Valid positions are 0 to 19, so 20 is ignored and no click is sent.
    toc->GoHistory(20);
    QCOMPARE(clicks.count(), 0);
    f.engine->RunAction("tree_back*toc");
    QCOMPARE(toc->HistoryPos(), 1);
    QCOMPARE(toc->SelectedLink(), QString("p4.htm"));
    QCOMPARE(f.page()->CurrentFile(), AppDir() + "p4.htm"); // the click ran the node's action
    QCOMPARE(toc->HistoryCount(), 20);                       // going back records nothing
    const QStringList full = f.menuActions("full");
    QCOMPARE(full.size(), 20);
    // Unlike the back menus, the full one lists the current entry too and marks it; after the step
    // back that is index 1.
    QCOMPARE(full.at(1), QString("Node 4[x] -> tree_go_history*toc*1"));
    // Links match without regard to case, and a fresh selection puts the position back to 0.
    f.engine->RunAction("tree_go*toc*P1.HTM");
    QCOMPARE(toc->SelectedLink(), QString("p1.htm"));
    QCOMPARE(toc->HistoryPos(), 0);
    // A link that no node has clears the selection instead of keeping the old one.
    f.engine->RunAction("tree_go*toc*none.htm");
    QVERIFY(toc->selectedItems().isEmpty());
    // Next/previous step through the visible nodes and run them.
    f.engine->RunAction("tree_go*toc*p0.htm//tree_next*toc");
    QCOMPARE(toc->SelectedLink(), QString("p1.htm"));
    QCOMPARE(f.page()->CurrentFile(), AppDir() + "p1.htm");
}

void TestHtmlEngine::favoritesOfNodes()
{
    BookFixture f;
    f.engine->RunAction("tree_add_favorite*toc"); // no node selected: nothing
    QVERIFY(f.engine->Favorites.isEmpty());
    f.engine->RunAction("tree_go*toc*p2.htm//tree_add_favorite*toc");
    // A favorite is stored as caption=action, with the node's link already put into the action.
    QCOMPARE(f.engine->Favorites, QStringList{"Node 2=html_load*page*p2.htm"});
    QCOMPARE(GetPopMenu(*f.engine, "fav")->ItemAt(0)->Action, QString("html_load*page*p2.htm"));
    f.tasks()->FocusItem(f.tasks()->FindItemByLink("p1.htm"));
    f.engine->RunAction("treeex_add_favorite*tasks");
    // The newest favorite goes first. Its action part is the bare link, since this tree's action
    // has no insert in it.
    QCOMPARE(f.engine->Favorites.constFirst(), QString("Node 1=p1.htm"));
    // Node 2 is still selected in toc, so only its entry goes and the one from tasks stays.
    f.engine->RunAction("tree_del_favorite*toc");
    QCOMPARE(f.engine->Favorites, QStringList{"Node 1=p1.htm"});
}

void TestHtmlEngine::extendedTree()
{
    BookFixture f;
    TSkTreeEx *t = f.tasks();
    t->show();
    QStringList ran;
    // Selecting an item runs the action once for the selection, once for the click.
    f.platform->clear();
    t->setFocus();
    const QRect r = t->visualItemRect(t->topLevelItem(0));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(GetLabel(*f.engine, "title")->text(), QString("p0.htm"));
    QCOMPARE(t->FocusedLink(), QString("p0.htm"));
    // Space toggles the focused check box once, through the engine.
    QTest::keyClick(t, Qt::Key_Space);
    // The item on screen and the tree's own ItemData must agree. A toggle handled twice would
    // leave both unchecked.
    QCOMPARE(t->currentItem()->checkState(0), Qt::Checked);
    QVERIFY(t->ItemData().at(0).checked);
    f.engine->RunAction("treeex_un_check_all*tasks");
    QVERIFY(!t->ItemData().at(0).checked);
    f.engine->RunAction("treeex_check_all*tasks");
    for (const auto &d : t->ItemData())
        QVERIFY(d.checked);
    f.engine->RunAction("treeex_go*tasks*P3.htm");
    QCOMPARE(t->FocusedLink(), QString("p3.htm"));
}

void TestHtmlEngine::missingPageEndsTheString()
{
    BookFixture f;
    // A click without a sender must pass quietly.
    f.engine->ObjectClick(nullptr);
    // The error leaves RunAction as an exception and drops the rest of the string, so the label
    // command after // must not run.
    try {
        f.engine->RunAction("html_load*page*nosuch.htm//label*title*after");
        QFAIL("no error");
    } catch (const std::exception &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QString("Не найден файл: nosuch.htm"));
    }
    QCOMPARE(GetLabel(*f.engine, "title")->text(), QString("Page 0"));
    QCOMPARE(f.page()->CurrentFile(), AppDir() + "p0.htm");
}

void TestHtmlEngine::linksReachTheDispatcherAndTheHost()
{
    BookFixture f;
    // Set before the clicks, so that the command meant for the host is collected in handedOn.
    f.catchHandedOn();
    TSkHtml *page = f.page();
    page->resize(300, 200);
    // The first link's text after $ runs as a command inside the engine; the second goes to the
    // host as swf* plus the full path.
    for (const char *target : {"$label*title*cmd", "clip.swf"}) {
        const auto at = page->linkPosition(QString::fromLatin1(target));
        // The position is optional and is dereferenced below, so a link that is not found has to
        // stop the test here.
        QVERIFY(at);
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, *at);
    }
    QCOMPARE(GetLabel(*f.engine, "title")->text(), QString("cmd"));
    QCOMPARE(f.handedOn, QStringList{"swf*" + AppDir() + "clip.swf"});
}

QTEST_MAIN(TestHtmlEngine)
#include "tst_html_engine.moc"
