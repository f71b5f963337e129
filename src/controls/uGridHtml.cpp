/*
 * Keeps a grid of cell texts and writes it as one HTML table; separate functions print a string
 * grid as a series of tables. LoadData decodes the bytes, ParseLines checks the counts, sizes the
 * grid and fills it, and Build turns the cells into m_lines. Those lines are not updated when
 * cells or settings change, so Build has to run again before they are read. Cell texts enter the
 * HTML as they stand, markup included.
 */
#include "controls/uGridHtml.h"

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "archive/textCodec.h"
#include "controls/htmlPrint.h"
#include "platform/platform.h"
#include "script/values.h"

namespace vedaris {

void TGridHtml::SetRowCount(int n)
{
    n = qMax(0, n);
    // The limit is on the product: with 1000 columns at most 1000 rows are kept. The division
    // needs a column count above zero.
    if (m_cols > 0)
        n = int(qMin<qint64>(n, kMaxGridCells / m_cols));
    m_rows = n;
    while (m_rowLists.size() > n)
        m_rowLists.removeLast();
    while (m_rowLists.size() < n)
        m_rowLists.append(QStringList());
}

void TGridHtml::SetColCount(int n)
{
    n = qMax(0, n);
    if (m_rows > 0)
        n = int(qMin<qint64>(n, kMaxGridCells / m_rows));
    m_cols = n;
    for (QStringList &row : m_rowLists) {
        while (row.size() > n)
            row.removeLast();
        // Padding cells hold a blank, not an empty text, so Build writes the blank itself; only
        // cells emptied later, as by ClearCells, come out as &nbsp;.
        while (row.size() < n)
            row.append(QStringLiteral(" "));
    }
}

void TGridHtml::SetSize(int rows, int cols)
{
    // Rows come first: SetColCount pads the rows that exist, so rows added after it would stay
    // without cells.
    SetRowCount(rows);
    SetColCount(cols);
}

void TGridHtml::ClearCells()
{
    for (QStringList &row : m_rowLists)
        for (QString &cell : row)
            cell.clear();
}

QStringList *TGridHtml::Row(int index)
{
    if (index < 0 || index >= m_rowLists.size()) {
        Platform::instance().showMessage(
            MessageKind::Plain,
            QStringLiteral("Ошибка при обращение к таблице.\r\nСтрока: %1. Размер таблицы: %2,%3")
                .arg(index).arg(m_rows).arg(m_cols));
        return nullptr;
    }
    // Points into m_rowLists, so a later change of the row count can leave the pointer dangling.
    return &m_rowLists[index];
}

void TGridHtml::LoadData(const QByteArray &bytes)
{
    ParseLines(splitStringList(decodeCourseText(bytes)));
}

namespace {

int countField(const QString &text)
{
    return text.isEmpty() ? 0 : StrToInt(text);
}

} // namespace

void TGridHtml::ParseLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    QString head = lines.first();
    const int rows = countField(CutToken(head, QStringLiteral("#")));
    const int cols = countField(CutToken(head, QStringLiteral("#")));
    // Widened before multiplying, as two large counts would overflow an int.
    const qint64 cells = qint64(rows) * cols;
    // Each side is bounded too: a grid of no rows may not claim a billion columns.
    if (rows < 0 || cols < 0 || qint64(qMax(rows, 1)) * qMax(cols, 1) > kMaxGridCells || lines.size() - 1 < cells)
        return;
    SetSize(rows, cols);
    ClearCells();
    int line = 1;
    for (QStringList &row : m_rowLists)
        for (QString &cell : row)
            cell = lines.at(line++);
}

namespace {

// Width and height of the table tag: nothing, "100%" or pixels.
QString sizeText(int size)
{
    if (size == 0)
        return QStringLiteral("100%");
    return size < 0 ? QString() : QString::number(size);
}

} // namespace

QString TGridHtml::TableTag() const
{
    // Cell widths take precedence over TableWidth. With FirstCellWidth 100, CellWidth 50 and 4
    // columns the tag says 100 + 3 * 50 = 250; only a sum of 0 falls back to TableWidth.
    qint64 w = FirstCellWidth;
    if (w != 0)
        w += qint64(m_cols - 1) * CellWidth;
    else
        w = qint64(m_cols) * CellWidth;
    const QString width = w != 0 ? QString::number(w) : sizeText(TableWidth);
    const QString height = sizeText(TableHeight);
    QString tag = QStringLiteral("<table");
    if (!width.isEmpty())
        tag += QStringLiteral(" width=\"") + width + QLatin1Char('"');
    if (!height.isEmpty())
        tag += QStringLiteral(" height=\"") + height + QLatin1Char('"');
    tag += QStringLiteral(" border=\"0\" cellpadding=\"5\" cellspacing=\"%1\">").arg(CellSpacing);
    return tag;
}

const QStringList &TGridHtml::Build()
{
    m_lines.clear();
    if (m_rows == 0 || m_cols == 0)
        return m_lines;
    // Each row takes its cells plus the opening and closing tr, and the table tags add two: 2 rows
    // of 3 cells make 12 lines.
    m_lines.reserve(qsizetype(m_rows) * (m_cols + 2) + 2);
    m_lines << TableTag();
    // Callers pass positions counted from 1, so the first row or column gets OddColor.
    const auto colour = [this](int counted) { return counted % 2 == 0 ? EvenColor : OddColor; };
    for (int i = 0; i < m_rowLists.size(); ++i) {
        m_lines << QStringLiteral("<tr>");
        const QStringList &row = m_rowLists.at(i);
        for (int j = 0; j < row.size(); ++j) {
            QString width;
            // Only the first row carries widths, since they set the columns for the whole table. A
            // FirstCellWidth of 0 lets column 0 use CellWidth like the others.
            if (i == 0) {
                const int w = j == 0 && FirstCellWidth != 0 ? FirstCellWidth : CellWidth;
                if (w != 0)
                    width = QStringLiteral("Width=\"%1\" ").arg(w);
            }
            const QString &text = row.at(j);
            m_lines << QStringLiteral("<td ") + width + QStringLiteral("bgcolor=\"")
                           + colour(ByRows ? i + 1 : j + 1) + QStringLiteral("\">")
                           + (text.isEmpty() ? QStringLiteral("&nbsp;") : text) + QStringLiteral("</td>");
        }
        m_lines << QStringLiteral("</tr>");
    }
    m_lines << QStringLiteral("</table>");
    return m_lines;
}

QString htmlColorDigits(quint32 red, quint32 green, quint32 blue)
{
    // Only the low eight bits of each part count, and each is padded to two digits: 255, 10, 0
    // gives "FF0A00".
    return QStringLiteral("%1%2%3")
        .arg(red & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(green & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(blue & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

namespace {

void printCell(QStringList &out, const QString &colour, const QString &text)
{
    QString open = QStringLiteral("     <td");
    // The style holds bare digits, so the "#" is added here; an unset colour leaves the attribute
    // out.
    if (!colour.isEmpty())
        open += QStringLiteral(" bgcolor=\"#") + colour + QLatin1Char('"');
    out << open + QLatin1Char('>');
    out << (text.isEmpty() ? QStringLiteral("&nbsp") : text);
    out << QStringLiteral("      </td>");
}

// One table of the printout: column 0, then the data columns first..last.
void printTable(QStringList &out, const QList<QStringList> &cells, int first, int last,
                const GridPrintStyle &style)
{
    out << QStringLiteral("<table border=\"1\" cellpadding=\"2\" cellspacing=\"0\">");
    for (int i = 0; i < cells.size(); ++i) {
        const QStringList &row = cells.at(i);
        // Rows may be shorter than the column count; the cells they lack print as empty.
        const auto text = [&row](int c) { return c < row.size() ? row.at(c) : QString(); };
        out << QStringLiteral("  <tr>");
        printCell(out, style.fixedColor, text(0));
        for (int c = first; c <= last; ++c) {
            // Row and column 0 are the fixed ones, so the first data row or column is number 1 and
            // takes oddColor. c is the column's index in the grid, not in this table, so a column
            // keeps its colour in whichever table it appears.
            const int counted = style.byRows ? i : c;
            const QString &colour = i == 0 ? style.fixedColor
                                    : counted % 2 == 0 ? style.evenColor : style.oddColor;
            printCell(out, colour, text(c));
        }
        out << QStringLiteral("  </tr>");
    }
    out << QStringLiteral("</table><p>");
}

} // namespace

QStringList gridPrintDocument(const QList<QStringList> &cells, int cols, const GridPrintStyle &style)
{
    QStringList out;
    const int last = cols - 1;
    if (cells.isEmpty()) {
        // No rows: no tables, however many columns the grid claims.
    } else if (last < 1) {
        // Only the fixed column: one table of it.
        if (cols == 1)
            printTable(out, cells, 1, 0, style);
    } else {
        int e = 1;
        // f is the number of data columns less one, so a table spans e to e + f. With 6 columns
        // and printColumns 3, f is 2 and the first table holds columns 1 to 3. A count of 0 or
        // below takes them all.
        int f = style.printColumns > 0 ? style.printColumns - 1 : last;
        if (e + f > last)
            f = last - e;
        for (;;) {
            printTable(out, cells, e, e + f, style);
            if (e + f >= last)
                break;
            // One data column per table still moves on by one column.
            e += qMax(f, 1);
            if (e + f > last)
                f = last - e;
        }
    }
    // Reached on every path, so a grid without rows still gives a document, just without tables.
    AddHtmlFooter(out);
    AddHtmlHeader(out, QString());
    return out;
}

} // namespace vedaris
