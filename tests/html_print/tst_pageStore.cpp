// The page store, the caption templates, and the print-status and go-to-page
// dialogs, on plain documents.

#include "printFixture.h"

#include "controls/skButton.h"
#include "controls/skLabel.h"
#include "controls/skSpinEdit.h"
#include "html/formatTemplate.h"
#include "html/goPage.h"
#include "html/pageStore.h"
#include "html/previewForm.h"
#include "archive/uUtils.h"
#include "platform/desktop/desktopPlatform.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QtTest>

using namespace vedaris;
using namespace vedaris::test;

namespace {

// Draws one stored page, counted from 0, on a white image of the given width. The height follows
// the paper's proportions, so positions in the image are fractions of the page whatever the
// printer's resolution. The paper width is a divisor and must not be zero.
QImage pageImage(const TPageStore &store, int index, int width = 420)
{
    const QSize paper = store.PaperSize();
    QImage image(width, width * paper.height() / paper.width(), QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, and inked() could take dark ones for text.
    image.fill(Qt::white);
    QPainter p(&image);
    store.PaintPage(p, index, QRectF(image.rect()));
    return image;
}

// A document that belongs to the caller and needs no HTML view. The paragraph count controls the
// length: the tests use 300 or 400 to get several pages.
std::unique_ptr<QTextDocument> document(int paragraphCount)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setHtml(paragraphs(paragraphCount));
    return doc;
}

} // namespace

// Covers the way from a document to paper: Render lays it out into stored page pictures, PaintPage
// draws them and Print sends a range to the printer. Progress callbacks get a page number and a
// flag that stops the job; the status dialog is tested as a front end to the same two jobs. The
// platform must be installed before a TPageStore is made, because the store's printer takes its
// PDF file from it, so the fixture comes first in these tests. Output is judged by counting PDF
// pages and looking for dark pixels.
class TestPageStore : public QObject {
    Q_OBJECT

private slots:
    void formatTemplate_data();
    void formatTemplate();
    void layoutMakesOnePicturePerPage();
    void printScaleFitsMoreOnAPage();
    void headerAndPageNumbers();
    void stoppedLayoutKeepsThePreviousPages_data();
    void stoppedLayoutKeepsThePreviousPages();
    void printRanges_data();
    void printRanges();
    void printFailuresAndStops();
    void printOutlivesTheDocument();
    void statusDialog_data();
    void statusDialog();
    void goPageDialog();
    void pdfPrinters_data();
    void pdfPrinters();
    void desktopPdfPrinterFromSettings();
};

void TestPageStore::formatTemplate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two integers") << "Страница %d из %d" << QVariantList{3, 12} << "Страница 3 из 12";
    // The width pads on the left: 80 becomes " 80", which gives two spaces after the colon.
    QTest::newRow("float, width") << "Масштаб: %3.0f" << QVariantList{80.0} << "Масштаб:  80";
    QTest::newRow("float rounds") << "%.1f" << QVariantList{125.04} << "125.0";
    QTest::newRow("percent sign") << "%d%%" << QVariantList{5} << "5%";
    QTest::newRow("no places") << "Страница" << QVariantList{1, 2} << "Страница";
    // A place with no value left stays in the text as written.
    QTest::newRow("too many places") << "%d из %d, %d" << QVariantList{1, 2} << "1 из 2, %d";
    // %d truncates a float: 99.9 gives 99, not 100.
    QTest::newRow("float given to %d") << "%d" << QVariantList{99.9} << "99";
    // The number before the colon picks a value, counted from 0: %1 takes 8 and %0 takes 7. The
    // minus sign puts the padding on the right.
    QTest::newRow("index and left align") << "[%1:-4d][%0:d]" << QVariantList{7, 8} << "[8   ][7]";
    QTest::newRow("not a place") << "50% и %q" << QVariantList{1} << "50% и %q";
    QTest::newRow("trailing percent") << "a %" << QVariantList{1} << "a %";
    // The width is capped at 64 characters, here 63 spaces and the digit, so a bad template cannot
    // ask for a huge string.
    QTest::newRow("huge width is bounded") << "%999999999d" << QVariantList{1} << QString(63, ' ') + "1";
    QTest::newRow("string") << "%s/%.2s" << QVariantList{"abc", "xyz"} << "abc/xy";
}

void TestPageStore::formatTemplate()
{
    QFETCH(QString, text);
    QFETCH(QVariantList, values);
    QFETCH(QString, expected);
    // The qualified name is needed: inside the class, the test slot formatTemplate hides the
    // function.
    QCOMPARE(vedaris::formatTemplate(text, values), expected);
}

void TestPageStore::layoutMakesOnePicturePerPage()
{
    PrintFixture f;
    TPageStore store;
    QCOMPARE(store.printer().outputFormat(), QPrinter::PdfFormat);
    const auto doc = document(400);
    QList<int> reports;
    QCOMPARE(store.Render(*doc, 1.0, {}, [&](int page, bool &) { reports << page; }), TPageStore::Result::Done);
    const int n = store.PageCount();
    // At least five pages keep the indexes 0, n / 2 and n - 1 below on three different pages.
    QVERIFY2(n >= 5, qPrintable(QString::number(n)));
    // There is one report more than there are pages, because page 0 is reported for the layout
    // phase before page 1. Five pages would give six reports.
    QCOMPARE(reports.size(), n + 1);
    QCOMPARE(reports.first(), 0);
    QCOMPARE(reports.last(), n);
    QVERIFY(!store.Stale());

    const QRect paper = store.printer().paperRect(QPrinter::DevicePixel).toRect();
    const QRect body = store.printer().pageRect(QPrinter::DevicePixel).toRect();
    QCOMPARE(store.PaperSize(), paper.size());
    // The offset runs from the paper's corner to the printable area, in device pixels.
    QCOMPARE(store.Offset(), body.topLeft() - paper.topLeft());
    QCOMPARE(store.DpiX(), store.printer().resolution());

    // Every page has text inside the printable area and nothing in the margin.
    for (int i : {0, n / 2, n - 1}) {
        const QImage image = pageImage(store, i);
        // Converts device pixels to image pixels. On paper 4200 pixels wide, a 420 pixel image
        // gives k = 0.1, so an offset of 200 lands at 20.
        const double k = double(image.width()) / paper.width();
        const QRect printable(QPoint(int(store.Offset().x() * k), int(store.Offset().y() * k)),
                              QSize(int(body.width() * k), int(body.height() * k)));
        QVERIFY2(inked(image, printable), qPrintable(QString::number(i)));
        // The height of top() - 1 leaves out the row just above the printable area, where rounding
        // could put a trace of text.
        QVERIFY(!inked(image, QRect(0, 0, image.width(), printable.top() - 1)));
    }

    // An empty document is one empty page; a changed orientation makes the store stale.
    TPageStore empty;
    QTextDocument nothing;
    QCOMPARE(empty.Render(nothing, 1.0, {}, {}), TPageStore::Result::Done);
    QCOMPARE(empty.PageCount(), 1);
    // The 600 rows may exceed the image height; inked() clips the area to the image.
    QVERIFY(!inked(pageImage(empty, 0), QRect(0, 0, 420, 600)));
    empty.SetOrientation(QPageLayout::Landscape);
    QVERIFY(empty.Stale());
}

void TestPageStore::printScaleFitsMoreOnAPage()
{
    PrintFixture f;
    const auto doc = document(400);
    TPageStore normal, half, bad;
    normal.Render(*doc, 1.0, {}, {});
    // A scale of 2.0 gives fewer pages, but not fewer than about half. If the normal layout had 9
    // pages, this one could have 4 to 8.
    half.Render(*doc, 2.0, {}, {});
    // NaN must not reach the layout arithmetic; the page count has to match that of scale 1.0.
    bad.Render(*doc, std::nan(""), {}, {});
    QVERIFY(half.PageCount() < normal.PageCount());
    QVERIFY(half.PageCount() * 2 >= normal.PageCount() - 1);
    QCOMPARE(bad.PageCount(), normal.PageCount());
}

void TestPageStore::headerAndPageNumbers()
{
    PrintFixture f;
    // Short paragraphs leave the right of the page to the numbers.
    QTextDocument doc;
    doc.setHtml(QString("<p>x</p>").repeated(200));
    TPageStore plain, numbered;
    plain.Render(doc, 1.0, {}, {});
    QList<int> numbers;
    int width = 0;
    // The header callback runs once for each page, with the page number counted from 1, the
    // printable width and the scale. It records its arguments and passes them on to
    // DrawPageNumber.
    numbered.Render(doc, 1.0, [&](QPainter &p, int number, int w, double scale) {
        numbers << number;
        width = w;
        DrawPageNumber(p, number, w, scale);
    }, {});
    QCOMPARE(numbers.size(), numbered.PageCount());
    QCOMPARE(numbers.last(), numbered.PageCount());
    // The printable width in page pixels at 96 per inch (A4 less the margins: about 740).
    QVERIFY2(width > 600 && width < 900, qPrintable(QString::number(width)));
    // The number sits at the top right, above the text.
    const QImage withNumber = pageImage(numbered, 1);
    const QImage without = pageImage(plain, 1);
    // The right quarter of the top twelfth: in an image 420 wide and 594 high that is x from 315
    // and the first 49 rows. The plain page must be blank there, or the check would prove nothing
    // about the number.
    const QRect topRight(withNumber.width() * 3 / 4, 0, withNumber.width() / 4, withNumber.height() / 12);
    QVERIFY(inked(withNumber, topRight));
    QVERIFY(!inked(without, topRight));
}

void TestPageStore::stoppedLayoutKeepsThePreviousPages_data()
{
    QTest::addColumn<int>("stopAt");
    // Report 0 comes before any page is made, so this row stops the job during formatting.
    QTest::newRow("layout phase") << 0;
    QTest::newRow("first page") << 1;
    QTest::newRow("third page") << 3;
}

void TestPageStore::stoppedLayoutKeepsThePreviousPages()
{
    QFETCH(int, stopAt);
    PrintFixture f;
    const auto doc = document(300);
    TPageStore store;
    store.Render(*doc, 1.0, {}, {});
    const int pages = store.PageCount();
    const QSize paper = store.PaperSize();
    // The new orientation would swap the paper's sides, so PaperSize() reveals whether a stopped
    // run has replaced anything.
    store.SetOrientation(QPageLayout::Landscape);
    // The flag is assigned at each report and is true only at stopAt.
    const auto stop = [stopAt](int page, bool &s) { s = page == stopAt; };
    QCOMPARE(store.Render(*doc, 1.0, {}, stop), TPageStore::Result::Stopped);
    QCOMPARE(store.PageCount(), pages);
    QCOMPARE(store.PaperSize(), paper);
    // The kept pages still belong to the old orientation, so the store stays stale until a layout
    // runs to its end.
    QVERIFY(store.Stale());
    QCOMPARE(store.Render(*doc, 1.0, {}, {}), TPageStore::Result::Done);
    QCOMPARE(store.PaperSize(), paper.transposed());
}

void TestPageStore::printRanges_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("expected"); // -1: all pages
    // An end past the last page is cut to the last page, so 9999 serves as "to the end".
    QTest::newRow("all (9999)") << 1 << 9999 << -1;
    QTest::newRow("two in the middle") << 2 << 3 << 2;
    QTest::newRow("one") << 4 << 4 << 1;
    // A start below 1 is raised to 1, so -5 to 1 prints just page 1.
    QTest::newRow("from below 1") << -5 << 1 << 1;
}

void TestPageStore::printRanges()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, expected);
    PrintFixture f;
    const auto doc = document(300);
    TPageStore store;
    store.Render(*doc, 1.0, {}, {});
    const QString pdf = f.dir.filePath("out.pdf");
    store.printer().setOutputFileName(pdf);
    QList<int> reports;
    QCOMPARE(store.Print(from, to, [&](int page, bool &) { reports << page; }), TPageStore::Result::Done);
    const int pages = expected < 0 ? store.PageCount() : expected;
    QCOMPARE(pdfPageCount(pdf), pages);
    // Print reports once for each page printed. Unlike Render, it has no report 0 for a layout
    // phase.
    QCOMPARE(reports.size(), pages);
}

void TestPageStore::printFailuresAndStops()
{
    PrintFixture f;
    const auto doc = document(300);
    TPageStore store;
    store.Render(*doc, 1.0, {}, {});

    // A range past the last page prints nothing and writes no file.
    const QString none = f.dir.filePath("none.pdf");
    store.printer().setOutputFileName(none);
    // An empty range counts as Done, not as Failed.
    QCOMPARE(store.Print(store.PageCount() + 1, 9999, {}), TPageStore::Result::Done);
    QVERIFY(!QFile::exists(none));

    // A file that cannot be written fails, naming it.
    const QString unwritable = f.dir.filePath("no/such/dir/out.pdf");
    store.printer().setOutputFileName(unwritable);
    QCOMPARE(store.Print(1, 9999, {}), TPageStore::Result::Failed);
    QCOMPARE(store.errorText(), unwritable);

    // Stopping mid-job leaves no half-written file.
    const QString stopped = f.dir.filePath("stopped.pdf");
    store.printer().setOutputFileName(stopped);
    // The stop comes at the third report, when the job is already under way, and must return
    // Stopped, which callers can tell from a failure.
    QCOMPARE(store.Print(1, 9999, [](int page, bool &s) { s = page == 3; }), TPageStore::Result::Stopped);
    QVERIFY(!QFile::exists(stopped));
}

void TestPageStore::printOutlivesTheDocument()
{
    // The view and its document may go while the pages are kept: the stored
    // pictures print then.
    PrintFixture f;
    TPageStore store;
    {
        const auto doc = document(300);
        // DrawPageNumber is only used during this call; its output becomes part of the stored
        // pictures. The document is destroyed at the closing brace, before anything is printed.
        store.Render(*doc, 1.0, DrawPageNumber, {});
    }
    const QString pdf = f.dir.filePath("after.pdf");
    store.printer().setOutputFileName(pdf);
    QCOMPARE(store.Print(1, 9999, {}), TPageStore::Result::Done);
    QCOMPARE(pdfPageCount(pdf), store.PageCount());
    QVERIFY(inked(pageImage(store, store.PageCount() - 1), QRect(0, 0, 420, 600)));
}

void TestPageStore::statusDialog_data()
{
    QTest::addColumn<bool>("printing");
    QTest::addColumn<int>("cancelAt"); // -1: never
    QTest::newRow("layout runs through") << false << -1;
    // Only a layout can be cancelled at 0, since printing starts its reports at page 1.
    QTest::newRow("layout cancelled while formatting") << false << 0;
    QTest::newRow("layout cancelled at page 2") << false << 2;
    QTest::newRow("printing runs through") << true << -1;
    QTest::newRow("printing cancelled at page 2") << true << 2;
}

void TestPageStore::statusDialog()
{
    QFETCH(bool, printing);
    QFETCH(int, cancelAt);
    PrintFixture f;
    f.setParagraphs(300);
    TPageStore store;
    // Printing needs stored pages, so they are laid out here without the dialog. In the layout
    // rows the store starts without a Render.
    if (printing)
        store.Render(*f.view->document(), 1.0, {}, {});
    const int before = store.PageCount();

    TPrnStatusForm status(nullptr);
    QCOMPARE(status.StatusLabel->text(), QStringLiteral("XXXXXXXX"));
    QCOMPARE(status.clientSize(), QSize(245, 94));
    QStringList labels;
    bool shownWhileRunning = true;
    // The slot runs directly inside the signal, so the click on Cancel lands in the middle of the
    // job. The label is read first, so the report that triggers the cancel is counted too.
    connect(&status, &TPrnStatusForm::pageReported, &status, [&](int page) {
        labels << status.StatusLabel->text();
        shownWhileRunning = shownWhileRunning && status.isVisible();
        if (page == cancelAt)
            QTest::mouseClick(status.CancelButton, Qt::LeftButton);
    });
    // Both calls return true when the user cancelled, the opposite of a success flag.
    const bool cancelled = printing ? status.PrintPages(f.view.get(), store, 1, 9999)
                                    : status.RenderPages(f.view.get(), store);
    QCOMPARE(cancelled, cancelAt >= 0);
    QVERIFY(shownWhileRunning);
    QVERIFY(!status.isVisible());
    QVERIFY(!labels.isEmpty());
    if (!printing)
        QCOMPARE(labels.first(), QStringLiteral("Форматирование"));
    if (cancelAt < 0) {
        QCOMPARE(labels.last(), QStringLiteral("Номер страницы ") + QString::number(store.PageCount()));
        if (printing)
            QCOMPARE(pdfPageCount(f.platform->pdfPrinter), store.PageCount());
    } else {
        // Nothing more is reported once the user has cancelled.
        QCOMPARE(labels.size(), cancelAt + (printing ? 0 : 1));
        // A cancelled layout must not replace the pages the store had before.
        QCOMPARE(store.PageCount(), before);
        QVERIFY(!QFile::exists(f.platform->pdfPrinter));
    }
}

void TestPageStore::goPageDialog()
{
    PrintFixture f;
    {
        TGoPageForm dialog;
        QCOMPARE(dialog.clientSize(), QSize(231, 138));
        // The maximum has to be set before the values: 9 is then cut to 5, and 0 is raised to the
        // minimum of 1.
        dialog.PageNum->SetMaximum(5);
        dialog.PageNum->SetValue(9);
        QCOMPARE(dialog.PageNum->Value(), 5.0);
        dialog.PageNum->SetValue(0);
        QCOMPARE(dialog.PageNum->Value(), 1.0);
        dialog.PageNum->SetValue(3);
        // exec() blocks, so the click is queued beforehand and the zero timer fires once the
        // dialog's own event loop runs.
        QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.OKBtn, Qt::LeftButton); });
        QCOMPARE(dialog.exec(), int(TGoPageForm::Ok));
        QCOMPARE(dialog.PageNum->Value(), 3.0);
    }
    {
        // Releasing Esc anywhere in the dialog cancels it.
        TGoPageForm dialog;
        QTimer::singleShot(0, &dialog, [&] {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            // The key goes to the number field, not the dialog, to show that a child control does
            // not keep Esc to itself.
            QApplication::sendEvent(dialog.PageNum, &release);
        });
        QCOMPARE(dialog.exec(), int(TGoPageForm::Cancel));
    }
    {
        TGoPageForm dialog;
        // Closing the window gives the same result as Cancel.
        QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
        QCOMPARE(dialog.exec(), int(TGoPageForm::Cancel));
    }
}

void TestPageStore::pdfPrinters_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("file"); // empty: the printer's own file is kept
    QTest::addColumn<int>("from");     // 0: all pages
    QTest::addColumn<int>("to");
    QTest::newRow("all pages") << "/tmp/a.pdf" << true << "/tmp/a.pdf" << 0 << 0;
    // The extension matches in any case and the file name keeps its spelling; the part after the
    // colon becomes the page range.
    QTest::newRow("a range, any case") << "/tmp/b.PDF:2-3" << true << "/tmp/b.PDF" << 2 << 3;
    QTest::newRow("cancel") << "" << false << "" << 0 << 0;
    // Text that names no PDF still accepts the dialog but leaves the printer's file unchanged.
    QTest::newRow("not a PDF: accepted as it is") << "yes" << true << "" << 0 << 0;
    QTest::newRow("a range without its end is a file name") << "/tmp/c.pdf:2-" << true << "" << 0 << 0;
}

void TestPageStore::pdfPrinters()
{
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    QFETCH(QString, file);
    QFETCH(int, from);
    QFETCH(int, to);
    PrintFixture f;
    TPageStore store;
    // Kept before the dialog runs, because an accepted answer can change the printer's file name.
    const QString own = store.printer().outputFileName();
    QCOMPARE(own, f.platform->pdfPrinter);
    // The recording platform takes its answer from this queue, so it must be filled before
    // printDialog is called.
    f.platform->fileAnswers.enqueue(answer);
    QCOMPARE(f.platform->printDialog(&store.printer(), nullptr), accepted);
    QCOMPARE(store.printer().outputFileName(), file.isEmpty() ? own : file);
    // A from of 0 in the row stands for no range, so the printer must stay on all pages.
    QCOMPARE(store.printer().printRange(), from ? QPrinter::PageRange : QPrinter::AllPages);
    if (from) {
        QCOMPARE(store.printer().fromPage(), from);
        QCOMPARE(store.printer().toPage(), to);
    }
}

void TestPageStore::desktopPdfPrinterFromSettings()
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("a printer is configured here; the PDF file stands in only without one");
    QTemporaryDir dir;
    auto *desktop = new DesktopPlatform(dir.filePath("settings.ini"));
    Platform::install(desktop);
    QVERIFY(!desktop->hasDefaultPrinter());
    QVERIFY(PrinterMissing(QString()));
    const QString pdf = dir.filePath("printer.pdf");
    // The same platform object must notice the new setting: the answers below change without
    // installing it again.
    desktop->setSettingsValue(QString::fromLatin1(kPdfPrinterKey), pdf);
    QVERIFY(desktop->hasDefaultPrinter());
    QVERIFY(!PrinterMissing(QStringLiteral("Принтер не найден.")));
    // Made after the setting is stored, so that its printer picks up the PDF file.
    TPageStore store;
    QCOMPARE(store.printer().outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(store.printer().outputFileName(), pdf);
    QTextDocument doc;
    doc.setPlainText("x");
    store.Render(doc, 1.0, {}, {});
    QCOMPARE(store.Print(1, 9999, {}), TPageStore::Result::Done);
    QCOMPARE(pdfPageCount(pdf), 1);
    // The desktop platform's settings file is in dir, which is deleted on return, so another
    // platform replaces it first.
    Platform::install(new RecordingPlatform);
}

QTEST_MAIN(TestPageStore)
#include "tst_pageStore.moc"
