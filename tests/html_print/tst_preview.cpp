// The print preview on the demo course's struct_print.txt, and the enlarged
// picture window.

#include "printFixture.h"

#include "controls/skButton.h"
#include "controls/skComboBox.h"
#include "controls/skHtml.h"
#include "controls/skLabel.h"
#include "controls/skPanel.h"
#include "controls/skScrollBox.h"
#include "controls/skSpeedButton.h"
#include "controls/skSpinEdit.h"
#include "controls/skinFrame.h"
#include "engine/lookups.h"
#include "engine/skUseStract.h"
#include "html/goPage.h"
#include "html/previewForm.h"
#include "html/viewPic.h"

#include <QBuffer>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

using namespace vedaris;
using namespace vedaris::test;

namespace {

// Runs \a body inside the preview's modal loop, then closes it as its close
// button would. Returns whether the preview was shown.
bool withPreview(PrintFixture &f, const std::function<void(TfrmPreviewForm &)> &body,
                 QString *tempScript = nullptr)
{
    // Both locals are filled from the signal handler while PreviewHtml is still running. They keep
    // their initial values when no preview opens, and callers then see false and an empty script
    // name.
    bool shown = false;
    QString temp;
    // The connection has no receiver object that would end it, and the lambda refers to locals of
    // this function. It therefore has to be disconnected by hand before the function returns.
    auto conn = QObject::connect(&htmlWindowEvents(), &HtmlWindowEvents::windowOpened, [&](TSkForm *w) {
        auto *preview = qobject_cast<TfrmPreviewForm *>(w);
        // The signal carries any TSkForm, so the cast filters out windows that are not the
        // preview.
        if (!preview)
            return;
        shown = true;
        // The name is copied now, while the preview is known to exist. Callers use it after the
        // window has closed, to check that the file is gone.
        temp = preview->engine()->TempScript;
        QPointer<TfrmPreviewForm> guard(preview);
        // A zero timer postpones the body until an event loop runs, so the handler returns first
        // and the preview finishes opening. With the preview as context, the timer is dropped if
        // the window is destroyed earlier.
        QTimer::singleShot(0, preview, [guard, &body] {
            if (!guard)
                return;
            body(*guard);
            // The body may have closed the window itself, hence the second look at the guard. A
            // failing QCOMPARE in the body returns from the body only, so this close still runs
            // and the modal loop ends.
            if (guard)
                guard->engine()->RunAction(QStringLiteral("form_close*0"));
        });
    });
    PreviewHtml(nullptr, f.view.get());
    QObject::disconnect(conn);
    if (tempScript)
        *tempScript = temp;
    // When this is false the body never ran and none of its checks were made, which is why callers
    // must verify the result.
    return shown;
}

// The tests dereference the result directly, so the command has to belong to a button of the
// script in use.
TSkSpeedButton *buttonOf(TfrmPreviewForm &p, const char *command)
{
    return FindSpButtonByCommand(*p.engine(), QLatin1String(command), QString());
}

// A label that is not found gives an empty string, so a test fails on a readable comparison
// instead of on a null pointer.
QString caption(TfrmPreviewForm &p, const char *label)
{
    TSkLabel *l = withoutReports(*p.engine(), [&] { return GetLabel(*p.engine(), QLatin1String(label)); });
    return l ? l->Caption() : QString();
}

// The format argument alone decides the encoding. The picture tests store JPEG and BMP bytes under
// a .png name, so those rows also show that a picture is recognised by its content.
QByteArray imageBytes(const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A BMP header that claims 20,000 x 20,000 pixels and carries none.
QByteArray hugeBmpHeader()
{
    // 54 bytes are exactly the 14-byte file header and the 40-byte info header of a BMP, so the
    // data ends where the pixels should begin.
    QByteArray b(54, '\0');
    // Writes the low byte first, as BMP fields require: 20000 is 0x4E20 and becomes 20 4E 00 00.
    // The mask and the cast keep one byte per step.
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    // With the 32 bits per pixel set below, the claimed size would need 20,000 x 20,000 x 4 bytes,
    // or 1.6 billion, if a decoder allocated it from the header.
    put32(18, 20000);
    put32(22, 20000);
    b[26] = 1;
    b[28] = 32;
    return b;
}

} // namespace

// Qt Test runs the private slots in the order declared here and pairs each _data slot with the
// test of the same name. The tests build their own PrintFixture, so no page, answer or message
// carries over between them.
class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void navigationAndLayout();
    void onePageDocument();
    void zoomAndPrintZoomClicks();
    void pageNumbersAndOrientation();
    void cancelledOrientationKeepsThePages();
    void printingFromThePreview_data();
    void printingFromThePreview();
    void noPrinterNoPreview();
    void cancelledLayoutShowsNoPreview();
    void scriptsWithoutControls_data();
    void scriptsWithoutControls();
    void htmlPrintThroughThePageStore();
    void pictureWindow_data();
    void pictureWindow();
    void pictureWindowKeys();
};

// The steps build on each other: the page index, zoom mode and button states left by one command
// are the starting point of the next, so reordering them changes the expected values.
void TestPreview::navigationAndLayout()
{
    PrintFixture f;
    f.setParagraphs(300);
    QString temp;
    const bool shown = withPreview(f, [&](TfrmPreviewForm &p) {
        QCOMPARE(p.windowTitle(), QStringLiteral("Предварительный просмотр"));
        const int n = p.PageCount();
        // More than three pages are needed so that page 3, reached later through the dialog, is
        // neither the first nor the last page.
        QVERIFY(n > 3);
        QCOMPARE(caption(p, "label_number"), QStringLiteral("Страница 1 из %1").arg(n));
        QVERIFY(!buttonOf(p, "prev_page")->isEnabled());
        QVERIFY(!buttonOf(p, "first_page")->isEnabled());
        QVERIFY(buttonOf(p, "next_page")->isEnabled());
        QVERIFY(buttonOf(p, "goto_page")->isEnabled());
        QVERIFY(p.Moving);

        // The whole page fits the scroll box, centred, with the list at its first item.
        TSkComboBox *zoom = FindComboByCommand(*p.engine(), QStringLiteral("zoom"));
        // The tests address the list by position: 0 is the whole page, 1 the page width and 6 is
        // 100%. An entry inserted before these would shift the expected indexes.
        QCOMPARE(zoom->count(), 12);
        QCOMPARE(zoom->itemText(1), QStringLiteral("По ширине страницы"));
        QCOMPARE(zoom->ItemIndex(), 0);
        QVERIFY(buttonOf(p, "fit_page")->Down());
        QVERIFY(buttonOf(p, "one_page")->Down());
        QVERIFY(buttonOf(p, "zoom_page")->Down());
        const QSize viewport = p.ScrollBox->viewport()->size();
        // The two checks bound the fit from both sides. The page leaves at least 20 pixels of
        // height free, yet one of its sides comes within 22 pixels of the viewport. In a viewport
        // 600 high, a page limited by its height must be 578 to 580 high.
        QVERIFY(p.PagePanel1->height() <= viewport.height() - 20);
        QVERIFY(p.PagePanel1->height() >= viewport.height() - 22 || p.PagePanel1->width() >= viewport.width() - 22);
        QVERIFY(caption(p, "label_zoom").endsWith('%'));

        // Page commands, as buttons and hot keys send them.
        p.engine()->RunAction("next_page");
        // PageIndex counts from zero while the label counts from one, so index 1 reads as page 2.
        QCOMPARE(p.PageIndex, 1);
        QCOMPARE(caption(p, "label_number"), QStringLiteral("Страница 2 из %1").arg(n));
        QTest::mouseClick(buttonOf(p, "last_page"), Qt::LeftButton);
        QCOMPARE(p.PageIndex, n - 1);
        p.engine()->RunAction("next_page");
        // A command run through the engine does not pass the disabled button, so the command
        // itself has to stop at the last index, n - 1.
        QCOMPARE(p.PageIndex, n - 1);
        QVERIFY(!buttonOf(p, "next_page")->isEnabled());
        QVERIFY(buttonOf(p, "prev_page")->isEnabled());
        p.engine()->RunAction("first_page");
        QCOMPARE(p.PageIndex, 0);

        // The go-to-page dialog: OK goes there, Cancel keeps the page.
        OnShow answer("vedaris::TGoPageForm", [n](QWidget *w) {
            // The static cast relies on the class name given to the helper. The helper has to
            // exist before goto_page runs, because the dialog is answered while that command is
            // still in progress.
            auto *d = static_cast<TGoPageForm *>(w);
            QCOMPARE(d->PageNum->Maximum(), double(n));
            // The dialog starts at the current page, counted from one. Entering 3 must therefore
            // lead to PageIndex 2.
            QCOMPARE(d->PageNum->Value(), 1.0);
            d->PageNum->SetValue(3);
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        });
        p.engine()->RunAction("goto_page");
        QCOMPARE(p.PageIndex, 2);
        QCOMPARE(answer.seen, 1);

        // Page width: one page, the scroll box width less 20.
        p.engine()->RunAction("fit_width_page");
        QVERIFY(buttonOf(p, "fit_width_page")->Down());
        QVERIFY(!buttonOf(p, "fit_page")->Down());
        QCOMPARE(zoom->ItemIndex(), 1);
        // One pixel either way absorbs rounding of the scaled page: a viewport 800 wide accepts a
        // panel of 779 to 781.
        QVERIFY(qAbs(p.PagePanel1->width() - (p.ScrollBox->viewport()->width() - 20)) <= 1);

        // Two pages side by side, the second one the next page.
        p.engine()->RunAction("two_page");
        QVERIFY(buttonOf(p, "two_page")->Down());
        QVERIFY(!buttonOf(p, "one_page")->Down());
        QCOMPARE(zoom->ItemIndex(), 2);
        QVERIFY(p.PagePanel2->isVisible());
        QCOMPARE(p.PagePanel2->size(), p.PagePanel1->size());
        // The gap between the pages is 20 pixels: a first panel at x 10 and 300 wide puts the
        // second one at 330.
        QCOMPARE(p.PagePanel2->x(), p.PagePanel1->x() + p.PagePanel1->width() + 20);
        QCOMPARE(p.describePreview()["two_pages"].toBool(), true);
        p.engine()->RunAction("one_page");
        QVERIFY(p.PagePanel2->isHidden());

        // The page as laid out is on the screen.
        const QImage shot = p.PagePanel1->grab().toImage();
        QVERIFY(inked(shot, shot.rect()));

        // A command the preview does not know shows its whole string.
        f.platform->clear();
        p.engine()->RunAction("nosuch*a*b");
        QCOMPARE(f.platform->messages(), QStringList{"nosuch*a*b"});
    }, &temp);
    QVERIFY(shown);
    // An empty name would make the next check pass without proving anything, since no file exists
    // under it.
    QVERIFY(!temp.isEmpty());
    QVERIFY(!QFile::exists(temp));
}

void TestPreview::onePageDocument()
{
    PrintFixture f;
    f.setParagraphs(1);
    QVERIFY(withPreview(f, [](TfrmPreviewForm &p) {
        QCOMPARE(p.PageCount(), 1);
        for (const char *c : {"goto_page", "next_page", "last_page", "prev_page", "first_page"})
            QVERIFY2(!buttonOf(p, c)->isEnabled(), c);
        // One action string carries three commands separated by "//". They bypass the disabled
        // buttons, so the index must hold at both ends of a single page.
        p.engine()->RunAction("next_page//last_page//prev_page");
        QCOMPARE(p.PageIndex, 0);
    }));
}

// Two scales are at work. Zoom enlarges the page on the screen, while the view's PrintScale
// changes the layout and with it the page count. PrintScale is the inverse of the percentage
// shown: 0.8 reads as 125%.
void TestPreview::zoomAndPrintZoomClicks()
{
    PrintFixture f;
    f.setParagraphs(100);
    QVERIFY(withPreview(f, [](TfrmPreviewForm &p) {
        TSkComboBox *zoom = FindComboByCommand(*p.engine(), QStringLiteral("zoom"));
        zoom->SetItemIndex(6); // 100%, through the list's own command
        QCOMPARE(p.Zoom, 1.0);
        QVERIFY(caption(p, "label_zoom").contains("100%"));
        // Computed before the click, because zooming resizes the panel.
        const QPoint middle(p.PagePanel1->width() / 2, p.PagePanel1->height() / 2);
        QTest::mousePress(p.PageBox1, Qt::LeftButton, {}, middle);
        QTest::mouseRelease(p.PageBox1, Qt::LeftButton, {}, middle);
        QCOMPARE(p.Zoom, 1.25);
        // The list leaves its 100% entry for index 2, the same index that two_page selects, so the
        // index alone does not tell these two states apart.
        QCOMPARE(zoom->ItemIndex(), 2);
        // The clicked point is in the middle of the scroll box.
        const int x = p.PagePanel1->x() + p.PagePanel1->width() / 2 - p.ScrollBox->horizontalScrollBar()->value();
        QVERIFY2(qAbs(x - p.ScrollBox->width() / 2) <= 20, qPrintable(QString::number(x)));
        // No further enlarging past 20.
        p.Zoom = 20;
        // An unlimited step would give 20 x 1.25 = 25.
        QTest::mouseClick(p.PageBox1, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(p.Zoom, 20.0);

        // Print-zoom mode changes the view's print scale instead.
        p.engine()->RunAction("print_zoom");
        QVERIFY(buttonOf(p, "print_zoom")->Down());
        QCOMPARE(p.describePreview()["mode"].toString(), QStringLiteral("print_zoom"));
        // Taken before the click so that the effect of the new layout can be measured against it.
        const int pages = p.PageCount();
        QTest::mouseClick(p.PageBox1, Qt::LeftButton, {}, QPoint(5, 5));
        // One enlarging step divides the scale by 1.25, so 1.0 becomes 0.8. Larger text needs more
        // paper, and the page count has to grow.
        QCOMPARE(p.Viewer->PrintScale(), 0.8);
        QVERIFY2(caption(p, "label_zoom_print").contains("125%"), qPrintable(caption(p, "label_zoom_print")));
        QVERIFY(p.PageCount() > pages);
        // Two right clicks are needed to get below 100%: 0.8 x 1.25 = 1.0 only undoes the left
        // click, and the second step gives 1.25.
        QTest::mouseClick(p.PageBox1, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseClick(p.PageBox1, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(p.Viewer->PrintScale(), 1.25);
        // The leading space keeps a longer number such as 180% from matching.
        QVERIFY(caption(p, "label_zoom_print").contains(" 80%"));
        // 148% still enlarges, 150% does not.
        p.Viewer->SetPrintScale(100.0 / 148);
        QTest::mouseClick(p.PageBox1, Qt::LeftButton, {}, QPoint(5, 5));
        // The limit is tested against the value before the step, so the result may pass it: 148 x
        // 1.25 = 185.
        QVERIFY(qAbs(100 / p.Viewer->PrintScale() - 185) < 0.1);
        p.Viewer->SetPrintScale(100.0 / 150);
        QTest::mouseClick(p.PageBox1, Qt::LeftButton, {}, QPoint(5, 5));
        // At 150% the click must leave the scale exactly as it was set.
        QCOMPARE(p.Viewer->PrintScale(), 100.0 / 150);

        // Move mode drags the page with the pointer.
        p.engine()->RunAction("move_page");
        QVERIFY(!buttonOf(p, "print_zoom")->Down());
        QCOMPARE(p.describePreview()["mode"].toString(), QStringLiteral("move"));
        QCOMPARE(p.PageBox1->cursor().shape(), Qt::OpenHandCursor);
    }));
    // The print scale stays with the view for later printing.
    QCOMPARE(f.view->PrintScale(), 100.0 / 150);
}

// The count of status dialogs stands for the number of layouts, so the test shows which commands
// lay the pages out again.
void TestPreview::pageNumbersAndOrientation()
{
    PrintFixture f;
    f.setParagraphs(200);
    QPointer<TfrmPreviewForm> after;
    // It has to exist before the preview opens, or the first layout would not be counted.
    CancelAt counter(-2); // counts the status dialogs only
    QVERIFY(withPreview(f, [&](TfrmPreviewForm &p) {
        QCOMPARE(counter.dialogs, 1);
        const QSize portrait = p.PageStore->PaperSize();
        p.engine()->RunAction("orient_page");
        QCOMPARE(counter.dialogs, 2);
        QVERIFY(buttonOf(p, "orient_page")->Down());
        // Only the sides are exchanged: paper of 210 x 297 becomes 297 x 210.
        QCOMPARE(p.PageStore->PaperSize(), portrait.transposed());
        QCOMPARE(p.describePreview()["orientation"].toString(), QStringLiteral("landscape"));
        QVERIFY(p.PagePanel1->width() > p.PagePanel1->height());

        p.engine()->RunAction("num_page");
        QVERIFY(p.PageNumbers);
        QVERIFY(buttonOf(p, "num_page")->Down());
        QCOMPARE(counter.dialogs, 3);
        p.engine()->RunAction("num_page");
        QVERIFY(!buttonOf(p, "num_page")->Down());
        after = &p;
    }));
    // Closing in landscape lays the pages out once more, in portrait.
    QCOMPARE(counter.dialogs, 5);
}

// The test starts from the last page, because a display that was rebuilt or reset would most
// likely show there as a changed index.
void TestPreview::cancelledOrientationKeepsThePages()
{
    PrintFixture f;
    f.setParagraphs(200);
    QVERIFY(withPreview(f, [](TfrmPreviewForm &p) {
        p.engine()->RunAction("last_page");
        const int page = p.PageIndex;
        const int pages = p.PageCount();
        const QSize paper = p.PageStore->PaperSize();
        const QSize panel = p.PagePanel1->size();
        // Created inside the body, after the opening layout is done, so the layout it cancels is
        // the one started by orient_page.
        CancelAt cancel(1);
        p.engine()->RunAction("orient_page");
        // The printer turned, the pages and their display did not.
        QCOMPARE(cancel.dialogs, 1);
        QVERIFY(buttonOf(p, "orient_page")->Down());
        QCOMPARE(p.PageCount(), pages);
        QCOMPARE(p.PageStore->PaperSize(), paper);
        QCOMPARE(p.PagePanel1->size(), panel);
        QCOMPARE(p.PageIndex, page);
    }));
}

void TestPreview::printingFromThePreview_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("pages"); // -1: every page; -2: no file
    QTest::newRow("all pages") << "out.pdf" << -1;
    // The answer carries the page range after a colon. The file itself is still out.pdf.
    QTest::newRow("a range") << "out.pdf:2-3" << 2;
    // The range must be cut at the last page, so all pages but the first are printed: 12 pages
    // give 11. The total is unknown while the rows are built, hence the marker -3.
    QTest::newRow("range past the end") << "out.pdf:2-9999" << -3;
    QTest::newRow("cancelled dialog") << "" << -2;
}

void TestPreview::printingFromThePreview()
{
    QFETCH(QString, answer);
    QFETCH(int, pages);
    PrintFixture f;
    f.setParagraphs(200);
    const QString pdf = f.dir.filePath("out.pdf");
    // An empty answer stands for a cancelled dialog. Joining it with the folder would turn it into
    // a path and lose that meaning.
    if (!answer.isEmpty())
        answer = f.dir.filePath(answer);
    // Kept outside the body because the comparison follows after the preview has closed.
    int count = 0;
    QVERIFY(withPreview(f, [&](TfrmPreviewForm &p) {
        count = p.PageCount();
        // The answer has to be queued before the command, which asks for it while it runs.
        f.platform->fileAnswers.enqueue(answer);
        p.engine()->RunAction("print");
    }));
    if (pages == -2)
        QVERIFY(!QFile::exists(pdf));
    else
        QCOMPARE(pdfPageCount(pdf), pages == -1 ? count : pages == -3 ? count - 1 : pages);
}

// Without a printer the call must end before any preview is shown. Comparing the whole list also
// proves that the message appears just once.
void TestPreview::noPrinterNoPreview()
{
    PrintFixture f;
    f.setParagraphs(10);
    f.platform->m_hasPrinter = false;
    QVERIFY(!withPreview(f, [](TfrmPreviewForm &) {}));
    QCOMPARE(f.platform->messages(), QStringList{"Принтер не найден."});
    QCOMPARE(f.platform->events.first().detail, QStringLiteral("skinned"));
}

// The layout is cancelled while the preview is still being prepared, so its window never opens.
// The temporary script and the wait cursor must be gone all the same.
void TestPreview::cancelledLayoutShowsNoPreview()
{
    PrintFixture f;
    f.setParagraphs(100);
    CancelAt cancel(2);
    QString temp;
    // withPreview learns the script name only when the preview opens, which does not happen here.
    // The name is therefore taken from the status dialog, whose parent is the preview form.
    OnShow peek("vedaris::TPrnStatusForm", [&](QWidget *w) {
        temp = static_cast<TfrmPreviewForm *>(w->parentWidget())->engine()->TempScript;
    });
    QVERIFY(!withPreview(f, [](TfrmPreviewForm &) { QFAIL("shown"); }));
    // Exactly one dialog means that the cancelled layout was not started again.
    QCOMPARE(cancel.dialogs, 1);
    QVERIFY(!temp.isEmpty());
    QVERIFY(!QFile::exists(temp));
    QVERIFY(!QApplication::overrideCursor());
}

// Each section name gives one row with the demo script less that section, so a failure names the
// control whose absence caused it.
void TestPreview::scriptsWithoutControls_data()
{
    QTest::addColumn<QString>("script");
    const char *sections[] = {"ScrollBox", "zoomList", "label_number", "label_zoom", "label_zoom_print",
                              "spOne", "spTwo", "spFit", "spZoom", "spMove", "spPrintZoom", "spNumbers",
                              "spOrient", "spNext", "spGoto", "keys"};
    for (const char *s : sections)
        QTest::newRow(s) << PrintFixture::demoScriptWithout(QLatin1String(s));
    QTest::newRow("empty script") << QString("");
    // The first template loses its places for numbers, and the second gets three places of other
    // types where one number is supplied. Filling them in must not bring the preview down.
    QTest::newRow("templates without places") << PrintFixture::demoScriptWithout("")
                                                     .replace("Страница %d из %d", "Страница")
                                                     .replace("Масштаб: %3.0f", "Масштаб %d %d %s");
}

// There are no expected values: the test passes if the preview opens and gets through the
// commands, clicks and resizing with a control absent.
void TestPreview::scriptsWithoutControls()
{
    QFETCH(QString, script);
    PrintFixture f(script);
    f.setParagraphs(60);
    QVERIFY(withPreview(f, [](TfrmPreviewForm &p) {
        // The commands go straight to the form, so they arrive even when their button is missing.
        // goto_page is left out because it opens a dialog that nothing here would answer.
        for (const char *c : {"zoom", "fit_width_page", "two_page", "one_page", "fit_page", "next_page",
                              "last_page", "prev_page", "first_page", "zoom_page", "move_page", "print_zoom",
                              "num_page", "orient_page"})
            p.PreviewCommand(RHelpAction{QLatin1String(c)});
        // The page box itself can be absent with a reduced script.
        if (p.PageBox1) {
            QTest::mouseClick(p.PageBox1, Qt::LeftButton, {}, QPoint(3, 3));
            QTest::mouseClick(p.PageBox1, Qt::RightButton, {}, QPoint(3, 3));
        }
        // Resizing makes the form arrange whatever controls it has, and processEvents delivers the
        // resulting events before the preview is closed.
        p.resize(700, 500);
        QCoreApplication::processEvents();
    }));
}

void TestPreview::htmlPrintThroughThePageStore()
{
    PrintFixture f;
    f.setParagraphs(200);
    // A separate page store lays out the same document at scale 1.0 and supplies the expected page
    // count.
    TPageStore counter;
    counter.Render(*f.view->document(), 1.0, {}, {});
    // The three answers are used in order, one for each print below: the whole document, two
    // pages, and a folder that does not exist.
    f.platform->fileAnswers.enqueue(f.dir.filePath("all.pdf"));
    f.platform->fileAnswers.enqueue(f.dir.filePath("range.pdf:1-2"));
    f.platform->fileAnswers.enqueue(f.dir.filePath("no/such/dir/x.pdf"));
    for (int i = 0; i < 3; ++i)
        PrintHtmlDocument(f.view.get());
    QCOMPARE(pdfPageCount(f.dir.filePath("all.pdf")), counter.PageCount());
    QCOMPARE(pdfPageCount(f.dir.filePath("range.pdf")), 2);
    // Only the third print fails, so there is one message and it ends with the path that could not
    // be written.
    QCOMPARE(f.platform->messages().size(), 1);
    QVERIFY(f.platform->messages().first().endsWith("no/such/dir/x.pdf"));
    QVERIFY(!QApplication::overrideCursor());
}

void TestPreview::pictureWindow_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("cap");    // null: no caption file
    QTest::addColumn<QSize>("picture");  // as decoded
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("title");
    // A null string, as opposed to an empty one, tells the test to write no caption file.
    const QString none;
    // Only the first line of the caption file becomes the window title.
    QTest::newRow("fits, with caption") << imageBytes({300, 200}, "PNG") << "Рис. 1\nвторая строка"
                                        << QSize(300, 200) << false << "Рис. 1";
    QTest::newRow("fits, no caption file") << imageBytes({300, 200}, "JPEG") << none << QSize(300, 200) << false
                                           << "Увеличенное изображение";
    QTest::newRow("empty caption file") << imageBytes({120, 90}, "BMP") << "" << QSize(120, 90) << false
                                        << "Увеличенное изображение";
    // This row depends on the work area of the test screen being smaller than 1000 x 900.
    QTest::newRow("larger than the work area") << imageBytes({1000, 900}, "PNG") << none << QSize(1000, 900) << true
                                               << "Увеличенное изображение";
    QTest::newRow("does not decode") << QByteArray("not a picture at all") << none << QSize() << false
                                     << "Увеличенное изображение";
    // The header is well formed but the size is excessive, and the expected outcome is the same as
    // for data that does not decode.
    QTest::newRow("claims 20000 x 20000") << hugeBmpHeader() << none << QSize() << false
                                          << "Увеличенное изображение";
}

void TestPreview::pictureWindow()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cap);
    QFETCH(QSize, picture);
    QFETCH(bool, full);
    QFETCH(QString, title);
    PrintFixture f;
    QDir(f.dir.path()).mkpath("pics");
    f.writeText("pics/pic.png", bytes);
    // The test is for null, so the row with an empty caption still gets its file and must fall
    // back to the standard title.
    if (!cap.isNull())
        f.writeText("pics/pic.cap", cap.toUtf8());
    TfrmViewPic w;
    // The picture is named relative to the folder of the page, so "..\\pics" leads from topics to
    // the pics folder beside it. The test does not create page.htm.
    w.ShowPictureFile(AppDir() + "topics\\page.htm", "..\\pics\\pic.png");
    w.show();
    // Sizes and scroll bars are meaningful only once the window is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), title);
    // A picture that does not decode leaves at most the view's empty placeholder.
    if (picture.isValid())
        QCOMPARE(w.pictureSize(), picture);
    else
        QVERIFY(w.pictureSize().width() <= 1 && w.pictureSize().height() <= 1);
    QCOMPARE(w.fullScreen(), full);
    QCOMPARE(w.stayOnTop(), full);
    QVERIFY(w.pictureFile().endsWith("pics\\pic.png"));
    const QRect work = w.screen()->availableGeometry();
    QVERIFY(w.width() <= work.width() && w.height() <= work.height());
    QVERIFY(f.platform->messages().isEmpty());
    // The picture shows from its top left.
    QCOMPARE(w.View->verticalScrollBar()->value(), 0);
    QCOMPARE(w.View->horizontalScrollBar()->value(), 0);
    // The large picture opens full screen, so its row tests the way back to a window and ends
    // here. The other rows, including those without a picture, open as a window and take the
    // checks below.
    if (full) {
        QCOMPARE(w.butFullScrin->toolTip(), QStringLiteral("Свернуть в окно"));
        QCOMPARE(w.butFullScrin->theme(), QStringLiteral("ButtonRes"));
        w.sbFullScrinClick();
        QVERIFY(!w.fullScreen());
        QVERIFY(!w.stayOnTop());
        QVERIFY(w.isVisible());
        QCOMPARE(w.sbFullScrin->toolTip(), QStringLiteral("Развернуть на весь экран"));
        QCOMPARE(w.butFullScrin->theme(), QStringLiteral("ButtonMax"));
        return;
    }
    // Exactly large enough: the picture shows without scroll bars, and the
    // window cannot be made smaller than that.
    QVERIFY(!w.View->horizontalScrollBar()->isVisible());
    QVERIFY(!w.View->verticalScrollBar()->isVisible());
    // Equal minimum and actual sizes are what prevents shrinking.
    QCOMPARE(w.minimumSize(), w.size());
    const QSize doc = w.View->document()->size().toSize();
    QVERIFY(w.View->viewport()->width() >= doc.width());
    QVERIFY(w.View->viewport()->height() >= doc.height());
    // Pressing on the caption panel drags the window, as a caption bar does.
    QTest::mousePress(w.panelCaption, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(w.SkinForm->isDragging());
    QTest::mouseRelease(w.panelCaption, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!w.SkinForm->isDragging());
    // The toggle goes full screen and on top, and the window stays open.
    w.sbFullScrinClick();
    QVERIFY(w.fullScreen());
    QVERIFY(w.stayOnTop());
    QVERIFY(w.isVisible());
}

// Escape is refused just after the window opens and accepted later. The test tries it on both
// sides of that delay, with a print preview in between.
void TestPreview::pictureWindowKeys()
{
    PrintFixture f;
    f.writeText("pic.png", imageBytes({300, 200}, "PNG"));
    // Closes the preview that Ctrl+P opens. Otherwise its modal loop would hold up the driver
    // below.
    OnShow closer("vedaris::TfrmPreviewForm", [](QWidget *w) {
        static_cast<TfrmPreviewForm *>(w)->engine()->RunAction("form_close*0");
    });
    // Both flags start with the opposite of the expected result, so a driver that never runs fails
    // the test.
    bool escEarly = true;
    bool escLate = false;
    OnShow driver("vedaris::TfrmViewPic", [&](QWidget *w) {
        auto *pic = static_cast<TfrmViewPic *>(w);
        QCOMPARE(pic->describePicture()["esc_close"].toBool(), false);
        QTest::keyClick(pic->View, Qt::Key_Escape);
        escEarly = !pic->isVisible();
        // Ctrl+P opens the print preview of the picture.
        QTest::keyClick(pic->View, Qt::Key_P, Qt::ControlModifier);
        // The wait leaves time for esc_close to turn true before the second Escape.
        QTest::qWait(850);
        QCOMPARE(pic->describePicture()["esc_close"].toBool(), true);
        QTest::keyClick(pic->View, Qt::Key_Escape);
        escLate = !pic->isVisible();
        // If Escape had no effect the window is closed here, so that ShowPictureWindow can return
        // and the failure is reported.
        if (!escLate)
            pic->close();
    });
    ShowPictureWindow(QString(), "pic.png");
    QCOMPARE(driver.seen, 1);
    QCOMPARE(closer.seen, 1);
    QVERIFY(!escEarly);
    QVERIFY(escLate);
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
