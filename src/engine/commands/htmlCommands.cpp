// Commands on HTML views: pages, their history, selection, printing. The
// print preview is a window of a higher layer and arrives with it.

#include "engine/commands/commandTable.h"

#include "controls/htmlPrint.h"
#include "controls/skHtml.h"
#include "engine/htmlWindowHooks.h"
#include "engine/lookups.h"
#include "script/values.h"


namespace vedaris {

namespace {

// html_back and html_forward: one step through the history, then the linked
// tree follows the page now shown.
void stepHistory(CommandContext &ctx, int step)
{
    if (TSkHtml *view = GetHtml(ctx.engine, ctx.arg0)) {
        view->SetHistoryIndex(view->HistoryIndex() + step);
        view->SyncTree(view->CurrentFile());
    }
}

void cmdHtmlBack(CommandContext &ctx)
{
    stepHistory(ctx, +1);
}

void cmdHtmlForward(CommandContext &ctx)
{
    stepHistory(ctx, -1);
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

// A page found nowhere throws PageNotFound out of the dispatcher, so the
// commands after it do not run and the message reaches the error report.
void cmdHtmlLoad(CommandContext &ctx)
{
    if (TSkHtml *view = GetHtml(ctx.engine, ctx.arg0)) {
        view->SyncTree(ctx.arg1);
        view->LoadPage(ctx.arg1);
    }
}

void cmdHtmlPrint(CommandContext &ctx)
{
    // The printing layer, once installed, counts and prints the pages with the
    // page store the preview uses; the view's own printing serves before that.
    TSkHtml *view = GetHtml(ctx.engine, ctx.arg0);
    if (!view)
        return;
    if (htmlWindowHooks().PrintHtml)
        htmlWindowHooks().PrintHtml(view);
    else
        PrintHtml(view);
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
        view->ScrollTo(0);
}

void cmdHtmlGoHistory(CommandContext &ctx)
{
    TSkHtml *view = GetHtml(ctx.engine, ctx.arg0);
    if (!view)
        return;
    // A non-numeric index ends the command string, as every integer argument does.
    view->SetHistoryIndex(StrToInt(ctx.arg1));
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
