#pragma once
// The factory table: type name -> how the section's control is made, which
// list it joins and whether it can hold children. Adding a type is adding a row.

#include <QHash>
#include <QString>

class QObject;
class QWidget;

namespace vedaris {

class TSkStract;

struct ObjectType {
    QString list;      ///< the engine list the control joins ("Buttons", ...)
    /// Creates the control inside \a parent, names it and binds its events
    /// (what must happen before its keys are applied).
    QObject *(*create)(TSkStract &engine, QWidget *parent, const QString &name);
    /// Runs after the keys are applied and before the control is registered.
    void (*afterKeys)(TSkStract &engine, QObject *control) = nullptr;
    bool container = false;
    /// Keys are applied by something other than SetProperty (menus).
    void (*applyKeys)(TSkStract &engine, QObject *control, const QString &name) = nullptr;
};

/// Control types by lower-case name (form, hot_key and none are handled by MakeObject itself).
const QHash<QString, ObjectType> &objectTypes();
void addControlTypes(QHash<QString, ObjectType> &types);

} // namespace vedaris
