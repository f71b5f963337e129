/*
 * Prints a view's document by laying out a private clone for the printer and painting it page by
 * page, so the document on screen keeps its own layout. Counting and printing each build their own
 * clone from the printer's settings at that moment. PrintHtml therefore counts first to fill the
 * dialog, and the printing step counts again, since the dialog may have changed paper or
 * resolution.
 */
#include "controls/htmlPrint.h"

#include "controls/htmlEx.h"
#include "platform/platform.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <memory>

namespace vedaris {

namespace {

// Stands for "to the end": printHtmlPages cuts it down to the real page count.
constexpr int kAllPages = 9999;

// A clone laid out for the printer: pictures come from the view (the clone's
// parent), the page height is the printer's page at the view's print scale.
struct PrintLayout {
    std::unique_ptr<QTextDocument> doc;
    qreal scale = 1.0;
    QSizeF page;

    PrintLayout(const THtmlEx &view, QPrinter &printer)
        : doc(view.document()->clone(const_cast<THtmlEx *>(&view)))
    {
        // At 600 dpi and a print scale of 1.0 the scale is 6.25, so paper 4800 dots wide becomes a
        // page 768 units wide. A larger print scale makes the page smaller in these units and so
        // gives more pages.
        const QRectF paper = printer.pageRect(QPrinter::DevicePixel);
        // The screen lays pages out at 96 dpi; the printer's dots per inch differ.
        scale = printer.resolution() / 96.0 * view.PrintScale();
        page = QSizeF(paper.width() / scale, paper.height() / scale);
        doc->setPageSize(page);
    }
    // Never below 1, so an empty document still prints one page.
    int pageCount() const { return qMax(1, doc->pageCount()); }
};

} // namespace

void AddHtmlHeader(QStringList &lines, const QString &bodyAttributes)
{
    // Each line goes in at index 0, so they are inserted last to first.
    lines.insert(0, QStringLiteral("<body ") + bodyAttributes + QLatin1Char('>'));
    lines.insert(0, QStringLiteral("<head></head>"));
    lines.insert(0, QStringLiteral("<html>"));
}

void AddHtmlFooter(QStringList &lines)
{
    lines.append(QStringLiteral("</body>"));
    lines.append(QStringLiteral("</html>"));
}

int printerPageCount(const THtmlEx &view, QPrinter &printer)
{
    return PrintLayout(view, printer).pageCount();
}

int printHtmlPages(const THtmlEx &view, QPrinter &printer, int from, int to)
{
    PrintLayout layout(view, printer);
    from = qMax(1, from);
    // With 5 pages, a range of 3 to 9 becomes 3 to 5 and returns 3. A range that ends up empty
    // leaves before the painter exists, so no print job is started.
    to = qMin(to, layout.pageCount());
    if (from > to)
        return 0;
    QPainter painter(&printer);
    if (!painter.isActive())
        return 0;
    painter.scale(layout.scale, layout.scale);
    const qreal h = layout.page.height();
    for (int i = from; i <= to; ++i) {
        // The painter already starts on a fresh page, so a new one is asked for only between
        // pages.
        if (i > from)
            printer.newPage();
        painter.save();
        // The clone is one tall strip of pages. With h = 1000, page 3 is moved up by 2000 and
        // clipped to 2000..3000. Save and restore undo both, so the shifts do not add up.
        painter.translate(0, -(i - 1) * h);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, (i - 1) * h, layout.page.width(), h);
        painter.setClipRect(ctx.clip);
        layout.doc->documentLayout()->draw(&painter, ctx);
        painter.restore();
    }
    return to - from + 1;
}

void PrintHtml(THtmlEx *view)
{
    if (!view)
        return;
    try {
        QPrinter printer;
        SetWaitCursor(true);
        const int pages = printerPageCount(*view, printer);
        SetWaitCursor(false);
        printer.setFromTo(1, pages);
        if (!Platform::instance().printDialog(&printer, view))
            return;
        if (printer.printRange() == QPrinter::AllPages)
            printHtmlPages(*view, printer, 1, kAllPages);
        else
            printHtmlPages(*view, printer, printer.fromPage(), printer.toPage());
    } catch (...) {
        SetWaitCursor(false);
    }
}

} // namespace vedaris
