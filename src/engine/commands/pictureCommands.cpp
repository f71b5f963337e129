// Commands on zoomable pictures. Showing and hiding is the widget's own;
// loading, saving, printing and the wallpaper arrive with the picture
// control, and each handler below is where they plug in.

#include "engine/commands/commandTable.h"

#include "controls/skImage.h"
#include "engine/lookups.h"
#include "script/values.h"

namespace vedaris {

namespace {

void cmdImgLoad(CommandContext &ctx)
{
    if (TSkImage *image = GetImage(ctx.engine, ctx.arg0))
        Q_UNUSED(image); // loads the picture file arg1
}

void cmdImgSaveAs(CommandContext &ctx)
{
    if (TSkImage *image = GetImage(ctx.engine, ctx.arg0))
        Q_UNUSED(image); // JPEG through a save dialog
}

void cmdImgWallpaper(CommandContext &ctx)
{
    if (TSkImage *image = GetImage(ctx.engine, ctx.arg0))
        Q_UNUSED(image);
}

void cmdImgVisible(CommandContext &ctx)
{
    if (TSkImage *image = GetImage(ctx.engine, ctx.arg0))
        image->setVisible(StrToFlag(ctx.arg1, true));
}

void cmdImgPrint(CommandContext &ctx)
{
    if (TSkImage *image = GetImage(ctx.engine, ctx.arg0))
        Q_UNUSED(image); // through the print preview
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
