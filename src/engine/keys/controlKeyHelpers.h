#pragma once
// What the key tables of the control families share: the theme object, the
// `skin` and `anchor` keys, the stored action, size constraints and typed
// access to the control a key is applied to.

#include "engine/keys/keyTable.h"

#include <QHash>
#include <QString>

class QWidget;

namespace vedaris {

/// The control of \a ctx as \a T, or nullptr.
template <class T> T *controlAs(KeyContext &ctx)
{
    return qobject_cast<T *>(ctx.object);
}

/// Sets the theme object a skin's selectors match. Before the control was
/// first polished the property is enough (polishing reads it); afterwards the
/// style has to polish it again.
void setControlTheme(QWidget *control, const QString &theme);

/// `skin` on controls that take a theme object only: field 1, when not empty.
void keySkinTheme(KeyContext &ctx, const QString &value);
/// `skin` on buttons and combo boxes: field 1 as the theme object, then field
/// 2 registered with the window's skin registry as written; only a file the
/// registry takes as new gives the control a style sheet of its own.
void keySkinThemeAndFile(KeyContext &ctx, const QString &value);
/// `anchor`: places the control by its anchor geometry and adds the anchors
/// it names; a panel given neither edge of an axis centres itself on it.
void keyAnchor(KeyContext &ctx, const QString &value);
/// `action`: the command string the control carries.
void keyAction(KeyContext &ctx, const QString &value);
/// `hint`: the control's tooltip.
void keyHint(KeyContext &ctx, const QString &value);
/// `min_width`, `min_height`, `max_width`, `max_height`: 0 is no limit.
void keyMinWidth(KeyContext &ctx, const QString &value);
void keyMinHeight(KeyContext &ctx, const QString &value);
void keyMaxWidth(KeyContext &ctx, const QString &value);
void keyMaxHeight(KeyContext &ctx, const QString &value);

/// Key name -> handler, written as a braced list in each family's file.
using KeyList = QHash<QString, KeyHandler>;

/// A type's key table, with or without the Moving rule after its keys.
inline TypeKeys table(KeyList keys, bool movingRule = false)
{
    TypeKeys t;
    t.keys = std::move(keys);
    t.movingRule = movingRule;
    return t;
}

// The families' tables.
void addButtonKeys(QHash<QString, TypeKeys> &tables);
void addPanelKeys(QHash<QString, TypeKeys> &tables);
void addInputKeys(QHash<QString, TypeKeys> &tables);
void addListKeys(QHash<QString, TypeKeys> &tables);
/// Types whose keys of their own come with their content (HTML views, trees,
/// players, pictures, grids, diagrams): the shared keys only for now.
void addContentKeys(QHash<QString, TypeKeys> &tables);
/// HTML views, content trees and extended trees (called by addContentKeys).
void addHtmlTreeKeys(QHash<QString, TypeKeys> &tables);
/// Pictures, the picture strip, grids, HTML tables and diagrams.
void addPictureKeys(QHash<QString, TypeKeys> &tables);

} // namespace vedaris
