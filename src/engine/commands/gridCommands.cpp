// grid_print: the grid's cells as HTML tables in the print preview.

#include "engine/commands/commandTable.h"

#include "controls/skGrid.h"
#include "engine/commands/printPreview.h"
#include "engine/lookups.h"

namespace vedaris {

namespace {

void cmdGridPrint(CommandContext &ctx)
{
    if (TSkGrid *grid = GetGrid(ctx.engine, ctx.arg0))
        grid->PrintGrid(previewIn(ctx.engine));
}

} // namespace

void addGridCommands(QHash<QString, CommandHandler> &table)
{
    table.insert(QStringLiteral("grid_print"), cmdGridPrint);
}

} // namespace vedaris
