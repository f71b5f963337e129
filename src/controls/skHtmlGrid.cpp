/*
 * Renders a table as an HTML page: loading data or resuming ends in Rebuild, which shows the
 * generated lines and keeps their text for describe.
 */
#include "controls/skHtmlGrid.h"

#include <QJsonArray>

namespace vedaris {

TskHtmlGrid::TskHtmlGrid(QWidget *parent) : TSkHtml(parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
}

void TskHtmlGrid::describe(QJsonObject &out) const
{
    TSkHtml::describe(out);
    QJsonArray rows;
    for (const QStringList &row : m_table.RowLists())
        rows.append(QJsonArray::fromStringList(row));
    out.insert(QStringLiteral("rows"), rows);
    out.insert(QStringLiteral("html"), m_html);
}

void TskHtmlGrid::SetRebuild(bool on)
{
    m_rebuild = on;
    Rebuild();
}

void TskHtmlGrid::LoadGrid(const QByteArray &bytes)
{
    m_table.LoadData(bytes);
    Rebuild();
}

void TskHtmlGrid::Rebuild()
{
    // While suspended, the page and m_html keep their last content until SetRebuild(true).
    if (!m_rebuild)
        return;
    const QStringList &lines = m_table.Build();
    if (m_centred) {
        // The centred text ends in a newline, while the other branch joins the lines without one.
        const QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        m_html = text;
        ShowCentered(text, QStringLiteral("center"));
    } else {
        m_html = lines.join(QLatin1Char('\n'));
        LoadLines(lines);
    }
}

} // namespace vedaris
