// Commands on Flash and media players; the first argument names the player.

#include "engine/commands/commandTable.h"

#include "controls/skFlash.h"
#include "controls/skMedia.h"
#include "engine/lookups.h"

namespace vedaris {

namespace {

void cmdMediaLoad(CommandContext &ctx)
{
    if (TSkMedia *media = GetMedia(ctx.engine, ctx.arg0))
        media->LoadMedia(ctx.arg1);
}

// Leaves the whole decision to PauseMedia; unlike flash_pause, nothing here tests whether the
// player is running.
void cmdMediaPause(CommandContext &ctx)
{
    if (TSkMedia *media = GetMedia(ctx.engine, ctx.arg0))
        media->PauseMedia();
}

void cmdMediaStop(CommandContext &ctx)
{
    if (TSkMedia *media = GetMedia(ctx.engine, ctx.arg0))
        media->StopMedia();
}

void cmdMediaPlay(CommandContext &ctx)
{
    if (TSkMedia *media = GetMedia(ctx.engine, ctx.arg0))
        media->PlayMedia();
}

void cmdFlashView(CommandContext &ctx)
{
    if (TSkFlash *flash = GetFlash(ctx.engine, ctx.arg0))
        flash->OpenInViewer();
}

// Loads and starts in one command, whereas media_load calls nothing beyond LoadMedia.
void cmdFlashLoad(CommandContext &ctx)
{
    if (TSkFlash *flash = GetFlash(ctx.engine, ctx.arg0))
    {
        // The clip must be in place before Play, or the start would apply to whatever was loaded
        // before.
        flash->LoadClip(ctx.arg1);
        flash->Play();
    }
}

// Works as a toggle: a playing clip is stopped and a stopped one is played, so sending the command
// twice sets the clip playing again. The frame is not reset here, which is the difference from
// flash_stop.
void cmdFlashPause(CommandContext &ctx)
{
    if (TSkFlash *flash = GetFlash(ctx.engine, ctx.arg0))
        flash->Playing() ? flash->Stop() : flash->Play();
}

void cmdFlashPlay(CommandContext &ctx)
{
    if (TSkFlash *flash = GetFlash(ctx.engine, ctx.arg0))
        flash->Play();
}

// Stop plus rewind: the clip is halted first and then put on frame 0, so the frame is not set
// while it still runs.
void cmdFlashStop(CommandContext &ctx)
{
    if (TSkFlash *flash = GetFlash(ctx.engine, ctx.arg0))
    {
        flash->Stop();
        flash->setFrameNum(0);
    }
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
