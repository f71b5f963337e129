// MakeObject and the object lookups.

#include "engine/objectFactory.h"

#include "controls/skForm.h"
#include "engine/skUseStract.h"

#include <QWidget>

namespace vedaris {

// The lambda fills the table on the first call only; the static keeps it for the rest of the
// program, so returned references stay valid.
const QHash<QString, ObjectType> &objectTypes()
{
    static const QHash<QString, ObjectType> types = [] {
        QHash<QString, ObjectType> t;
        addControlTypes(t);
        return t;
    }();
    return types;
}

// Returns the new control only when it can hold children. buildAll and MakeChildren descend only
// into a non-null result, so entries whose master is a non-container, an unknown type or a failed
// creation stay unplaced and reach the load report.
QWidget *TSkStract::MakeObject(QWidget *parent, const QString &name, const QString &typeName)
{
    const QString type = typeName.toLower();
    if (type == QLatin1String("form")) {
        SetProperty(Form, name, type);
        return nullptr;
    }
    if (type == QLatin1String("hot_key")) {
        // Every key but `type` is a definition "shortcut*command" for the current page.
        for (const QString &key : Ini.keys(name)) {
            if (key.toLower() != QLatin1String("type"))
                Form->AddHotKey(Ini.readString(name, key, QString()));
        }
        return nullptr;
    }
    if (type == QLatin1String("none"))
        return nullptr;

    const auto &types = objectTypes();
    const auto row = types.constFind(type);
    if (row == types.cend()) {
        ReportError(QStringLiteral("MakeObject. Объект ") + name + QStringLiteral(" имеет неизвестный тип ") + type);
        return nullptr;
    }
    QObject *control = row->create(*this, parent, name);
    if (!control)
        return nullptr;
    if (row->applyKeys)
        row->applyKeys(*this, control, name);
    else
        SetProperty(control, name, type);
    if (row->afterKeys)
        row->afterKeys(*this, control);
    // Registration comes last, so while its own keys are applied a control is not yet found by
    // name. With a duplicate name, each lookup keeps returning the object it already had, though
    // the new one still joins the lists and is destroyed with them.
    m_registry.add(control, name, type, row->list);
    return row->container ? qobject_cast<QWidget *>(control) : nullptr;
}

QObject *TSkStract::GetControl(const QString &name)
{
    QObject *o = m_registry.find(name);
    if (!o)
        ReportError(QStringLiteral("GetControl. Не найден контрол: ") + name);
    return o;
}

QObject *TSkStract::GetComponent(const QString &name, const QString &list)
{
    QObject *o = m_registry.find(name, list);
    if (!o)
        ReportError(QStringLiteral("GetComponent. Не найден контрол: ") + name);
    return o;
}

} // namespace vedaris
