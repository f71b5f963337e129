#pragma once
// The property setter is table-driven: one table per object type, key name
// (lower case) -> handler. Each handler parses its value with the value
// parsers and calls the object's own typed operation. A type family lives in
// one file (formKeys.cpp, buttonKeys.cpp, ...); keyTables() collects them.

#include <QHash>
#include <QSet>
#include <QString>

class QObject;
class QWidget;

namespace vedaris {

class TSkStract;
class TSkForm;

struct KeyContext {
    TSkStract &engine;
    QObject *object;      ///< the control, or the window for form sections
    const QString &name;  ///< section name
    const QString &type;  ///< lower-case type
    const QString &key;   ///< lower-case key
};

using KeyHandler = void (*)(KeyContext &ctx, const QString &value);

struct TypeKeys {
    QHash<QString, KeyHandler> keys;
    /// After each key of the type pass the window's Moving flag hands the
    /// control's mouse presses to the window's drag handler.
    bool movingRule = false;
    /// Keys after which the Moving rule does not run.
    QSet<QString> movingExcluded;
};

/// Every type's table, by lower-case type name.
const QHash<QString, TypeKeys> &keyTables();
/// The common keys (top, left, width, height, enabled, cursor, visible, align).
const QHash<QString, KeyHandler> &commonKeys();

// Families: each returns its types' tables.
void addFormKeys(QHash<QString, TypeKeys> &tables);
void addControlKeys(QHash<QString, TypeKeys> &tables);

/// The cursor a cursor number stands for (the program's own cursors 140-144 included).
void applyCursorNumber(QWidget *widget, int number);

} // namespace vedaris
