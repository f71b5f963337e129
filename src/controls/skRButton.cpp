/*
 * A radio button that takes keyboard focus by Tab or click, fills no background of its own and
 * reports its state as JSON.
 */
#include "controls/skRButton.h"
#include "controls/skSkin.h"

#include <QStyle>

namespace vedaris {

TSkRadioButton::TSkRadioButton(QWidget *parent) : QRadioButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
}

void TSkRadioButton::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("action"), Action);
    out.insert(QStringLiteral("hint"), toolTip());
    out.insert(QStringLiteral("checked"), isChecked());
}

} // namespace vedaris
