#include "html/pageStore.h"

#include "platform/platform.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <cmath>

namespace vedaris {

void preparePrinter(QPrinter &printer)
{
    const QString file = Platform::instance().printerFile();
    if (file.isEmpty())
        return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
}

QRect TPageStore::contentRect(const QRect &body, const QRect &paper, int dpiX, int dpiY)
{
    const int mx = qRound(kMarginMm / 25.4 * dpiX);
    const int my = qRound(kMarginMm / 25.4 * dpiY);
    const QPoint offset = body.topLeft() - paper.topLeft();
    QRect r(QPoint(std::max(0, mx - offset.x()), std::max(0, my - offset.y())),
            QPoint(std::min(body.width(), paper.width() - mx - offset.x()) - 1,
                   std::min(body.height(), paper.height() - my - offset.y()) - 1));
    // Paper too small for the margins: the printable area, whole.
    return r.width() > 0 && r.height() > 0 ? r : QRect(QPoint(0, 0), body.size());
}

TPageStore::TPageStore() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    preparePrinter(*m_printer);
}

TPageStore::~TPageStore() = default;
TPageStore::PageLayout::~PageLayout()
{
    delete document.data();
}

void TPageStore::SetOrientation(QPageLayout::Orientation orientation)
{
    m_printer->setPageOrientation(orientation);
}

QPageLayout::Orientation TPageStore::Orientation() const
{
    return m_printer->pageLayout().orientation();
}

bool TPageStore::Stale() const
{
    return !m_printer->pageLayout().isEquivalentTo(m_layout) || m_printer->resolution() != m_dpiX;
}

void TPageStore::PageLayout::drawPage(QPainter &p, int index) const
{
    p.save();
    p.setClipRect(content, Qt::IntersectClip);
    p.translate(content.topLeft());
    p.scale(1.0 / scale, 1.0 / scale);
    p.translate(0, -index * slice.height());
    document->drawContents(&p, QRectF(QPointF(0, index * slice.height()), slice));
    p.restore();
    if (header) {
        p.save();
        p.scale(dpiX / 96.0, dpiY / 96.0);
        header(p, index + 1, width96, scale);
        p.restore();
    }
}

TPageStore::Result TPageStore::Render(const QTextDocument &document, double printScale,
                                      const Header &header, const Progress &progress)
{
    bool stop = false;
    if (progress) {
        progress(0, stop);
        if (stop)
            return Result::Stopped;
    }
    const double scale = std::isfinite(printScale) && printScale > 0 ? printScale : 1.0;
    QPrinter &printer = *m_printer;
    const QRect body = printer.pageRect(QPrinter::DevicePixel).toRect();
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const int dpiX = printer.logicalDpiX();
    const int dpiY = printer.logicalDpiY();
    // The text keeps the page margins from the paper's edges (at least the
    // printer's own), so that the header has a band of its own above it.
    const QRect content = contentRect(body, paper, dpiX, dpiY);

    // The clone is parented to the document so that it asks the document,
    // and through it the view, for the pictures; its layout uses the
    // printer's metrics, so its units are printer pixels.
    auto layout = std::make_unique<PageLayout>();
    layout->document = document.clone(const_cast<QTextDocument *>(&document));
    layout->document->documentLayout()->setPaintDevice(&printer);
    layout->content = content;
    layout->slice = QSizeF(content.width() * scale, content.height() * scale);
    layout->scale = scale;
    layout->header = header;
    layout->width96 = qRound(body.width() * 96.0 / dpiX);
    layout->dpiX = dpiX;
    layout->dpiY = dpiY;
    layout->document->setPageSize(layout->slice);
    const int count = layout->document->pageCount();

    QList<QPicture> pages;
    pages.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (progress) {
            progress(i + 1, stop);
            if (stop)
                return Result::Stopped;
        }
        QPicture picture;
        QPainter p(&picture);
        // A picture replays scaled by the target's resolution over 96: record
        // in printer pixels pre-scaled by the inverse, so that it replays 1:1
        // on a device of the printer's resolution.
        p.scale(96.0 / dpiX, 96.0 / dpiY);
        layout->drawPage(p, i);
        p.end();
        pages.append(picture);
    }
    m_print = std::move(layout);
    m_pages = std::move(pages);
    m_layout = printer.pageLayout();
    m_paper = paper.size();
    m_offset = body.topLeft() - paper.topLeft();
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    return Result::Done;
}

TPageStore::Result TPageStore::Print(int from, int to, const Progress &progress)
{
    m_error.clear();
    const int first = std::max(from, 1);
    const int last = std::min(to, PageCount());
    if (first > last)
        return Result::Done;
    QPrinter &printer = *m_printer;
    const QString target = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                                         : printer.printerName();
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_error = target;
        return Result::Failed;
    }
    bool stop = false;
    for (int n = first; n <= last; ++n) {
        if (progress) {
            progress(n, stop);
            if (stop) {
                printer.abort();
                painter.end();
                if (printer.outputFormat() == QPrinter::PdfFormat)
                    QFile::remove(printer.outputFileName());
                return Result::Stopped;
            }
        }
        if (n > first && !printer.newPage()) {
            painter.end();
            m_error = target;
            return Result::Failed;
        }
        // The page is drawn as its picture was recorded, from the same
        // layout: a picture replayed on the printer shapes its text again,
        // for the same marks on the paper. Without the layout (its document
        // is gone) the picture serves.
        if (m_print && m_print->document)
            m_print->drawPage(painter, n - 1);
        else
            painter.drawPicture(0, 0, m_pages.at(n - 1));
    }
    if (!painter.end()) {
        m_error = target;
        return Result::Failed;
    }
    return Result::Done;
}

void TPageStore::PaintPage(QPainter &painter, int index, const QRectF &target) const
{
    if (index < 0 || index >= PageCount() || m_paper.isEmpty())
        return;
    const QPaintDevice *device = painter.device();
    const double sx = target.width() / m_paper.width();
    const double sy = target.height() / m_paper.height();
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.left() + m_offset.x() * sx, target.top() + m_offset.y() * sy);
    // The picture scales itself by the device's resolution over 96 on top of
    // the printer-pixel units it was recorded in.
    painter.scale(sx * m_dpiX / device->logicalDpiX(), sy * m_dpiY / device->logicalDpiY());
    painter.drawPicture(0, 0, m_pages.at(index));
    painter.restore();
}

} // namespace vedaris
