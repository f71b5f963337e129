// Commands on labels, buttons and speed buttons.

#include "engine/commands/commandTable.h"

#include "controls/skButton.h"
#include "controls/skLabel.h"
#include "controls/skSpeedButton.h"
#include "engine/lookups.h"
#include "script/values.h"

namespace vedaris {

namespace {

void cmdLabel(CommandContext &ctx)
{
    // As in the other handlers here, a lookup that gives null makes the command do nothing.
    if (auto *label = GetLabel(ctx.engine, ctx.arg0))
        label->SetCaption(ctx.arg1);
}

// The click runs with the button as its anchor, exactly as a user's click.
void cmdClickBut(CommandContext &ctx)
{
    if (auto *button = GetButton(ctx.engine, ctx.arg0))
        clickObject(ctx.engine, button);
}

// Differs from click_but only in the lookup. A conversion error in the clicked button's commands
// passes through to the caller and ends the command string.
void cmdClickSpBut(CommandContext &ctx)
{
    if (auto *button = GetSpButton(ctx.engine, ctx.arg0))
        clickObject(ctx.engine, button);
}

void cmdSpButtonDown(CommandContext &ctx)
{
    // Sets the state from the second argument, so repeating the command with the same argument
    // asks for the same state.
    if (auto *button = GetSpButton(ctx.engine, ctx.arg0))
        button->SetDown(StrToFlag(ctx.arg1, true));
}

void cmdSButtonDown(CommandContext &ctx)
{
    // Takes no state: each run flips the button, so two runs cancel out.
    if (auto *button = GetSpButton(ctx.engine, ctx.arg0))
        button->ToggleDown();
}

void cmdSpButtonShowOrHide(CommandContext &ctx)
{
    if (auto *button = GetSpButton(ctx.engine, ctx.arg0))
        button->ToggleVisible();
}

void cmdButtonShowOrHide(CommandContext &ctx)
{
    if (auto *button = GetButton(ctx.engine, ctx.arg0))
        button->ToggleVisible();
}

} // namespace

// Keys must be lower case to be found by the dispatcher. spbutton_down and sbutton_down differ by
// one letter and both act on speed buttons, the first setting, the second toggling. Inserting a
// key already in the table replaces its handler.
void addButtonCommands(QHash<QString, CommandHandler> &table)
{
    table.insert(QStringLiteral("label"), cmdLabel);
    table.insert(QStringLiteral("click_but"), cmdClickBut);
    table.insert(QStringLiteral("click_spbut"), cmdClickSpBut);
    table.insert(QStringLiteral("spbutton_down"), cmdSpButtonDown);
    table.insert(QStringLiteral("sbutton_down"), cmdSButtonDown);
    table.insert(QStringLiteral("spbutton_show_or_hide"), cmdSpButtonShowOrHide);
    table.insert(QStringLiteral("button_show_or_hide"), cmdButtonShowOrHide);
}

} // namespace vedaris
