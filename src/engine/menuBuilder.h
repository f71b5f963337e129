#pragma once
// Popup menus built from `pop_menu` sections, and the history menus that
// list the pages of an HTML view or the nodes of a content tree.

#include <QString>

namespace vedaris {

class TSkStract;
class TSkPopMenu;

/// Fills \a menu from the keys of section \a section.
void BuildMenu(TSkStract &engine, TSkPopMenu *menu, const QString &section);
/// Rebuilds a history menu from its target's history; false when the menu has no history key.
bool FillHistoryMenu(TSkStract &engine, TSkPopMenu *menu);

} // namespace vedaris
