#include "controls/skGrid.h"

#include <QHeaderView>

namespace vedaris {

TSkGrid::TSkGrid(QWidget *parent) : QTableWidget(5, 5, parent)
{
    // The fixed row and column are cells of the grid, not headers.
    horizontalHeader()->hide();
    verticalHeader()->hide();
}

void TSkGrid::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("rows"), rowCount());
    out.insert(QStringLiteral("columns"), columnCount());
}

} // namespace vedaris
