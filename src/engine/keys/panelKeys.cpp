// Keys of panels, parent panels, splitters and scroll boxes. The `width`
// and `height` of both panel kinds are percent sizes; they are common keys
// (commonKeys.cpp).

#include "engine/keys/controlKeyHelpers.h"

#include "controls/skPanel.h"
#include "controls/skParPanel.h"
#include "script/values.h"

namespace vedaris {

namespace {

void kVisibleEx(KeyContext &ctx, const QString &v)
{
    // A new panel is visible: it starts hidden and remembers its place, ready
    // for "panel_show_or_hide".
    if (StrToFlag(v, true))
        controlAs<TSkPanel>(ctx)->ToggleShown();
}

void kColor(KeyContext &ctx, const QString &v)
{
    controlAs<TParentPanel>(ctx)->SetColor(scriptColorToQColor(StrToScriptColor(v)));
}

} // namespace

void addPanelKeys(QHash<QString, TypeKeys> &tables)
{
    // A scripted panel shows no caption: the setter clears it after every key
    // of the section, its own `caption` key included, so the key is not listed.
    TypeKeys panel;
    panel.keys = {
        {QStringLiteral("visible_ex"), kVisibleEx},
        {QStringLiteral("action"), keyAction},
        {QStringLiteral("min_width"), keyMinWidth},
        {QStringLiteral("max_width"), keyMaxWidth},
        {QStringLiteral("min_height"), keyMinHeight},
        {QStringLiteral("anchor"), keyAnchor},
        {QStringLiteral("skin"), keySkinTheme},
    };
    panel.movingRule = true;
    tables.insert(QStringLiteral("panel"), panel);

    TypeKeys parentPanel;
    parentPanel.keys = {
        {QStringLiteral("color"), kColor},
        {QStringLiteral("min_width"), keyMinWidth},
        {QStringLiteral("min_height"), keyMinHeight},
        {QStringLiteral("action"), keyAction},
        {QStringLiteral("anchor"), keyAnchor},
    };
    parentPanel.movingRule = true;
    parentPanel.movingExcluded = {QStringLiteral("anchor"), QStringLiteral("action"), QStringLiteral("min_width"),
                                  QStringLiteral("min_height"), QStringLiteral("color")};
    tables.insert(QStringLiteral("parent_panel"), parentPanel);

    TypeKeys split;
    split.keys = {
        {QStringLiteral("action"), keyAction},
        {QStringLiteral("skin"), keySkinTheme},
    };
    tables.insert(QStringLiteral("split"), split);

    TypeKeys scrollBox;
    scrollBox.keys = {
        {QStringLiteral("anchor"), keyAnchor},
        {QStringLiteral("skin"), keySkinTheme},
    };
    tables.insert(QStringLiteral("scroll_box"), scrollBox);
}

} // namespace vedaris
