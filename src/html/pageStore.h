#pragma once
// TPageStore: an HTML document laid out for the printer, one QPicture per
// printed page. The preview scales the pictures onto its page boxes;
// printing draws the same pages from the same layout with the same routine,
// so what is printed is exactly what was previewed.
//
// A page picture's coordinates are printer pixels of the printable area
// (origin at its top left); the text keeps margins from the paper's edges,
// the header draws in the band above it. The store keeps the paper size,
// the printer's resolution and the printable-area offset of the layout the
// pictures were made for.

#include <QList>
#include <QPageLayout>
#include <QPicture>
#include <QPoint>
#include <QPointer>
#include <QTextDocument>
#include <QSize>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace vedaris {

class TPageStore {
public:
    /// Called during a job with the page number (0: the layout phase, then
    /// 1, 2, ...); setting \a stop ends the job at once.
    using Progress = std::function<void(int page, bool &stop)>;
    /// Draws over printed page \a number (1-based). The painter's units are
    /// the page's pixels at 96 per inch, origin at the printable area's top
    /// left; \a width is the printable width in those units.
    using Header = std::function<void(QPainter &painter, int number, int width, double printScale)>;

    enum class Result { Done, Stopped, Failed };
    /// The text's distance from each edge of the paper.
    static constexpr double kMarginMm = 20.0;
    /// Where the text goes on a page, in printable-area pixels, for the
    /// printable area \a body and the paper \a paper (device pixels).
    static QRect contentRect(const QRect &body, const QRect &paper, int dpiX, int dpiY);

    /// A high-resolution printer set up as the platform says (a PDF file
    /// stands in where no printer is configured).
    TPageStore();
    ~TPageStore();
    TPageStore(const TPageStore &) = delete;
    TPageStore &operator=(const TPageStore &) = delete;

    QPrinter &printer() { return *m_printer; }

    /// The printer's orientation; the stored pages keep theirs until the next Render.
    void SetOrientation(QPageLayout::Orientation orientation);
    QPageLayout::Orientation Orientation() const;

    /// Lays \a document out for the printer's page and \a printScale (above
    /// 1 fits more on a page) and records every page. The document is not
    /// touched: a clone is laid out. On Stopped the pages of the previous
    /// layout stay, unchanged.
    Result Render(const QTextDocument &document, double printScale, const Header &header,
                  const Progress &progress);
    /// Whether the printer's page layout differs from the one the pages were made for.
    bool Stale() const;

    int PageCount() const { return int(m_pages.size()); }
    const QPicture &Page(int index) const { return m_pages.at(index); }
    /// Paper size in printer pixels.
    QSize PaperSize() const { return m_paper; }
    /// Printable-area offset from the paper's top left, in printer pixels.
    QPoint Offset() const { return m_offset; }
    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }

    /// Prints pages \a from to \a to (1-based, inclusive; \a to beyond the
    /// last page means the last), drawn from the layout the pictures were
    /// recorded from. Failed when the printer or its file cannot be written;
    /// Stopped leaves no partial file behind.
    Result Print(int from, int to, const Progress &progress);
    /// Why the last Print failed, for the message.
    QString errorText() const { return m_error; }

    /// Draws stored page \a index so that the paper fills \a target (device
    /// pixels of \a painter's device), printable area at its offset.
    void PaintPage(QPainter &painter, int index, const QRectF &target) const;

private:
    /// The document as laid out for the pages, kept for printing them.
    struct PageLayout {
        ~PageLayout();
        /// A child of the source document (which answers for its pictures):
        /// gone when the source is.
        QPointer<QTextDocument> document;
        QRect content;  ///< where the text goes, printable-area pixels
        QSizeF slice;   ///< one page of the document, in its own units
        double scale = 1.0;
        Header header;
        int width96 = 0; ///< printable width at 96 per inch, for the header
        int dpiX = 96;
        int dpiY = 96;
        /// Draws page \a index in printer pixels of the printable area.
        void drawPage(QPainter &painter, int index) const;
    };

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<PageLayout> m_print;
    QList<QPicture> m_pages;
    QPageLayout m_layout; ///< the printer's layout the pages were made for
    QSize m_paper;
    QPoint m_offset;
    int m_dpiX = 96;
    int m_dpiY = 96;
    QString m_error;
};

/// Sets \a printer up as the platform says: a PDF file where one stands in for the printer.
void preparePrinter(QPrinter &printer);

} // namespace vedaris
