// What a learner waits for in the HTML view and the table of contents, each
// side by side with Qt doing the same work without our layer, alternating
// after a warm-up, through the first paint:
//
//  1. a 200 KB page with 50 pictures and a style sheet loaded from the
//     archive into TSkHtml, against QTextBrowser::setHtml of the same text
//     with the same pictures and sheet already in the document's resource
//     cache (target <= 1.2x);
//  2. a 10,000-node content file loaded from the archive into TSkTree,
//     against building the same QTreeWidget items from a list parsed
//     beforehand (target <= 2x), and our load at 1,000 to 50,000 nodes;
//  3. one link click to the next page shown, median of 100 clicks.
//
//   bench_html [rounds, default 15]

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "archive/packWriter.h"
#include "controls/skHtml.h"
#include "controls/skTreeView.h"
#include "controls/treeFile.h"
#include "platform/recordingPlatform.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vedaris;

namespace {

// Builds one temporary archive holding a page with its sheet and pictures, five contents files and
// two pages that link to each other, then times the vedaris controls on it. Because the controls
// load by bare entry name, the archive must be finished and opened before the benchmarks run. The
// page and tree comparisons alternate both sides in one loop, drop two warm-up rounds and compare
// medians. Output checks sit outside the timed lambdas and end the process on a mismatch, so no
// figure is printed for wrong output.
constexpr int kPictures = 50;

// Steps the hue by 37 degrees, which shares no factor with 360, so the 50 pictures all differ in
// colour: picture 9 gets 333, picture 10 gets 370 % 360 = 10. The width of 48 is what benchPage
// later looks for as proof that a picture was loaded.
QByteArray pngOf(int i)
{
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

// The same backslash name serves as archive entry and as img source. The plain Qt side turns it
// into a forward slash in both its resource URLs and its markup, and the two must change together.
QString picName(int i) { return QStringLiteral("pics\\p%1.png").arg(i); }

// About 200 KB of Windows-era markup: paragraphs, a table, 50 pictures.
QString bigPage()
{
    QString s = QStringLiteral("<html><head><title>Big</title><link rel=\"stylesheet\" type=\"text/css\" href=\"big.css\"></head><body>");
    int pic = 0;
    // size() counts UTF-16 units, so the UTF-8 entry in the archive is larger than this limit: a
    // Cyrillic letter is one unit here but two bytes there.
    while (s.size() < 200 * 1024) {
        s += QStringLiteral("<h2>Раздел</h2><p class=\"t\">Текст абзаца для проверки скорости, <b>жирный</b>, "
                            "<font color=\"#800000\">цветной</font> и <a href=\"x.htm\">ссылка</a>. ")
                 .repeated(6)
             + QStringLiteral("</p><table width=\"90%\" border=\"1\" cellpadding=\"4\" bgcolor=\"#F0F0F0\"><tr><td>a</td><td>b</td></tr></table>");
        if (pic < kPictures)
            s += QStringLiteral("<img src=\"%1\" align=\"left\">").arg(picName(pic++));
    }
    // Adds whatever pictures are left if the text reached its size first, so the page refers to
    // all 50 whatever the length of a section.
    while (pic < kPictures)
        s += QStringLiteral("<img src=\"%1\">").arg(picName(pic++));
    return s + QStringLiteral("</body></html>");
}

const char kCss[] = ".t { color: #202020; margin-bottom: 6px; } h2 { color: #2E5D8A; }";

// Repeats a pattern of four lines with 0, 2, 1 and 2 leading tabs. One line in four is therefore
// top level, which gives the 2,500 top items that benchTree expects from 10,000 nodes.
QString tocLines(int nodes)
{
    QString s;
    for (int i = 0; i < nodes; ++i)
        s += QString(i % 4 == 0 ? 0 : 1 + i % 2, u'\t') + QStringLiteral("Тема %1;topics\\t%1.htm\n").arg(i);
    return s;
}

// Puts the link in the first paragraph, above 120 paragraphs of filler, so it lies near the top of
// the page while layout and paint still have real work.
QString linkPage(const QString &self, const QString &other)
{
    return QStringLiteral("<html><head><title>%1</title></head><body><p><a href=\"%2\">next page</a></p>%3</body></html>")
        .arg(self, other, QStringLiteral("<p>Текст страницы для перехода по ссылке.</p>").repeated(120));
}

double ms(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Takes its own copy, so sorting leaves the caller's samples in order. With an even count it picks
// the upper middle value: 100 samples give index 50, not an average of two.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Ends the process instead of returning, and callers rely on that: benchClick dereferences its
// link position straight after the check.
void fail(const char *what)
{
    std::fprintf(stderr, "output check failed: %s\n", what);
    std::exit(1);
}

// 1 ------------------------------------------------------------------------------
void benchPage(int rounds)
{
    const QString html = bigPage();
    std::vector<double> ours, qt;
    // Two extra rounds come first and their times are dropped below. Both widgets are new in each
    // round and shown before the clock starts, so creating the window is not measured.
    for (int r = 0; r < rounds + 2; ++r) {
        TSkHtml view;
        view.resize(900, 700);
        view.show();
        const double a = ms([&] {
            view.LoadPage(QStringLiteral("big.htm"));
            // repaint() paints before it returns, whereas update() would only queue the paint and
            // leave it outside the measured time.
            view.viewport()->repaint();
        });
        QTextBrowser plain;
        plain.resize(900, 700);
        plain.show();
        // Pictures are decoded and registered before the timer starts, so the Qt side pays for
        // parsing, layout and painting but not for loading.
        for (int i = 0; i < kPictures; ++i)
            plain.document()->addResource(QTextDocument::ImageResource, QUrl(QString(picName(i)).replace(u'\\', u'/')),
                                          QImage::fromData(pngOf(i)));
        plain.document()->addResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("big.css")), QString::fromLatin1(kCss));
        QString plainHtml = html;
        plainHtml.replace(u'\\', u'/');
        const double b = ms([&] {
            plain.setHtml(plainHtml);
            plain.viewport()->repaint();
        });
        // Equal plain text shows that both sides laid out the same content, so neither time comes
        // from a page that loaded partly or not at all.
        if (view.document()->toPlainText() != plain.document()->toPlainText())
            fail("page texts differ");
        // %5C is the encoded backslash of the picture's name. A missing resource yields a null
        // image of width 0, so the last picture having width 48 shows it was really loaded.
        if (view.document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("pics%5Cp49.png"))).value<QImage>().width() != 48)
            fail("our view has no picture 49");
        if (r >= 2) {
            ours.push_back(a);
            qt.push_back(b);
        }
    }
    std::printf("page 200 KB, %d pictures, style sheet: TSkHtml %.1f ms, QTextBrowser (resources cached) %.1f ms, "
                "ratio %.2f (target <= 1.2)\n",
                kPictures, median(ours), median(qt), median(ours) / median(qt));
}

// 2 ------------------------------------------------------------------------------
void buildDirect(QTreeWidget &tree, const TreeFile &file)
{
    // Items are stored by node index so that a child can find its parent. This needs each parent
    // to come before its children in file.nodes; otherwise the slot still holds null.
    QList<QTreeWidgetItem *> items(file.nodes.size(), nullptr);
    QList<QTreeWidgetItem *> top;
    for (qsizetype i = 0; i < file.nodes.size(); ++i) {
        const TreeFileNode &n = file.nodes.at(i);
        QTreeWidgetItem *item = n.parent < 0 ? new QTreeWidgetItem() : new QTreeWidgetItem(items.at(n.parent));
        item->setText(0, n.caption);
        item->setData(0, Qt::UserRole, n.link);
        items[i] = item;
        if (n.parent < 0)
            top.append(item);
    }
    // Top-level items go in as one batch, with their subtrees already attached, and the tree takes
    // ownership of them all.
    tree.addTopLevelItems(top);
}

// Uses a new tree per call, so no load has to clear the nodes of an earlier one. The node count is
// checked after the clock stops.
double loadTree(const QString &file, int expected)
{
    TSkTree tree;
    tree.resize(300, 600);
    tree.show();
    const double t = ms([&] {
        tree.LoadTree(file);
        tree.viewport()->repaint();
    });
    if (tree.Nodes().size() != expected)
        fail("tree node count");
    return t;
}

void benchTree(int rounds)
{
    const QString file = QStringLiteral("toc10000.txt");
    std::vector<double> ours, qt;
    for (int r = 0; r < rounds + 2; ++r) {
        const double a = loadTree(file, 10000);
        QTreeWidget direct;
        direct.setHeaderHidden(true);
        direct.resize(300, 600);
        direct.show();
        // Parsing stays outside the timer: the direct side measures item building and painting,
        // while LoadTree also reads and parses its file.
        const TreeFile parsed = readTreeFile(splitStringList(tocLines(10000)), TreeLineFormat::Tree);
        const double b = ms([&] {
            buildDirect(direct, parsed);
            direct.viewport()->repaint();
        });
        if (direct.topLevelItemCount() != 2500)
            fail("direct tree top level");
        if (r >= 2) {
            ours.push_back(a);
            qt.push_back(b);
        }
    }
    std::printf("tree 10,000 nodes: TSkTree::LoadTree %.1f ms, QTreeWidget from a parsed list %.1f ms, ratio %.2f (target <= 2)\n",
                median(ours), median(qt), median(ours) / median(qt));
    // These sizes must also be in main's list, which writes the matching toc entries. The five
    // runs have no warm-up, and the median is the third smallest. 20 ms for 10,000 nodes would
    // print as 2.00 us per node.
    for (int n : {1000, 5000, 10000, 20000, 50000}) {
        std::vector<double> v;
        for (int r = 0; r < 5; ++r)
            v.push_back(loadTree(QStringLiteral("toc%1.txt").arg(n), n));
        std::printf("  %6d nodes: %7.1f ms, %.2f us per node\n", n, median(v), median(v) * 1000 / n);
    }
}

// 3 ------------------------------------------------------------------------------
void benchClick()
{
    TSkHtml view;
    view.resize(900, 700);
    view.show();
    view.LoadPage(QStringLiteral("a.htm"));
    std::vector<double> v;
    // 102 clicks less two for warm-up leave 100 samples. The pages link to each other, so the
    // current name tells which link to look for next.
    for (int i = 0; i < 102; ++i) {
        const QString next = view.CurrentFile().endsWith(QLatin1String("a.htm")) ? QStringLiteral("b.htm") : QStringLiteral("a.htm");
        const auto at = view.linkPosition(next);
        if (!at)
            fail("no link");
        const QString before = view.CurrentFile();
        const double t = ms([&] {
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, *at);
            // The new page may be loaded after the click handler returns, so events are pumped
            // until the file name changes. The loop has no other way out.
            while (view.CurrentFile() == before)
                QCoreApplication::processEvents();
            view.viewport()->repaint();
        });
        if (i >= 2)
            v.push_back(t);
    }
    std::printf("link click to the next page shown: median %.2f ms over %zu clicks\n", median(v), v.size());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so such an argument runs the minimum of 3
    // rounds.
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    Platform::install(new RecordingPlatform());
    QTemporaryDir dir;
    setAppDir(dir.path());
    {
        // The inner scope destroys the writer before the archive is opened for reading.
        PackWriter w;
        if (!w.open(dir.filePath(QStringLiteral("interface.dat"))))
            fail("archive");
        w.addEntry(QStringLiteral("big.htm"), bigPage().toUtf8());
        w.addEntry(QStringLiteral("big.css"), kCss);
        for (int i = 0; i < kPictures; ++i)
            w.addEntry(picName(i), pngOf(i));
        for (int n : {1000, 5000, 10000, 20000, 50000})
            w.addEntry(QStringLiteral("toc%1.txt").arg(n), tocLines(n).toUtf8(), true);
        w.addEntry(QStringLiteral("a.htm"), linkPage(QStringLiteral("A"), QStringLiteral("b.htm")).toUtf8());
        w.addEntry(QStringLiteral("b.htm"), linkPage(QStringLiteral("B"), QStringLiteral("a.htm")).toUtf8());
        if (!w.finish())
            fail("archive finish");
    }
    if (!OpenArchive(dir.filePath(QStringLiteral("interface.dat"))))
        fail("archive open");
    benchPage(rounds);
    benchTree(rounds);
    benchClick();
    return 0;
}
