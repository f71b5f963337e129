// Show-or-hide commands of panels, parent panels and splitters: each comes
// back where it was hidden.

#include "engine/commands/commandTable.h"

#include "controls/skPanel.h"
#include "controls/skParPanel.h"
#include "controls/skSplitter.h"
#include "engine/lookups.h"

namespace vedaris {

namespace {

// ctx.arg0 names the splitter. A null lookup result ends the command without effect, and the
// command string carries no wanted state, so the control itself decides which way to flip.
void cmdSplitShowOrHide(CommandContext &ctx)
{
    if (auto *splitter = GetSplitter(ctx.engine, ctx.arg0))
        splitter->ToggleShown();
}

void cmdPanelShowOrHide(CommandContext &ctx)
{
    if (auto *panel = GetPanel(ctx.engine, ctx.arg0))
        panel->ToggleShown();
}

void cmdParPanelShowOrHide(CommandContext &ctx)
{
    if (auto *panel = GetParentPanel(ctx.engine, ctx.arg0))
        panel->ToggleShown();
}

} // namespace

// The keys are matched by QHash exactly, letter case included, so a lookup needs these spellings.
// Panels and parent panels have separate lookups and therefore separate commands.
void addPanelCommands(QHash<QString, CommandHandler> &table)
{
    table.insert(QStringLiteral("split_show_or_hide"), cmdSplitShowOrHide);
    table.insert(QStringLiteral("panel_show_or_hide"), cmdPanelShowOrHide);
    table.insert(QStringLiteral("parpanel_show_or_hide"), cmdParPanelShowOrHide);
}

} // namespace vedaris
