#include "engine/favorites.h"

#include "archive/gPackUtils.h"
#include "archive/uUtils.h"
#include "controls/skPopMenu.h"
#include "engine/lookups.h"
#include "engine/skUseStract.h"
#include "engine/windowState.h"
#include "platform/platform.h"
#include "script/skCommand.h"

namespace vedaris {

namespace {

// The list exists from the first favorite on, even after every entry was
// deleted again: saving must then still clear the stored values, or the
// deleted favorites would come back at the next start.
const char *const kListCreated = "vedarisFavoritesCreated";

bool listCreated(const TSkStract &engine)
{
    return engine.property(kListCreated).toBool();
}

void setListCreated(TSkStract &engine, bool created)
{
    engine.setProperty(kListCreated, created);
}

QString valueName(qsizetype n)
{
    return QStringLiteral("favorite_") + QString::number(n);
}

QStringList favoriteMenuNames(const TSkStract &engine)
{
    return engine.FavoriteMenus.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

/// Removes the favorite whose value is \a value, the new front entry aside.
void removeOldDuplicate(TSkStract &engine, const QString &value)
{
    for (qsizetype i = 1; i < engine.Favorites.size(); ++i) {
        QString caption = engine.Favorites[i];
        const QString oldValue = (CutToken(caption, QStringLiteral("=")), caption);
        if (oldValue.compare(value, Qt::CaseInsensitive) == 0) {
            engine.Favorites.removeAt(i);
            return;
        }
    }
}

/// The item of \a menu whose action is \a action (case ignored); -1 for none.
int indexOfAction(const TSkPopMenu *menu, const QString &action)
{
    const auto &items = menu->MenuItems();
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->Action.compare(action, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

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
        const QString text = ReadReg(engine, valueName(n));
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
    setListCreated(engine, true);
    for (const QString &f : std::as_const(engine.Favorites))
        if (f.compare(entry, Qt::CaseInsensitive) == 0)
            return;
    engine.Favorites.prepend(entry);
    while (engine.Favorites.size() > kMaxFavorites)
        engine.Favorites.removeLast();

    QString value = entry;
    const QString caption = CutToken(value, QStringLiteral("="));
    bool oldEntryRemoved = false;
    for (const QString &name : favoriteMenuNames(engine)) {
        TSkPopMenu *menu = GetPopMenu(engine, name);
        if (!menu)
            continue;
        if (menu->GlobAction.isEmpty()) {
            engine.ReportError(name + QStringLiteral(".AddFavorite. Пропишите в меню glob_action для работы избранного"));
            break;
        }
        const QString action = menu->GlobAction.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0
                                   ? value
                                   : InsertValue(menu->GlobAction, value, true);
        // A favorite with another caption but the same command replaces the
        // old one: its menu item goes, and so does its entry in the list
        // (once, however many menus show it).
        const int same = indexOfAction(menu, action);
        if (same >= 0) {
            const QString oldKey = menu->ItemAt(same)->FavoriteKey;
            menu->RemoveAt(same);
            // The blocks stay counted right when the item was one of the
            // menu's own rather than a favorite.
            if (same < menu->ItemCount)
                --menu->ItemCount;
            else if (same >= menu->ItemTotal() + 1 - menu->LastCount)
                --menu->LastCount;
            if (!oldEntryRemoved && !oldKey.isEmpty()) {
                removeOldDuplicate(engine, oldKey);
                oldEntryRemoved = true;
            }
        }
        TSkItem *item = menu->InsertItem(menu->ItemCount, caption, QString(), action);
        item->FavoriteKey = value;
        if (menu->ItemTotal() > menu->ItemCount + kMaxFavorites + menu->LastCount)
            menu->RemoveAt(menu->ItemTotal() - menu->LastCount - 1);
    }
}

void DelFavorite(TSkStract &engine, const QString &text)
{
    if (!listCreated(engine))
        return;
    const int i = FindInList(engine.Favorites, text, 0);
    if (i < 0)
        return;
    engine.Favorites.removeAt(i);
    for (const QString &name : favoriteMenuNames(engine))
        if (TSkPopMenu *menu = GetPopMenu(engine, name))
            menu->RemoveByKey(text);
}

void SaveFavorites(TSkStract &engine)
{
    if (!listCreated(engine))
        return;
    for (qsizetype n = 0; n < engine.Favorites.size(); ++n)
        WriteReg(engine, valueName(n), engine.Favorites[n]);
    if (!engine.RegPath.isEmpty() && engine.Favorites.size() < kMaxFavorites) {
        auto &p = Platform::instance();
        if (p.settingsValue(regKey(engine.RegPath, valueName(engine.Favorites.size()))).isValid()) {
            for (qsizetype n = engine.Favorites.size(); n < kMaxFavorites; ++n)
                p.removeSettingsValue(regKey(engine.RegPath, valueName(n)));
        }
    }
    Platform::instance().syncSettings();
    engine.Favorites.clear();
    setListCreated(engine, false);
}

} // namespace vedaris
