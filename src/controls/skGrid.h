#pragma once
// TSkGrid: the skinned string grid (type `grid`). A new grid has the
// toolkit grid's defaults: five columns and five rows, the first of each
// fixed. The skin paints its cells until a colour key switches its own
// painting on: alternating colours by row or by column, with separate fonts
// for the fixed and the other cells. It prints by turning its cells into
// HTML tables shown in the print preview.

#include "controls/skControl.h"
#include "script/values.h"

#include <QColor>
#include <QTableWidget>

#include <functional>
#include <optional>

namespace vedaris {

class TSkHtml;

class TSkGrid : public QTableWidget, public SkControl {
    Q_OBJECT
public:
    explicit TSkGrid(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    /// Width of column 0 that survives later changes of the default width.
    void SetFixedWidth(int width);
    /// The default width of every column; column 0 keeps its fixed width.
    void SetCellWidth(int width);
    /// true: the grid paints its cells itself; false: the skin does.
    void SetOwnPaint(bool on);
    bool OwnPaint() const { return m_ownPaint; }
    void SetPrintColumns(int n) { m_printColumns = n; }
    void SetByRows(bool byRows);
    /// The colour keys switch the own painting on before storing their colour.
    void SetOddColor(const QColor &c);
    void SetEvenColor(const QColor &c);
    void SetFixedColor(const QColor &c);
    ScriptFont FixedFont() const { return m_fixedFont; }
    ScriptFont CellFont() const { return m_cellFont; }
    void SetFixedFont(const ScriptFont &f);
    void SetCellFont(const ScriptFont &f);

    int FixedRows() const { return 1; }
    int FixedCols() const { return 1; }
    /// Text of a cell ("" for an empty one).
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);

    /// The printout as HTML lines (the document PrintGrid previews).
    QStringList PrintHtml() const;
    /// Shows the cells as HTML tables in a hidden HTML view and hands that
    /// to \a preview (which opens the print preview for it).
    void PrintGrid(const std::function<void(TSkHtml *view)> &preview);

    /// What DrawCell fills a cell with and writes it in.
    struct CellLook {
        std::optional<QColor> background;
        ScriptFont font;
    };
    CellLook cellLook(int col, int row) const;

private:
    int m_fixedWidth = 0;
    int m_printColumns = 0;
    ScriptFont m_fixedFont;
    ScriptFont m_cellFont;
    std::optional<QColor> m_oddColor;
    std::optional<QColor> m_evenColor;
    std::optional<QColor> m_fixedColor;
    bool m_byRows = true;
    bool m_ownPaint = false;
};

} // namespace vedaris
