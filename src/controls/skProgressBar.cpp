#include "controls/skProgressBar.h"

#include <QJsonObject>

namespace vedaris {

TSkProgressBar::TSkProgressBar(QWidget *parent)
    : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void TSkProgressBar::describe(QJsonObject &out) const
{
    out[QStringLiteral("hint")] = toolTip();
    out[QStringLiteral("position")] = value();
    out[QStringLiteral("max")] = maximum();
}

void TSkProgressBar::SetMax(int max)
{
    // QProgressBar resets a value outside a new range to "no progress";
    // the position is held at the new end instead.
    const int position = value();
    setMaximum(qMax(0, max));
    SetPosition(position);
}

} // namespace vedaris
