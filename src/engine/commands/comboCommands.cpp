// combo_load: refills a combo box and selects its first item, which runs the
// box's action for that item (a change of the selection always does).

#include "engine/commands/commandTable.h"

#include "controls/skComboBox.h"
#include "engine/lookups.h"

namespace vedaris {

namespace {

void cmdComboLoad(CommandContext &ctx)
{
    auto *box = GetComboBox(ctx.engine, ctx.arg0);
    if (!box)
        return;
    box->Load(ctx.arg1);
    box->SetItemIndex(-1);
    box->SetItemIndex(0);
}

} // namespace

void addComboCommands(QHash<QString, CommandHandler> &table)
{
    table.insert(QStringLiteral("combo_load"), cmdComboLoad);
}

} // namespace vedaris
