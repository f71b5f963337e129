// menu_show opens a popup menu just below the control that asked for it;
// menu_del_favore removes a favorite.

#include "engine/commands/commandTable.h"

#include "controls/skButton.h"
#include "controls/skPopMenu.h"
#include "controls/skSpeedButton.h"
#include "engine/favorites.h"
#include "engine/lookups.h"
#include "engine/menuBuilder.h"
#include "platform/platform.h"

namespace vedaris {

namespace {

// A command from a hot key carries no position: the anchor argument names
// the button (or speed button) to open below. A button click carries its own
// position, and the anchor argument is then not looked at.
void cmdMenuShow(CommandContext &ctx)
{
    TSkPopMenu *menu = GetPopMenu(ctx.engine, ctx.arg0);
    if (!menu)
        return;
    FillHistoryMenu(ctx.engine, menu);
    RHelpAction at = ctx.action;
    if (at.Height == 0 && at.X == 0 && at.Y == 0 && !ctx.arg1.isEmpty()) {
        const SkControl *anchor = withoutReports(ctx.engine, [&]() -> const SkControl * {
            if (auto *button = GetButton(ctx.engine, ctx.arg1))
                return button;
            return GetSpButton(ctx.engine, ctx.arg1);
        });
        if (anchor)
            at = anchor->helpAction();
        else
            Platform::instance().showMessage(MessageKind::Plain,
                                             QStringLiteral("menu_show. Не найден контрол ") + ctx.arg1);
    }
    menu->Popup(at.X, at.Y + at.Height);
}

// The whole argument text: a favorite's command may hold "*" itself.
void cmdMenuDelFavore(CommandContext &ctx)
{
    DelFavorite(ctx.engine, ctx.command.ArgText);
}

} // namespace

void addMenuCommands(QHash<QString, CommandHandler> &table)
{
    table.insert(QStringLiteral("menu_show"), cmdMenuShow);
    table.insert(QStringLiteral("menu_del_favore"), cmdMenuDelFavore);
}

} // namespace vedaris
