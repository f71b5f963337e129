/*
 * Shows a table of texts whose first row and column are ordinary cells with a look of their own.
 * cellLook() picks colour and font for a cell, and OwnCellDelegate paints with them while own
 * painting is on; setting any of the three colours switches it on. For printing, PrintHtml() turns
 * the same texts and colours into HTML lines, which PrintGrid() loads into a temporary view.
 */
#include "controls/skGrid.h"

#include "controls/skHtml.h"
#include "controls/uGridHtml.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QPainter>
#include <QStyledItemDelegate>

namespace vedaris {

namespace {

// DrawCell: the cell filled with its colour, the text word-wrapped 3 pixels
// from the left and 1 from the top.
class OwnCellDelegate : public QStyledItemDelegate {
public:
    explicit OwnCellDelegate(TSkGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // cellLook() takes the column first, the reverse of the model's row and column order.
        const TSkGrid::CellLook look = m_grid->cellLook(index.column(), index.row());
        const QRect r = option.rect;
        if (look.background)
            p->fillRect(r, *look.background);
        // The view paints its other cells with the same painter, so font and pen must not leak out
        // of this one.
        p->save();
        p->setFont(look.font.font);
        p->setPen(look.font.color);
        // Only the left and top edges move: a cell 64 by 20 leaves 61 by 19 for the text.
        p->drawText(r.adjusted(3, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                    index.data().toString());
        p->restore();
    }

private:
    TSkGrid *m_grid;
};

// An unset colour becomes an empty string, so the print style can tell it from black.
QString colourDigits(const std::optional<QColor> &c)
{
    return c ? htmlColorDigits(quint32(c->red()), quint32(c->green()), quint32(c->blue())) : QString();
}

} // namespace

TSkGrid::TSkGrid(QWidget *parent) : QTableWidget(5, 5, parent)
{
    // The fixed row and column are cells of the grid, not headers.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Rows and columns can be sized; cells are neither edited nor selected.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Without a minimum of 0 the header would hold narrow columns at the style's own minimum, and
    // a width of 0 could not take effect.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setWordWrap(true);
    m_fixedFont.font = font();
    m_cellFont.font = font();
    m_fixedFont.color = m_cellFont.color = palette().color(QPalette::Text);
}

void TSkGrid::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("rows"), rowCount());
    out.insert(QStringLiteral("columns"), columnCount());
    QJsonArray cells;
    for (int r = 0; r < rowCount(); ++r) {
        QJsonArray row;
        for (int c = 0; c < columnCount(); ++c)
            row.append(Cell(c, r));
        cells.append(row);
    }
    out.insert(QStringLiteral("cells"), cells);
    out.insert(QStringLiteral("fixed_rows"), FixedRows());
    out.insert(QStringLiteral("fixed_columns"), FixedCols());
    out.insert(QStringLiteral("own_paint"), m_ownPaint);
}

void TSkGrid::SetFixedWidth(int width)
{
    m_fixedWidth = width;
    setColumnWidth(0, qMax(0, width));
}

// Sets the default for columns added later and resizes the existing ones, column 0 included, then
// gives column 0 its fixed width back. After SetFixedWidth(40), SetCellWidth(64) leaves column 0
// at 40 and the others at 64. A fixed width of 0 means none was set.
void TSkGrid::SetCellWidth(int width)
{
    width = qMax(0, width);
    horizontalHeader()->setDefaultSectionSize(width);
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, width);
    if (m_fixedWidth != 0)
        setColumnWidth(0, m_fixedWidth);
}

void TSkGrid::SetOwnPaint(bool on)
{
    if (on == m_ownPaint)
        return;
    m_ownPaint = on;
    // The view does not own its delegate, so the old one is deleted here, and only after the new
    // one is in place, so that the view never points at a deleted delegate.
    QAbstractItemDelegate *old = itemDelegate();
    setItemDelegate(on ? new OwnCellDelegate(this) : new QStyledItemDelegate(this));
    delete old;
}

void TSkGrid::SetByRows(bool byRows)
{
    m_byRows = byRows;
    viewport()->update();
}

void TSkGrid::SetOddColor(const QColor &c)
{
    SetOwnPaint(true);
    m_oddColor = c;
    viewport()->update();
}

void TSkGrid::SetEvenColor(const QColor &c)
{
    SetOwnPaint(true);
    m_evenColor = c;
    viewport()->update();
}

void TSkGrid::SetFixedColor(const QColor &c)
{
    SetOwnPaint(true);
    m_fixedColor = c;
    viewport()->update();
}

// Unlike the colours, a font does not switch own painting on; until that happens the cells on
// screen do not use it.
void TSkGrid::SetFixedFont(const ScriptFont &f)
{
    m_fixedFont = f;
    viewport()->update();
}

void TSkGrid::SetCellFont(const ScriptFont &f)
{
    m_cellFont = f;
    viewport()->update();
}

TSkGrid::CellLook TSkGrid::cellLook(int col, int row) const
{
    // A cell in either the fixed row or the fixed column counts as fixed. The others alternate by
    // their index in the whole grid, fixed cells included: by rows, row 1 is the first normal row
    // and takes the odd colour, row 2 the even one.
    if (row < FixedRows() || col < FixedCols())
        return {m_fixedColor, m_fixedFont};
    const int counted = m_byRows ? row : col;
    return {counted % 2 == 0 ? m_evenColor : m_oddColor, m_cellFont};
}

QString TSkGrid::Cell(int col, int row) const
{
    // QTableWidget takes the row first, and has no item for a cell that was never filled.
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text() : QString();
}

void TSkGrid::SetCell(int col, int row, const QString &text)
{
    if (QTableWidgetItem *it = item(row, col))
        it->setText(text);
    else
        setItem(row, col, new QTableWidgetItem(text));
}

QStringList TSkGrid::PrintHtml() const
{
    QList<QStringList> cells;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < columnCount(); ++c)
            row << Cell(c, r);
        cells << row;
    }
    GridPrintStyle style;
    style.fixedColor = colourDigits(m_fixedColor);
    style.evenColor = colourDigits(m_evenColor);
    style.oddColor = colourDigits(m_oddColor);
    style.byRows = m_byRows;
    style.printColumns = m_printColumns;
    return gridPrintDocument(cells, columnCount(), style);
}

void TSkGrid::PrintGrid(const std::function<void(TSkHtml *view)> &preview)
{
    // The view lives only until this method returns, so the preview must be done with it by then
    // and must not keep the pointer.
    TSkHtml view(parentWidget());
    view.hide();
    // The printout's default font is the cell font.
    view.document()->setDefaultFont(m_cellFont.font);
    view.LoadLines(PrintHtml());
    if (preview)
        preview(&view);
}

} // namespace vedaris
