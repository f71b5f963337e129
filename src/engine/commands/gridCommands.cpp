// grid_print: printing arrives with the grid's own data model; the handler
// below is where it plugs in.

#include "engine/commands/commandTable.h"

#include "controls/skGrid.h"
#include "engine/lookups.h"

namespace vedaris {

namespace {

void cmdGridPrint(CommandContext &ctx)
{
    if (TSkGrid *grid = GetGrid(ctx.engine, ctx.arg0))
        Q_UNUSED(grid);
}

} // namespace

void addGridCommands(QHash<QString, CommandHandler> &table)
{
    table.insert(QStringLiteral("grid_print"), cmdGridPrint);
}

} // namespace vedaris
