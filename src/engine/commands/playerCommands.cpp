// Commands on Flash and media players. Loading, playing and seeking arrive
// with the players themselves; each handler below is where they plug in.

#include "engine/commands/commandTable.h"

#include "controls/skFlash.h"
#include "controls/skMedia.h"
#include "engine/lookups.h"

namespace vedaris {

namespace {

void cmdMediaLoad(CommandContext &ctx)
{
    if (TSkMedia *media = GetMedia(ctx.engine, ctx.arg0))
        Q_UNUSED(media); // opens arg1 and starts playing
}

void cmdMediaPause(CommandContext &ctx)
{
    if (TSkMedia *media = GetMedia(ctx.engine, ctx.arg0))
        Q_UNUSED(media);
}

void cmdMediaStop(CommandContext &ctx)
{
    if (TSkMedia *media = GetMedia(ctx.engine, ctx.arg0))
        Q_UNUSED(media); // stops and rewinds to position 0
}

void cmdMediaPlay(CommandContext &ctx)
{
    if (TSkMedia *media = GetMedia(ctx.engine, ctx.arg0))
        Q_UNUSED(media);
}

void cmdFlashView(CommandContext &ctx)
{
    if (TSkFlash *flash = GetFlash(ctx.engine, ctx.arg0))
        Q_UNUSED(flash); // the current movie in the external viewer
}

void cmdFlashLoad(CommandContext &ctx)
{
    if (TSkFlash *flash = GetFlash(ctx.engine, ctx.arg0))
        Q_UNUSED(flash); // loads the movie arg1, then plays
}

void cmdFlashPause(CommandContext &ctx)
{
    if (TSkFlash *flash = GetFlash(ctx.engine, ctx.arg0))
        Q_UNUSED(flash); // stops a playing movie where it is, otherwise plays
}

void cmdFlashPlay(CommandContext &ctx)
{
    if (TSkFlash *flash = GetFlash(ctx.engine, ctx.arg0))
        Q_UNUSED(flash);
}

void cmdFlashStop(CommandContext &ctx)
{
    if (TSkFlash *flash = GetFlash(ctx.engine, ctx.arg0))
        Q_UNUSED(flash); // stops and goes to frame 0
}

} // namespace

void addPlayerCommands(QHash<QString, CommandHandler> &table)
{
    table.insert(QStringLiteral("media_load"), cmdMediaLoad);
    table.insert(QStringLiteral("media_pause"), cmdMediaPause);
    table.insert(QStringLiteral("media_stop"), cmdMediaStop);
    table.insert(QStringLiteral("media_play"), cmdMediaPlay);
    table.insert(QStringLiteral("flash_view"), cmdFlashView);
    table.insert(QStringLiteral("flash_load"), cmdFlashLoad);
    table.insert(QStringLiteral("flash_pause"), cmdFlashPause);
    table.insert(QStringLiteral("flash_play"), cmdFlashPlay);
    table.insert(QStringLiteral("flash_stop"), cmdFlashStop);
}

} // namespace vedaris
