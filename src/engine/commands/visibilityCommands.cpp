// visible and enabled: any object of the window, found among all of them.

#include "engine/commands/commandTable.h"

#include "controls/skPopMenu.h"
#include "engine/skUseStract.h"
#include "script/values.h"

#include <QWidget>

namespace vedaris {

namespace {

void cmdVisible(CommandContext &ctx)
{
    auto *w = qobject_cast<QWidget *>(ctx.engine.GetControl(ctx.arg0));
    if (!w)
        return;
    const bool show = StrToFlag(ctx.arg1, true);
    // A popup menu is no control on a page: showing it without a position
    // would pop it up at a random place, so only hiding (closing an open
    // menu) has an effect.
    if (qobject_cast<TSkPopMenu *>(w)) {
        if (!show)
            w->hide();
        return;
    }
    w->setVisible(show);
}

void cmdEnabled(CommandContext &ctx)
{
    if (auto *w = qobject_cast<QWidget *>(ctx.engine.GetControl(ctx.arg0)))
        w->setEnabled(StrToFlag(ctx.arg1, true));
}

} // namespace

void addVisibilityCommands(QHash<QString, CommandHandler> &table)
{
    table.insert(QStringLiteral("visible"), cmdVisible);
    table.insert(QStringLiteral("enabled"), cmdEnabled);
}

} // namespace vedaris
