// Commands on zoomable pictures: loading, showing and hiding, saving,
// printing and the wallpaper.

#include "engine/commands/commandTable.h"

#include "controls/skHtml.h"
#include "controls/skImage.h"
#include "engine/commands/printPreview.h"
#include "engine/htmlWindowHooks.h"
#include "engine/lookups.h"
#include "engine/skUseStract.h"
#include "script/values.h"

namespace vedaris {

/// The print preview of the window's engine, as html_preview opens it.
PrintPreview previewIn(TSkStract &engine)
{
    // The lambda holds the engine by reference, so the engine must outlive the returned
    // PrintPreview. Both the hook and engine.Form are read when the preview is called, so a hook
    // installed after this point is still used.
    return [&engine](TSkHtml *view) {
        if (htmlWindowHooks().PreviewHtml)
            htmlWindowHooks().PreviewHtml(engine.Form, view);
    };
}

namespace {

void cmdImgLoad(CommandContext &ctx)
{
    if (TSkImage *image = GetImage(ctx.engine, ctx.arg0))
        image->LoadImage(ctx.arg1);
}

void cmdImgSaveAs(CommandContext &ctx)
{
    if (TSkImage *image = GetImage(ctx.engine, ctx.arg0))
        image->SaveAsJpeg();
}

void cmdImgWallpaper(CommandContext &ctx)
{
    if (TSkImage *image = GetImage(ctx.engine, ctx.arg0))
        image->SetAsWallpaper();
}

// Reads the flag with the same StrToFlag call as the general visible command, but finds its target
// through GetImage instead of engine.GetControl.
void cmdImgVisible(CommandContext &ctx)
{
    if (TSkImage *image = GetImage(ctx.engine, ctx.arg0))
        image->setVisible(StrToFlag(ctx.arg1, true));
}

// PrintImage gets a callback that takes the view to preview, so the image is handed neither the
// engine nor the window.
void cmdImgPrint(CommandContext &ctx)
{
    if (TSkImage *image = GetImage(ctx.engine, ctx.arg0))
        image->PrintImage(previewIn(ctx.engine));
}

} // namespace

void addPictureCommands(QHash<QString, CommandHandler> &table)
{
    table.insert(QStringLiteral("img_load"), cmdImgLoad);
    table.insert(QStringLiteral("img_save_as"), cmdImgSaveAs);
    table.insert(QStringLiteral("img_wallpaper"), cmdImgWallpaper);
    table.insert(QStringLiteral("img_visible"), cmdImgVisible);
    table.insert(QStringLiteral("img_print"), cmdImgPrint);
}

} // namespace vedaris
