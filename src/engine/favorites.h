#pragma once
// Favorites: at most 20 entries "caption=value", newest first, kept in the
// settings store as "favorite_" + n under the window's reg_dat key and shown
// in every popup menu marked `favorite`.

#include <QString>

namespace vedaris {

class TSkStract;

constexpr int kMaxFavorites = 20;

void ReadFavorite(TSkStract &engine);
void AddFavorite(TSkStract &engine, const QString &entry);
void DelFavorite(TSkStract &engine, const QString &text);
void SaveFavorites(TSkStract &engine);

} // namespace vedaris
