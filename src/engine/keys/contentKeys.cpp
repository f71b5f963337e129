// Types whose own keys come with their content: HTML views, trees and
// players. Until then they take the keys every control shares, so a script
// that uses them lays out right. Pictures, strips, grids and diagrams have
// their tables in pictureKeys.cpp.

#include "engine/keys/controlKeyHelpers.h"

namespace vedaris {

namespace {

TypeKeys table(KeyList keys, bool movingRule = false)
{
    TypeKeys t;
    t.keys = std::move(keys);
    t.movingRule = movingRule;
    return t;
}

} // namespace

void addContentKeys(QHash<QString, TypeKeys> &tables)
{
    const std::pair<QString, KeyHandler> anchor{QStringLiteral("anchor"), keyAnchor};
    const std::pair<QString, KeyHandler> action{QStringLiteral("action"), keyAction};
    const std::pair<QString, KeyHandler> skin{QStringLiteral("skin"), keySkinTheme};

    addHtmlTreeKeys(tables);
    tables.insert(QStringLiteral("flash"), table({anchor}));
    // A media player has no area of its own: its geometry keys have nothing to act on.
    tables.insert(QStringLiteral("media"), table({}));
}

} // namespace vedaris
