#include "engine/favorites.h"

#include "engine/skUseStract.h"
#include "engine/windowState.h"
#include "platform/platform.h"

namespace vedaris {

void ReadFavorite(TSkStract &engine)
{
    if (engine.FavoriteMenus.isEmpty())
        return;
    if (engine.RegPath.isEmpty()) {
        engine.ReportError(QStringLiteral("ReadFavorite. Укажите путь в реестре (reg_dat для form)"));
        return;
    }
    // Oldest first, so the value numbered 0 ends up the newest.
    for (int n = kMaxFavorites; n >= 0; --n) {
        const QString text = Platform::instance()
                                 .settingsValue(regKey(engine.RegPath, QStringLiteral("favorite_") + QString::number(n)))
                                 .toString();
        if (!text.isEmpty())
            AddFavorite(engine, text);
    }
}

void AddFavorite(TSkStract &engine, const QString &entry)
{
    if (engine.FavoriteMenus.isEmpty()) {
        engine.ReportError(QStringLiteral("AddFavorite. Укажите меню которое хранит избранное (favorite)"));
        return;
    }
    for (const QString &f : std::as_const(engine.Favorites))
        if (f.compare(entry, Qt::CaseInsensitive) == 0)
            return;
    engine.Favorites.prepend(entry);
    while (engine.Favorites.size() > kMaxFavorites)
        engine.Favorites.removeLast();
}

void DelFavorite(TSkStract &engine, const QString &text)
{
    for (qsizetype i = 0; i < engine.Favorites.size(); ++i) {
        if (engine.Favorites[i].contains(text, Qt::CaseInsensitive)) {
            engine.Favorites.removeAt(i);
            return;
        }
    }
}

void SaveFavorites(TSkStract &engine)
{
    if (engine.Favorites.isEmpty())
        return;
    for (qsizetype n = 0; n < engine.Favorites.size(); ++n)
        WriteReg(engine, QStringLiteral("favorite_") + QString::number(n), engine.Favorites[n]);
    if (!engine.RegPath.isEmpty() && engine.Favorites.size() < kMaxFavorites) {
        auto &p = Platform::instance();
        const QString countKey = regKey(engine.RegPath, QStringLiteral("favorite_") + QString::number(engine.Favorites.size()));
        if (p.settingsValue(countKey).isValid()) {
            for (qsizetype n = engine.Favorites.size(); n < kMaxFavorites; ++n)
                p.removeSettingsValue(regKey(engine.RegPath, QStringLiteral("favorite_") + QString::number(n)));
        }
    }
    Platform::instance().syncSettings();
    engine.Favorites.clear();
}

} // namespace vedaris
