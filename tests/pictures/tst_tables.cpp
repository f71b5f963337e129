// The HTML table builder, the grid's printout and painting, bar diagrams
// and the picture strip's page.

#include "archive/gPackUtils.h"
#include "controls/skHtml.h"
#include "controls/skButton.h"
#include "controls/skDiagram.h"
#include "controls/skGrid.h"
#include "controls/skHtmlGrid.h"
#include "controls/skListImg.h"
#include "controls/uGridHtml.h"
#include "controls/uPoloska.h"
#include "platform/recordingPlatform.h"
#include "script/values.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace vedaris;

namespace {

// Checks the HTML, geometry, colours and commands that the table, grid, diagram and picture strip
// controls produce. Table data is text: a first line "rows#columns", then one cell per line, row
// after row; tableOf loads such text into a fresh table. Before each test init installs a new
// recording platform, from which messages are read back, and points the application and current
// directories at the temporary one. The strip finds its list and thumbnails there by bare name.
TGridHtml tableOf(const QString &data)
{
    TGridHtml t;
    t.LoadData(data.toUtf8());
    return t;
}

} // namespace

class TestTables : public QObject {
    Q_OBJECT

    RecordingPlatform *m_platform = nullptr;
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        m_platform = new RecordingPlatform;
        Platform::install(m_platform);
        setAppDir(m_dir.path());
        QDir::setCurrent(m_dir.path());
    }

    void tableBuildsTheDocumentedLines()
    {
        TGridHtml t = tableOf("2#2\na\nb\nc\nd\n");
        // By rows, the first row has one background and the second the other, and the four cells
        // are dealt out row by row.
        QCOMPARE(t.Build(), (QStringList{
                                "<table width=\"100%\" height=\"100%\" border=\"0\" cellpadding=\"5\" cellspacing=\"1\">",
                                "<tr>", "<td bgcolor=\"#CCCCCC\">a</td>", "<td bgcolor=\"#CCCCCC\">b</td>", "</tr>",
                                "<tr>", "<td bgcolor=\"#FFFFFF\">c</td>", "<td bgcolor=\"#FFFFFF\">d</td>", "</tr>",
                                "</table>"}));

        // Widths of the first row, by cell colours, an empty cell, a colour passed unchecked.
        TGridHtml w = tableOf("2#3\n\nx\ny\nz\nu\nv");
        // Only the first row's cells carry a width. The table's own width is the sum over its
        // columns: 100 + 50 + 50 = 200.
        w.FirstCellWidth = 100;
        w.CellWidth = 50;
        w.ByRows = false;
        // EvenColor goes to the second column, so columns are counted from 1 here. The text lands
        // in the attribute as it is.
        w.EvenColor = "nonsense";
        const QStringList lines = w.Build();
        QCOMPARE(lines.at(0), QString("<table width=\"200\" height=\"100%\" border=\"0\" cellpadding=\"5\" cellspacing=\"1\">"));
        // The empty line after the counts is the first cell, written as &nbsp;.
        QCOMPARE(lines.at(2), QString("<td Width=\"100\" bgcolor=\"#CCCCCC\">&nbsp;</td>"));
        QCOMPARE(lines.at(3), QString("<td Width=\"50\" bgcolor=\"nonsense\">x</td>"));
        QCOMPARE(lines.at(4), QString("<td Width=\"50\" bgcolor=\"#CCCCCC\">y</td>"));
        // "z" opens the second row and has the first column's colour again. As the fourth cell of
        // the table it would have the other colour if cells were counted straight through.
        QCOMPARE(lines.at(7), QString("<td bgcolor=\"#CCCCCC\">z</td>"));

        TGridHtml n = tableOf("1#1\nq");
        // A size of -1 leaves the attribute out of the tag. The height stays at -1 below, so only
        // the width comes back.
        n.TableWidth = -1;
        n.TableHeight = -1;
        QCOMPARE(n.TableTag(), QString("<table border=\"0\" cellpadding=\"5\" cellspacing=\"1\">"));
        n.TableWidth = 640;
        n.CellSpacing = 3;
        QCOMPARE(n.TableTag(), QString("<table width=\"640\" border=\"0\" cellpadding=\"5\" cellspacing=\"3\">"));
    }

    void dataFilesThatDoNotFitChangeNothing()
    {
        TGridHtml t = tableOf("1#2\nold\ncells");
        const QList<QStringList> before = t.RowLists();
        // The first sample asks for 2 * 3 = 6 cells and brings five. Others have no text, negative
        // counts, or counts far too large.
        for (const char *data : {"2#3\na\nb\nc\nd\ne", "", "-1#-1\nx\ny", "99999999#99999999\n",
                                 "#444444490", "0#2000000", "\x01\x02\xff#\x00garbage"}) {
            // A refusal may come as this exception or without one. Either way the old cells must
            // still be there, which is checked after each sample.
            try {
                t.LoadData(QByteArray(data));
            } catch (const ConversionError &) {
            }
            QCOMPARE(t.RowLists(), before);
        }
        // A count that isn't a number must throw, not merely be ignored.
        QVERIFY_THROWS_EXCEPTION(ConversionError, t.LoadData("two#2\na\nb\nc\nd"));
        QCOMPARE(t.RowLists(), before);

        // A 1 MB cell goes through as it is.
        const QString big(1 << 20, QChar(u'ж'));
        // ParseLines takes the lines already split, counts first. The cell has 1 << 20 = 1,048,576
        // characters.
        t.ParseLines({"1#1", big});
        QCOMPARE(t.Build().at(2), "<td bgcolor=\"#CCCCCC\">" + big + "</td>");

        // Text after a second "#" and lines beyond the cells are ignored; empty counts are 0.
        t.LoadData("1#1#comment\nonly\nextra");
        QCOMPARE(t.RowLists(), (QList<QStringList>{{"only"}}));
        t.LoadData("#\n");
        QCOMPARE(t.Rows(), 0);
        // With no rows there are no lines at all, not even an empty table tag.
        QVERIFY(t.Build().isEmpty());
        // A grid of no rows prints no tables, whatever its column count.
        QVERIFY(!gridPrintDocument({}, 900000, GridPrintStyle()).join(QString()).contains("<table"));

        // Row counts from the keys: exactly the data file's rows afterwards.
        TGridHtml k;
        // The five rows made here must not outlive the load: the file's three replace them.
        k.SetRowCount(5);
        k.LoadData("3#2\n1\n2\n3\n4\n5\n6");
        QCOMPARE(k.RowLists().size(), 3);
        k.SetColCount(3);
        // A column added later holds a single space in the rows already there.
        QCOMPARE(k.RowLists().at(0), (QStringList{"1", "2", " "}));
        // Huge counts from a script stay within the cell bound.
        k.SetColCount(2000000000);
        // The product is taken in 64 bits, as two int counts could overflow before the comparison.
        QVERIFY(qint64(k.Rows()) * k.Cols() <= kMaxGridCells);
        // Asking for a row that isn't there gives null and a message. The message names the size
        // after the cut: 3 rows of 333333 columns, 999,999 cells.
        QVERIFY(k.Row(7) == nullptr);
        QCOMPARE(m_platform->messages(),
                 QStringList{"Ошибка при обращение к таблице.\r\nСтрока: 7. Размер таблицы: 3,333333"});
    }

    void htmlGridShowsItsTableCentredOrPlain()
    {
        TskHtmlGrid g;
        // While rebuilding is off, settings and loaded cells gather without making a page.
        // Switching it on builds one from them at once, with no further call.
        g.SetRebuild(false);
        g.Table().EvenColor = "#EEEEEE";
        g.LoadGrid("1#2\nПривет\n12,5");
        QVERIFY(g.Html().isEmpty());
        g.SetRebuild(true);
        QVERIFY(g.Html().startsWith("<table width=\"100%\""));
        QVERIFY(g.toPlainText().contains("Привет"));
        g.SetCentred(true);
        // The page is built again here so that the centring shows in it.
        g.Rebuild();
        QVERIFY(g.toHtml().contains("align=\"center\""));
        QVERIFY(g.toPlainText().contains("Привет"));
    }

    void gridPrintoutSplitsColumnsIntoTables_data()
    {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("printColumns");
        QTest::addColumn<QList<QList<int>>>("tables");
        // Column 0 is repeated at the head of each table and isn't counted among the 3. The tables
        // overlap by one: column 3 ends the first and starts the second.
        QTest::newRow("3 per table") << 5 << 3 << QList<QList<int>>{{0, 1, 2, 3}, {0, 3, 4}};
        // A print count of 0 puts all columns into one table.
        QTest::newRow("all") << 5 << 0 << QList<QList<int>>{{0, 1, 2, 3, 4}};
        // With one column per table an overlap would repeat column 1 without end, so here each
        // table moves on by one.
        QTest::newRow("one per table moves on") << 4 << 1 << QList<QList<int>>{{0, 1}, {0, 2}, {0, 3}};
        QTest::newRow("more than there are") << 3 << 10 << QList<QList<int>>{{0, 1, 2}};
        // With nothing beyond the fixed column there is still one table.
        QTest::newRow("fixed column only") << 1 << 3 << QList<QList<int>>{{0}};
    }

    void gridPrintoutSplitsColumnsIntoTables()
    {
        QFETCH(int, cols);
        QFETCH(int, printColumns);
        QFETCH(QList<QList<int>>, tables);
        // A single row is enough. Each text carries its column's number, from which the tables are
        // read back below.
        QList<QStringList> cells{{}};
        for (int c = 0; c < cols; ++c)
            cells[0] << QStringLiteral("c%1").arg(c);
        GridPrintStyle style;
        style.printColumns = printColumns;
        const QStringList doc = gridPrintDocument(cells, cols, style);
        QCOMPARE(doc.mid(0, 3), (QStringList{"<html>", "<head></head>", "<body >"}));
        QCOMPARE(doc.mid(doc.size() - 2), (QStringList{"</body>", "</html>"}));
        QList<QList<int>> found;
        // A cell's text has a line to itself, so a line that starts with "c" is one of the texts
        // above and the rest of it is the column. A table tag comes before the cells, so there is
        // a list to append to.
        for (const QString &line : doc) {
            if (line.startsWith("<table"))
                found.append(QList<int>());
            else if (line.startsWith('c'))
                found.last().append(line.mid(1).toInt());
        }
        QCOMPARE(found, tables);
    }

    void gridPaintsAndPrintsItsColours()
    {
        TSkGrid grid;
        QCOMPARE(grid.rowCount(), 5);
        QCOMPARE(grid.columnCount(), 5);
        // The grid does its own painting only once a colour has been set.
        QVERIFY(!grid.OwnPaint());
        grid.SetOddColor(QColor(255, 0, 0));
        QVERIFY(grid.OwnPaint());
        grid.SetEvenColor(QColor(0, 0, 255));
        grid.SetFixedColor(QColor(0x12, 0x34, 0x56));
        grid.SetCell(1, 1, "x");
        // cellLook takes the column first, then the row: this is column 0 of row 3, and the fixed
        // colour wins over the odd row's red.
        QCOMPARE(*grid.cellLook(0, 3).background, QColor(0x12, 0x34, 0x56));
        QCOMPARE(*grid.cellLook(2, 1).background, QColor(255, 0, 0)); // row 1: odd
        // Column 1 of row 2: blue by rows, as row 2 is even. The same cell turns red below when
        // columns decide.
        QCOMPARE(*grid.cellLook(1, 2).background, QColor(0, 0, 255));
        grid.SetByRows(false);
        QCOMPARE(*grid.cellLook(1, 2).background, QColor(255, 0, 0)); // column 1: odd

        const QStringList html = grid.PrintHtml();
        QCOMPARE(html.at(3), QString("<table border=\"1\" cellpadding=\"2\" cellspacing=\"0\">"));
        // The corner cell has the fixed colour, and having no text it prints a blank.
        QCOMPARE(html.mid(4, 4), (QStringList{"  <tr>", "     <td bgcolor=\"#123456\">", "&nbsp", "      </td>"}));
        // Row 1, column 1: by columns, odd: red; its text as it stands.
        const int at = html.indexOf("x");
        QCOMPARE(html.at(at - 1), QString("     <td bgcolor=\"#FF0000\">"));

        grid.SetFixedWidth(33);
        grid.SetCellWidth(70);
        // Column 0 has a width of its own; SetCellWidth leaves it at 33 and sizes the others.
        QCOMPARE(grid.columnWidth(0), 33);
        QCOMPARE(grid.columnWidth(3), 70);

        QString previewed;
        grid.PrintGrid([&previewed](TSkHtml *view) { previewed = view->toPlainText(); });
        QVERIFY(previewed.contains("x"));
    }

    void diagramScalesBarsToTheLargestValue()
    {
        QWidget parent;
        auto *d = new TskDiagram(&parent);
        d->resize(300, 10);
        parent.show();
        d->FillDiagram({"A=50", "B=100"});
        QCOMPARE(d->Max(), 100.0);
        // The height of 10 set above is replaced by that of two strips of 20 each.
        QCOMPARE(d->height(), 40);
        const auto &s = d->Strips();
        QCOMPARE(s.size(), 2);
        // The scale is pixels per unit: 300 less a margin of 4, divided by the largest value 100,
        // is 2.96.
        QCOMPARE(s[0]->Scale(), 2.96);
        // 50 * 2.96 = 148 is where the bar ends, counted from the strip's left edge, so its last
        // pixel is 147. The 2 pixels left free at the start are part of that length.
        QCOMPARE(s[0]->BarRect(), QRect(QPoint(2, 2), QPoint(147, 15)));
        QCOMPARE(s[1]->BarRect().right() + 1, 296);
        QCOMPARE(s[1]->geometry(), QRect(0, 20, 300, 20));
        QCOMPARE(s[0]->SeparatorRect(), QRect(0, 18, 300, 2));

        // Zero, negative, not a number, a repeated name (case ignored), a comma, no "=".
        d->FillDiagram({"Z=0", "N=-5", "X=abc", "a=1", "A=7", "C=2,5", "plain", "=3"});
        QList<double> values;
        for (TPoloska *p : d->Strips())
            values << p->Value();
        // "A=7" also shows 1: the first line with a name gives the value for later ones of the
        // same name. The comma in "2,5" counts as a decimal point.
        QCOMPARE(values, (QList<double>{0, -5, 0, 1, 1, 2.5, 0, 3}));
        // The largest value starts afresh with each fill, so nothing is left of the 100 before.
        QCOMPARE(d->Max(), 3.0);
        QVERIFY(d->Strips()[0]->FilledBar().isEmpty());
        QVERIFY(d->Strips()[1]->FilledBar().isEmpty()); // negative: no bar
        QCOMPARE(d->Strips()[1]->ValueText(), QString("-5"));
        // The line without "=" gets a strip all the same, with value 0 and an empty caption.
        QCOMPARE(d->Strips()[6]->Caption(), QString());

        d->FillDiagram({});
        QCOMPARE(d->Strips().size(), 0);
        QCOMPARE(d->height(), 0);

        d->FillDiagram({"A=0", "B=-1"});
        QCOMPARE(d->Max(), 0.0);
        // With no value above zero the scale is 0, not the result of a division by zero.
        QCOMPARE(d->Strips()[0]->Scale(), 0.0);

        // Line height before a load sizes strips and diagram; after, the strips only.
        d->SetLineHeight(30);
        d->FillDiagram({"A=1", "B=2", "C=3"});
        QCOMPARE(d->height(), 90);
        d->SetLineHeight(10);
        // The third strip moves to 2 * 10 = 20, while the diagram keeps its 3 * 30 = 90.
        QCOMPARE(d->Strips()[2]->geometry(), QRect(0, 20, 300, 10));
        QCOMPARE(d->height(), 90);

        // A larger max shows at the strips' next resize; a smaller one changes nothing.
        d->SetMax(1.5);
        QCOMPARE(d->Max(), 3.0);
        d->SetMax(6);
        // The strips work out their scale when they are resized, so the new largest value needs
        // this call to show.
        d->resize(200, 90);
        QCOMPARE(d->Strips()[2]->Scale(), (200 - 4) / 6.0);

        // A missing file throws here, and the three strips of the last fill stay.
        QVERIFY_THROWS_EXCEPTION(std::exception, d->LoadDiagram("no-such-file.txt"));
        QCOMPARE(d->Strips().size(), 3);
    }

    void stripReadsItsListAndRendersThePage()
    {
        // A line reads "thumbnail=picture;hint". The hint may be missing, and a line without "="
        // is a thumbnail that leads to no picture.
        const QList<StripItem> items = parseStripLines(
            {"small/1.jpg=Big/1.JPG;First picture", "small/2.jpg=big/2.jpg", "lonely.jpg"}, "/c/course/");
        // Resolving the expected names the way the list's own are resolved keeps the test free of
        // how the platform writes paths.
        const auto at = [](const char *name) { return ResolvePath(name, "/c/course/"); };
        // The list says "Big/1.JPG": picture names are kept in lower case, so names compared with
        // them must be too.
        QCOMPARE(items[0].picture, ResolvePath("big/1.jpg", "/c/course/"));
        QCOMPARE(items[0].thumbnail, ResolvePath("small/1.jpg", "/c/course/"));
        QCOMPARE(items[0].hint, QString("First picture"));
        QCOMPARE(items[1].hint, QString());
        QCOMPARE(items[2].picture, QString());

        StripPage page;
        page.items = items;
        // The picture's name marks the selected item and its index governs the arrows, so both
        // must be set to match.
        page.current = items[1].picture;
        page.currentIndex = 1;
        page.prevPicture = "prev.gif";
        page.prevEndPicture = "prev_end.gif";
        page.nextPicture = "next.gif";
        const QStringList html = stripHtml(page);
        // The selected item has a red frame and no link, the others a white frame and a link to
        // their picture. The item without a picture has neither frame nor link.
        QCOMPARE(html, (QStringList{
                           "<table border=\"0\"><tr>",
                           "<td><a href=\"$prev\"><img src=\"prev.gif\" Active></a></td>",
                           "<td>",
                           "<table width=\"52\" height=\"52\" border=\"1\" cellpadding=\"0\" cellspacing=\"0\"  "
                           "bordercolor=\"#FFFFFF\"><tr><td><a href=\"" + at("big/1.jpg") + "\"><img "
                           "src=\"" + at("small/1.jpg") + "\"></a></td></tr></table>",
                           "</td>", "<td>",
                           "<table width=\"52\" height=\"52\" border=\"1\" cellpadding=\"0\" cellspacing=\"0\" "
                           "bordercolor=\"#FF0000\"><tr><td><img src=\"" + at("small/2.jpg") + "\"></td></tr></table>",
                           "</td>", "<td>", "<img src=\"" + at("lonely.jpg") + "\">", "</td>",
                           "<td><a href=\"$next\"><img src=\"next.gif\" Active></a></td>", "</tr></table>"}));
        // At the first item the back arrow changes to its end picture and loses its link.
        page.currentIndex = 0;
        QCOMPARE(stripHtml(page).at(1), QString("<td><img src=\"prev_end.gif\"></td>"));
    }

    void stripSelectsAndSendsCommands()
    {
        QFile list(m_dir.filePath("strip.txt"));
        list.open(QIODevice::WriteOnly);
        list.write("t1.jpg=p1.jpg;Один\nt2.jpg=p2.jpg;Два\nt3.jpg=p3.jpg\n");
        list.close();
        // Only the thumbnails exist as files. For the big pictures p1.jpg to p3.jpg the names are
        // enough.
        for (const char *t : {"t1.jpg", "t2.jpg", "t3.jpg"})
            QImage(40, 40, QImage::Format_RGB32).save(m_dir.filePath(t));
        QWidget window;
        auto *strip = new TListImg(&window);
        strip->resize(500, 90);
        auto *next = new TSkButton(&window);
        auto *prev = new TSkButton(&window);
        // The command's beginning: the strip adds "*" and the chosen picture's name before sending
        // it.
        strip->Action = "img_load*photo";
        strip->SetNextButton(next);
        strip->SetPrevButton(prev);
        strip->LoadStrip("strip.txt");
        window.show();
        QStringList sent;
        connect(strip, &TListImg::command, this, [&sent](const RHelpAction &a) { sent << a.Action; });
        const QString p2 = AppPath("p2.jpg").toLower();
        const QString p3 = AppPath("p3.jpg").toLower();

        // Selecting by name sends no command. The count of 2 below is made up by the button and
        // the key alone.
        strip->SelectName(p2);
        QCOMPARE(strip->CurrentIndex(), 1);
        // Item 1 of 0 to 2 has a neighbour on both sides, so both buttons are enabled; on the last
        // one "next" is disabled.
        QVERIFY(next->isEnabled() && prev->isEnabled());
        QVERIFY(strip->Html().contains("<body Link=FFFFFF leftMargin=0 topMargin=1 rigthMargin=0>"));
        next->click();
        QCOMPARE(strip->CurrentName(), p3);
        QVERIFY(!next->isEnabled());
        QCOMPARE(sent.last(), "img_load*photo*" + p3);

        // At the end the index stays, the command goes again.
        QTest::keyClick(strip->View(), Qt::Key_Right);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last(), "img_load*photo*" + p3);
        QTest::keyClick(strip->View(), Qt::Key_Left);
        QCOMPARE(strip->CurrentName(), p2);

        // A click on a thumbnail's link.
        const QString p1 = AppPath("p1.jpg").toLower();
        QPoint at(-1, -1);
        // The layout decides where the thumbnail lies, so the strip's 500 x 90 area is searched
        // for the first pixel that carries the link.
        for (int y = 0; y < 90 && at.x() < 0; ++y)
            for (int x = 0; x < 500 && at.x() < 0; ++x)
                if (strip->View()->anchorAt(QPoint(x, y)) == p1)
                    at = QPoint(x, y);
        QVERIFY(at.x() >= 0);
        // Hovering shows the thumbnail's hint and the zoom cursor.
        strip->SetZoomCursor(QCursor(Qt::CrossCursor));
        // The event goes straight to the viewport, where the view receives its mouse input, so the
        // real pointer needn't move.
        QMouseEvent move(QEvent::MouseMove, at, strip->View()->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(strip->View()->viewport(), &move);
        QCOMPARE(strip->View()->toolTip(), QString("Один"));
        QCOMPARE(strip->View()->viewport()->cursor().shape(), Qt::CrossCursor);
        QTest::mouseClick(strip->View()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(sent.last(), "img_load*photo*" + p1);
        // Moves on from the clicked first item to the second, which the unknown name below must
        // leave selected.
        QTest::keyClick(strip->View(), Qt::Key_Right);

        strip->SelectName("nothing.jpg");
        QCOMPARE(strip->CurrentName(), p2);
        QCOMPARE(strip->hintOf(p2), QString("Два"));

        // A reloaded list keeps the selection; a missing list changes nothing.
        strip->LoadStrip("strip.txt");
        QCOMPARE(strip->CurrentName(), p2);
        strip->LoadStrip("gone.txt");
        // The old items stay, and the missing list is reported by a message, not by an exception
        // as with the diagram.
        QCOMPARE(strip->Items().size(), 3);
        QCOMPARE(m_platform->messages(), QStringList{"Не найден файл \r\ngone.txt"});
    }
};

QTEST_MAIN(TestTables)
#include "tst_tables.moc"
