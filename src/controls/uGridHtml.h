#pragma once
// TGridHtml: rows of cell texts and the HTML table made of them, the model
// behind the HTML grid; and the printout of a string grid as HTML tables.
// Plain string code: no widgets, so it is tested and fuzzed on its own.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vedaris {

/// Most cells a table holds. Row and cell counts come from scripts and data
/// files; beyond this a table would no longer be readable on any page, and
/// the counts alone would make it allocate without bound.
constexpr qint64 kMaxGridCells = 1000000;

class TGridHtml {
public:
    // Settings as the keys set them; colours are copied into the HTML as written.
    int TableWidth = 0;   ///< 0: "100%"; negative: none; positive: pixels
    int TableHeight = 0;  ///< the same three cases
    QString BorderColor = QStringLiteral("#FFFFFF"); ///< kept, not written
    int CellSpacing = 1;
    QString OddColor = QStringLiteral("#CCCCCC");
    QString EvenColor = QStringLiteral("#FFFFFF");
    bool ByRows = true;   ///< colours alternate by row (else by cell)
    int FirstCellWidth = 0; ///< width of the first cell of the first row
    int CellWidth = 0;      ///< width of the other cells of the first row

    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    const QList<QStringList> &RowLists() const { return m_rowLists; }
    const QStringList &Lines() const { return m_lines; }

    /// Exactly \a n row lists; new ones hold no cells until SetColCount.
    void SetRowCount(int n);
    /// Every row cut or extended (with cells of one blank) to \a n cells.
    void SetColCount(int n);
    void SetSize(int rows, int cols);
    /// Every existing cell becomes empty.
    void ClearCells();
    /// The cells of row \a index; an index outside the table shows
    /// "Ошибка при обращение к таблице." with the index and size and gives nullptr.
    QStringList *Row(int index);

    /// Fills the table from a grid data file's bytes.
    void LoadData(const QByteArray &bytes);
    /// Line 0 "rows#cells" (empty counts are 0, text after a second "#" is
    /// ignored), then the cells row by row. Too few lines, or negative
    /// counts, change nothing; a count that is no number throws ConversionError.
    void ParseLines(const QStringList &lines);

    /// The opening table tag.
    QString TableTag() const;
    /// Regenerates Lines() and returns them; empty for a table without cells.
    const QStringList &Build();

private:
    QStringList m_lines;
    int m_rows = 0;
    int m_cols = 0;
    QList<QStringList> m_rowLists;
};

/// How a string grid prints.
struct GridPrintStyle {
    QString fixedColor; ///< RRGGBB, or empty when unset
    QString evenColor;
    QString oddColor;
    bool byRows = true;
    int printColumns = 0; ///< data columns per table; 0: all
};

/// "RRGGBB" of a colour, as HTML writes it.
QString htmlColorDigits(quint32 red, quint32 green, quint32 blue);

/// The printout of \a cells (rows of texts, \a cols columns, column 0 and
/// row 0 fixed) as HTML tables of style.printColumns data columns each, with
/// column 0 repeated in every table; the whole document.
QStringList gridPrintDocument(const QList<QStringList> &cells, int cols, const GridPrintStyle &style);

} // namespace vedaris
