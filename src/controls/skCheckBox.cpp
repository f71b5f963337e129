/*
 * Ticking or clearing the box enables or disables controls listed by name, looked up afresh at
 * each switch, so no widget pointers are kept.
 */
#include "controls/skCheckBox.h"
#include "controls/skSkin.h"

#include "script/values.h"

#include <QWidget>

#include <QStyle>

namespace vedaris {

TSkCheckBox::TSkCheckBox(QWidget *parent) : QCheckBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Connected first, so the linked controls are switched before the action
    // that the factory connects runs.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Without a resolver each name would count as not found and be reported.
        if (m_resolve)
            SwitchLinkedControls();
    });
}

void TSkCheckBox::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("action"), Action);
    out.insert(QStringLiteral("hint"), toolTip());
    out.insert(QStringLiteral("checked"), isChecked());
}

void TSkCheckBox::SetChecked(bool checked)
{
    if (checked == isChecked())
        return;
    setChecked(checked);
    // QAbstractButton::setChecked() emits toggled() but not clicked(), so the click is raised by
    // hand, after the state has changed for its receivers to read.
    emit clicked(checked);
}

void TSkCheckBox::AddLinkedNames(const QString &text)
{
    // The resolver receives these lower-case names.
    for (const QString &name : StrToNameList(text))
        m_linked.append(name.toLower());
}

void TSkCheckBox::SwitchLinkedControls()
{
    const bool on = isChecked();
    for (const QString &name : std::as_const(m_linked)) {
        QWidget *w = m_resolve ? m_resolve(name) : nullptr;
        if (w)
            w->setEnabled(on);
        else if (m_report)
            m_report(QStringLiteral("Проверте параметр enable_control для чекьокса ") + Name);
    }
}

} // namespace vedaris
