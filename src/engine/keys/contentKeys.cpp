// Types whose own keys come with their content: HTML views, trees and
// players. Until then they take the keys every control shares, so a script
// that uses them lays out right. Pictures, strips, grids and diagrams have
// their tables in pictureKeys.cpp.

#include "engine/keys/controlKeyHelpers.h"

#include "archive/gPackUtils.h"
#include "controls/skFlash.h"
#include "controls/skMedia.h"
#include "engine/lookups.h"
#include "script/values.h"

namespace vedaris {

namespace {

// Players -------------------------------------------------------------------------

void kFlashLoad(KeyContext &ctx, const QString &v)
{
    auto *flash = controlAs<TSkFlash>(ctx);
    flash->LoadClip(AppPath(v));
    flash->Play();
}

void kFlashLoop(KeyContext &ctx, const QString &v) { controlAs<TSkFlash>(ctx)->setLoop(StrToFlag(v, false)); }

void kFlashTrackBar(KeyContext &ctx, const QString &v)
{
    if (TSkTrackBar *bar = GetTrackBar(ctx.engine, v))
        controlAs<TSkFlash>(ctx)->AttachTrackBar(bar);
}

// The application directory and the value, without further resolution.
void kMediaLoad(KeyContext &ctx, const QString &v) { controlAs<TSkMedia>(ctx)->LoadMedia(v.isEmpty() ? v : AppDir() + v); }

void kMediaTrackBar(KeyContext &ctx, const QString &v)
{
    if (TSkTrackBar *bar = GetTrackBar(ctx.engine, v))
        controlAs<TSkMedia>(ctx)->AttachTrackBar(bar);
}

} // namespace

void addContentKeys(QHash<QString, TypeKeys> &tables)
{
    const std::pair<QString, KeyHandler> anchor{QStringLiteral("anchor"), keyAnchor};
    const std::pair<QString, KeyHandler> action{QStringLiteral("action"), keyAction};
    const std::pair<QString, KeyHandler> skin{QStringLiteral("skin"), keySkinTheme};

    addHtmlTreeKeys(tables);
    tables.insert(QStringLiteral("flash"), table({anchor,
                                                  {QStringLiteral("load"), kFlashLoad},
                                                  {QStringLiteral("loop"), kFlashLoop},
                                                  {QStringLiteral("track_bar"), kFlashTrackBar}}));
    // A media player has no area of its own: its geometry keys have nothing to act on.
    tables.insert(QStringLiteral("media"), table({{QStringLiteral("load"), kMediaLoad},
                                                  {QStringLiteral("track_bar"), kMediaTrackBar}}));
}

} // namespace vedaris
