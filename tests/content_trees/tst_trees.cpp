// Content trees: the content-file reader (placement, line splits, hostile
// files), pictures loaded once, the selection history, stepping, open-block
// mode, and the extended tree's check boxes and accordion.

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "common/testFiles.h"
#include "controls/skSpeedButton.h"
#include "controls/skTreeView.h"
#include "controls/skTreeViewEx.h"
#include "controls/treeFile.h"
#include "platform/recordingPlatform.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vedaris;

namespace {

// "caption/level/parent" per node.
QStringList shape(const TreeFile &f)
{
    // The parent is an index into the node list, so "Lesson/2/1" hangs under the second node read;
    // -1 marks a node at the top.
    QStringList out;
    for (const TreeFileNode &n : f.nodes)
        out << QString("%1/%2/%3").arg(n.caption).arg(n.level).arg(n.parent);
    return out;
}

} // namespace

// Tests share one temporary directory and one recording platform. The picture files are written
// once, and the recorded messages are cleared before each test and each data row, so a test can
// compare the message list as a whole.
class TestTrees : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Set in initTestCase(), which QtTest runs before the first init(); init() dereferences it
    // without a check.
    RecordingPlatform *platform = nullptr;

    // A failed QVERIFY records the failure but returns only from this helper, so the calling test
    // runs on.
    void write(const QString &name, const QByteArray &bytes)
    {
        QVERIFY(!test::writeFile(dir, name, bytes).isEmpty());
    }

private slots:
    void initTestCase();
    void init() { platform->clear(); }
    void placement_data();
    void placement();
    void lineSplits_data();
    void lineSplits();
    void depthJumpAttachesToThePreviousNode();
    void hostileFiles();
    void picturesAreLoadedOnce();
    void undecodablePictureStopsTheLoad();
    void historyRecordsCommands();
    void historyWithoutInsert();
    void steppingAndButtons();
    void openBlockAndDoubleClick();
    void extendedTreeChecksAndAccordion();
};

// Makes the temporary directory the application's directory, so the tests can name their files
// without a path. The good picture is encoded in memory, and bad.png holds plain text so that it
// is found but cannot be decoded.
void TestTrees::initTestCase()
{
    platform = new RecordingPlatform();
    Platform::install(platform);
    setAppDir(dir.path());
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    write("book.png", png);
    write("bad.png", "not a picture at all");
}

// Each row gives raw lines and the nodes expected from them, in the form shape() writes.
void TestTrees::placement_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("nodes");
    QTest::newRow("levels") << QStringList{"Intro;topics\\intro.htm", "\tChapter 1;topics\\p1.htm;img\\book.bmp",
                                           "\t\tLesson;topics\\l1.htm", "Index;topics\\index.htm"}
                            << QStringList{"Intro/0/-1", "Chapter 1/1/0", "Lesson/2/1", "Index/0/-1"};
    // A becomes level 0 in spite of its two tabs. B, at depth 2, is then two steps below A and
    // makes no node, while C at depth 1 becomes node 1 under A.
    QTest::newRow("first line deep, spaces count like tabs")
        << QStringList{"\t\tA", "  B", " C", "D"} << QStringList{"A/0/-1", "C/1/0", "D/0/-1"};
    // D leaves C's branch and returns to parent 0: the parent is the nearest open node one level
    // up, not the node read last.
    QTest::newRow("closing branches") << QStringList{"A", " B", "  C", " D", "E"}
                                      << QStringList{"A/0/-1", "B/1/0", "C/2/1", "D/1/0", "E/0/-1"};
    // An empty line is not skipped. It makes a node without a caption at level 0, which closes A's
    // branch and takes index 2.
    QTest::newRow("blank line") << QStringList{"A", " B", "", "C"} << QStringList{"A/0/-1", "B/1/0", "/0/-1", "C/0/-1"};
}

void TestTrees::placement()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, nodes);
    QCOMPARE(shape(readTreeFile(lines, TreeLineFormat::Tree)), nodes);
}

// The Tree format splits a line at its first two semicolons, the TreeEx format at the first one
// alone. Only the link of the Tree format is trimmed here.
void TestTrees::lineSplits_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ex");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("picture");
    QTest::newRow("trimmed link") << "Chapter 1; topics\\p1.htm ;x.bmp" << false << "Chapter 1" << "topics\\p1.htm" << "x.bmp";
    QTest::newRow("caption keeps its spaces") << "Chapter 1 ;a.htm" << false << "Chapter 1 " << "a.htm" << "";
    QTest::newRow("picture keeps further ;") << "A;a.htm;p;q.bmp" << false << "A" << "a.htm" << "p;q.bmp";
    QTest::newRow("caption alone") << "Only" << false << "Only" << "" << "";
    // Trimming takes the leading 0x01 and space and the trailing tab, but leaves 0x7F, so it is
    // not a removal of every control character.
    QTest::newRow("control characters trimmed") << "A;\x01 a.htm\x7f\t" << false << "A" << "a.htm\x7f" << "";
    QTest::newRow("ex: link is the rest") << "Item;a.htm;b" << true << "Item" << "a.htm;b" << "";
    QTest::newRow("ex: untrimmed") << "Item; a.htm " << true << "Item" << " a.htm " << "";
}

void TestTrees::lineSplits()
{
    QFETCH(QString, line);
    QFETCH(bool, ex);
    // Starts at a value the parser must overwrite, so the comparison with 0 also proves that the
    // depth was written.
    int depth = -1;
    const TreeFileNode n = parseTreeLine(line, ex ? TreeLineFormat::TreeEx : TreeLineFormat::Tree, &depth);
    QCOMPARE(depth, 0);
    QFETCH(QString, caption);
    QFETCH(QString, link);
    QFETCH(QString, picture);
    QCOMPARE(n.caption, caption);
    QCOMPARE(n.link, link);
    QCOMPARE(n.picture, picture);
}

// A line two levels deeper than the node before it makes no node: its link
// and picture go to that node, whose earlier record stays.
void TestTrees::depthJumpAttachesToThePreviousNode()
{
    TSkTree tree;
    tree.LoadLines({"A;a.htm", "\t\t\tB;b.htm;book.png", "C;c.htm"});
    QCOMPARE(tree.topLevelItemCount(), 2);
    // B adds no item but still adds a record, hence three records for two items. LinkOf() gives
    // the later link, while a search for A's own link still finds the same item.
    QCOMPARE(tree.Nodes().size(), 3);
    QCOMPARE(tree.LinkOf(tree.topLevelItem(0)), QString("b.htm"));
    QVERIFY(!tree.topLevelItem(0)->icon(0).isNull());
    QCOMPARE(tree.FindNodeByLink("a.htm"), tree.topLevelItem(0));
    TSkTreeEx ex;
    ex.LoadLines({"A", "\t\tB;b.htm"});
    // The extended tree keeps data only for lines with a link. A has none, so the single entry
    // comes from B and is bound to A's item.
    QCOMPARE(ex.ItemData().size(), 1);
    QCOMPARE(ex.ItemData().at(0).item, ex.topLevelItem(0));
}

void TestTrees::hostileFiles()
{
    QByteArray garbage(256 * 1024, '\0');
    // The unsigned product wraps, giving the same bytes on every run. The final "| 1" makes each
    // byte odd, so no NUL, space or line feed occurs, while tabs, carriage returns and semicolons
    // can.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char(((i * 2654435761u) >> 13) | 1);
    write("garbage.txt", garbage);
    QByteArray big;
    // Depth runs from 0 to 6 and falls back to 0, so it never rises by more than one and each of
    // these lines makes an item.
    for (int i = 0; i < 100000; ++i)
        big += QByteArray(i % 7, '\t') + "Node;n" + QByteArray::number(i) + ".htm\r\n";
    // One line is indented by a megabyte of spaces and one has a caption of over a megabyte. The
    // first follows a node at level 4 (99999 % 7), so it is a depth jump.
    big += QByteArray(1024 * 1024, ' ') + "deep;x.htm\n" + "long" + QByteArray(1024 * 1024, 'x') + ";y.htm\n";
    write("big.txt", big);
    TSkTree tree;
    tree.LoadTree("garbage.txt");
    QVERIFY(tree.Nodes().size() > 0);
    tree.LoadTree("big.txt");
    // 100000 regular lines plus the two long ones; the depth jump counts because it still leaves a
    // record.
    QCOMPARE(tree.Nodes().size(), 100002);
    QCOMPARE(tree.LinkOf(tree.topLevelItem(tree.topLevelItemCount() - 1)), QString("y.htm"));
    TSkTreeEx ex;
    ex.LoadTree("big.txt");
    QCOMPARE(ex.ItemData().size(), 100002);
    // A missing file does not throw: the earlier content is gone and the user gets a message
    // naming the file.
    tree.LoadTree("missing.txt");
    QCOMPARE(tree.topLevelItemCount(), 0);
    QCOMPARE(platform->messages().constLast(), QString("Не найден файл \r\nmissing.txt"));
}

void TestTrees::picturesAreLoadedOnce()
{
    TSkTree tree;
    // The second name differs in case and has a leading space, yet must share the first one's
    // icon. The missing picture costs one message and leaves C without an icon, but the load goes
    // on.
    tree.LoadLines({"A;a.htm;book.png", "B;b.htm; BOOK.PNG", "C;c.htm;nosuch.png"});
    QCOMPARE(tree.GetImageIndex("Book.png"), 0);
    QCOMPARE(tree.topLevelItem(0)->icon(0).cacheKey(), tree.topLevelItem(1)->icon(0).cacheKey());
    QVERIFY(tree.topLevelItem(2)->icon(0).isNull());
    QCOMPARE(platform->messages(), QStringList{"Не найден файл \r\nnosuch.png"});
}

void TestTrees::undecodablePictureStopsTheLoad()
{
    // Unlike a missing picture, one that cannot be decoded throws out of LoadLines(). B's item
    // exists by then, so two items remain and C is never added.
    TSkTree tree;
    QVERIFY_THROWS_EXCEPTION(PackError, tree.LoadLines({"A;a.htm", "B;b.htm;bad.png", "C;c.htm"}));
    QCOMPARE(tree.topLevelItemCount(), 2);
}

void TestTrees::historyRecordsCommands()
{
    TSkTree tree;
    // The word "insert" is replaced by the node's link, so selecting N3 records
    // "html_load*page*p3.htm".
    tree.Action = "html_load*page*insert";
    QStringList lines;
    for (int i = 0; i < 21; ++i)
        lines << QString("N%1;p%1.htm").arg(i);
    tree.LoadLines(lines);
    // Connected before the selections, so the count of 0 further down also shows that SelectNode()
    // emits no nodeClicked.
    QSignalSpy clicks(&tree, &TSkTree::nodeClicked);
    for (int i = 0; i < 21; ++i)
        tree.SelectNode(tree.topLevelItem(i));
    // The history holds 20 entries, newest first: after 21 selections entry 0 is p20, entry 19 is
    // p1 and p0 has dropped out.
    QCOMPARE(tree.HistoryCount(), 20);
    QCOMPARE(tree.HistoryEntry(0), QString("html_load*page*p20.htm"));
    QCOMPARE(tree.HistoryEntry(19), QString("html_load*page*p1.htm"));
    QCOMPARE(tree.HistoryCaptions().size(), 20);
    QCOMPARE(tree.HistoryEntry(20), QString());
    // Positions outside 0 to 19 are ignored without a click.
    tree.GoHistory(20);
    tree.GoHistory(-1);
    QCOMPARE(clicks.count(), 0);
    // Entry 5 is p15 (20 - 5). Going there selects the node and emits one click but records
    // nothing, or the list would change under the user while moving through it.
    tree.GoHistory(5);
    QCOMPARE(tree.HistoryPos(), 5);
    QCOMPARE(tree.SelectedLink(), QString("p15.htm"));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(tree.HistoryCount(), 20);
    // A new selection records again and returns the position to 0.
    tree.SelectNode(tree.topLevelItem(3));
    QCOMPARE(tree.HistoryPos(), 0);
    QCOMPARE(tree.HistoryEntry(0), QString("html_load*page*p3.htm"));
    QCOMPARE(tree.historyIndex(), 0);
    QCOMPARE(tree.historyFiles().constFirst(), tree.HistoryEntry(0));
}

void TestTrees::historyWithoutInsert()
{
    TSkTree tree;
    tree.Action = "html_load*page";
    tree.LoadLines({"Empty", "A;a.htm", "B;b.htm"});
    tree.SelectNode(tree.topLevelItem(2));
    // Without "insert" the command is the bare action, the same for A and B, so a history entry
    // cannot tell them apart. That is why GoHistory(0) ends on A, the first node with a link,
    // though B was recorded.
    QCOMPARE(tree.NodeCommand(), QString("html_load*page"));
    tree.SelectNode(tree.topLevelItem(0));
    QCOMPARE(tree.HistoryCount(), 1); // a node without a link records nothing
    tree.GoHistory(0);
    QCOMPARE(tree.SelectedLink(), QString("a.htm"));
}

void TestTrees::steppingAndButtons()
{
    TSkTree tree;
    TSkSpeedButton next, prev;
    tree.SetNextButton(&next);
    tree.SetPrevButton(&prev);
    tree.LoadLines({"A;a", " A1;a1", "B;b"});
    QSignalSpy clicks(&tree, &TSkTree::nodeClicked);
    tree.SelectNext(); // nothing selected: nothing happens
    QCOMPARE(clicks.count(), 0);
    tree.SelectNode(tree.topLevelItem(0));
    QVERIFY(!prev.isEnabled());
    tree.SelectNext(); // A1 is hidden while A is collapsed
    QCOMPARE(tree.SelectedLink(), QString("b"));
    // B is the last visible node, so the next button goes off. The buttons follow both
    // SelectNode() and stepping.
    QVERIFY(!next.isEnabled());
    QVERIFY(prev.isEnabled());
    QCOMPARE(clicks.count(), 1);
    tree.SelectPrev();
    QCOMPARE(tree.SelectedLink(), QString("a"));
}

void TestTrees::openBlockAndDoubleClick()
{
    TSkTree tree;
    tree.resize(200, 200);
    tree.show();
    // Set before loading, since the branches are expected open, at both levels, as soon as the
    // lines are in.
    tree.SetOpenBlock(true);
    tree.LoadLines({"A;a", " A1;a1", "  A2;a2", "B;b"});
    QVERIFY(tree.topLevelItem(0)->isExpanded());
    QVERIFY(tree.topLevelItem(0)->child(0)->isExpanded());
    tree.SelectNode(tree.topLevelItem(0));
    // The tree has to be shown for visualItemRect() to give a place to click. Open-block mode does
    // not pin the branches: a double click still closes and reopens one.
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(tree.topLevelItem(0)).center());
    QVERIFY(!tree.topLevelItem(0)->isExpanded());
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(tree.topLevelItem(0)).center());
    QVERIFY(tree.topLevelItem(0)->isExpanded());
}

void TestTrees::extendedTreeChecksAndAccordion()
{
    TSkTreeEx ex;
    ex.resize(200, 300);
    ex.show();
    ex.LoadLines({"Group 1", " A;a.htm", " B;b.htm", "Group 2", " C;c.htm"});
    // A group line has no link and gets no check box; the lines below it have links and do.
    QVERIFY(!ex.HasCheckBox(ex.topLevelItem(0)));
    QVERIFY(ex.HasCheckBox(ex.topLevelItem(0)->child(0)));
    ex.topLevelItem(0)->setExpanded(true);
    // Opening the second group must close the first, as only one top branch stays open.
    ex.topLevelItem(1)->setExpanded(true);
    QVERIFY(!ex.topLevelItem(0)->isExpanded());
    // Selecting opens the branch; stepping does not.
    ex.FocusItem(ex.topLevelItem(0));
    QVERIFY(ex.topLevelItem(0)->isExpanded());
    QVERIFY(!ex.topLevelItem(1)->isExpanded());
    ex.FocusItem(ex.topLevelItem(0)->child(1));
    ex.FocusNext();
    QCOMPARE(ex.currentItem(), ex.topLevelItem(1));
    QVERIFY(!ex.topLevelItem(1)->isExpanded());
    // The user's check reaches the item's data; double click toggles.
    QTreeWidgetItem *a = ex.topLevelItem(0)->child(0);
    a->setCheckState(0, Qt::Checked);
    QVERIFY(ex.ItemData().at(0).checked);
    ex.FocusItem(a);
    QTest::mouseDClick(ex.viewport(), Qt::LeftButton, {}, ex.visualItemRect(a).center());
    QVERIFY(!ex.ItemData().at(0).checked);
    ex.CheckAll();
    QCOMPARE(ex.topLevelItem(0)->checkState(0), Qt::Unchecked); // no box, untouched
    QVERIFY(ex.ItemData().at(2).checked);
    TSkTreeEx plain;
    plain.SetShowCheckBoxes(false);
    plain.LoadLines({"A;a.htm"});
    QVERIFY(!plain.HasCheckBox(plain.topLevelItem(0)));
    // Switching the boxes off must also strip them from items already loaded, not just from later
    // ones as in the tree above.
    ex.SetShowCheckBoxes(false); // `check` after `load`
    QVERIFY(!ex.HasCheckBox(a));
}

// Creates the QApplication that widgets need. The moc file is included below because a class with
// Q_OBJECT is defined in this source file.
QTEST_MAIN(TestTrees)
#include "tst_trees.moc"
