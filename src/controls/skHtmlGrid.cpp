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
    if (!m_rebuild)
        return;
    const QStringList &lines = m_table.Build();
    if (m_centred) {
        const QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        showHtml(QStringLiteral("<table width=\"100%\" height=\"100%\" border=\"0\"><tr><td><div align=\"center\">\n")
             + text + QStringLiteral("\n</div></td></tr></table>"));
    } else {
        showHtml(lines.join(QLatin1Char('\n')));
    }
}

void TskHtmlGrid::showHtml(const QString &html)
{
    m_html = html;
    setHtml(html);
}

void TskHtmlGrid::SetFontName(const QString &name)
{
    QFont f = document()->defaultFont();
    f.setFamily(name);
    document()->setDefaultFont(f);
}

void TskHtmlGrid::SetFontSize(int points)
{
    QFont f = document()->defaultFont();
    if (points > 0)
        f.setPointSize(qMin(points, 1000));
    document()->setDefaultFont(f);
}

} // namespace vedaris
