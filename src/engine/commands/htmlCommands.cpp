// Commands on HTML views. Selection, copying and scrolling are the text
// browser's own; page loading, the view's history and printing arrive with
// the HTML view's page loader, and each handler below is where they plug in.

#include "engine/commands/commandTable.h"

#include "controls/skHtml.h"
#include "engine/htmlWindowHooks.h"
#include "engine/lookups.h"
#include "script/values.h"

#include <QScrollBar>

namespace vedaris {

namespace {

void cmdHtmlBack(CommandContext &ctx)
{
    if (TSkHtml *view = GetHtml(ctx.engine, ctx.arg0))
        Q_UNUSED(view); // one step to an older page, then the linked tree follows
}

void cmdHtmlForward(CommandContext &ctx)
{
    if (TSkHtml *view = GetHtml(ctx.engine, ctx.arg0))
        Q_UNUSED(view); // one step to a newer page, then the linked tree follows
}

void cmdHtmlCopy(CommandContext &ctx)
{
    if (TSkHtml *view = GetHtml(ctx.engine, ctx.arg0))
        view->copy();
}

void cmdHtmlSelAll(CommandContext &ctx)
{
    if (TSkHtml *view = GetHtml(ctx.engine, ctx.arg0)) {
        view->setFocus();
        view->selectAll();
    }
}

void cmdHtmlLoad(CommandContext &ctx)
{
    if (TSkHtml *view = GetHtml(ctx.engine, ctx.arg0))
        Q_UNUSED(view); // the linked tree goes to arg1 first, then the page loads
}

void cmdHtmlPrint(CommandContext &ctx)
{
    TSkHtml *view = GetHtml(ctx.engine, ctx.arg0);
    if (view && htmlWindowHooks().PrintHtml)
        htmlWindowHooks().PrintHtml(view);
}

void cmdHtmlPreview(CommandContext &ctx)
{
    TSkHtml *view = GetHtml(ctx.engine, ctx.arg0);
    if (view && htmlWindowHooks().PreviewHtml)
        htmlWindowHooks().PreviewHtml(ctx.engine.Form, view);
}

void cmdHtmlGoTop(CommandContext &ctx)
{
    if (TSkHtml *view = GetHtml(ctx.engine, ctx.arg0))
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
}

void cmdHtmlGoHistory(CommandContext &ctx)
{
    TSkHtml *view = GetHtml(ctx.engine, ctx.arg0);
    if (!view)
        return;
    // A non-numeric index ends the command string, as every integer argument does.
    const int index = StrToInt(ctx.arg1);
    Q_UNUSED(index); // the view's history index (an index outside the history is ignored)
}

} // namespace

void addHtmlCommands(QHash<QString, CommandHandler> &table)
{
    table.insert(QStringLiteral("html_back"), cmdHtmlBack);
    table.insert(QStringLiteral("html_forward"), cmdHtmlForward);
    table.insert(QStringLiteral("html_copy"), cmdHtmlCopy);
    table.insert(QStringLiteral("html_sel_all"), cmdHtmlSelAll);
    table.insert(QStringLiteral("html_load"), cmdHtmlLoad);
    table.insert(QStringLiteral("html_print"), cmdHtmlPrint);
    table.insert(QStringLiteral("html_preview"), cmdHtmlPreview);
    table.insert(QStringLiteral("html_go_top"), cmdHtmlGoTop);
    table.insert(QStringLiteral("html_go_history"), cmdHtmlGoHistory);
}

} // namespace vedaris
