#include "controls/skSpinEdit.h"

#include <QJsonObject>

namespace vedaris {

namespace {
// Far beyond any value a script or a user writes, so the spin box itself
// never refuses a value before the bounds of our own see it.
constexpr double kOpenLimit = 1e15;
} // namespace

TSkSpinEdit::TSkSpinEdit(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setDecimals(0);
    setRange(-kOpenLimit, kOpenLimit);
    setValue(0);
    // Clamping while the user types would rewrite the text under the cursor
    // at every digit; the value is checked when the edit is finished or a
    // step button is used.
    setKeyboardTracking(false);
    connect(this, &QDoubleSpinBox::valueChanged, this, &TSkSpinEdit::Clamp);
}

void TSkSpinEdit::describe(QJsonObject &out) const
{
    out[QStringLiteral("hint")] = toolTip();
    out[QStringLiteral("value")] = value();
    out[QStringLiteral("min")] = m_minimum;
    out[QStringLiteral("max")] = m_maximum;
}

void TSkSpinEdit::SetMaximum(double v)
{
    m_maximum = v;
    if (value() > v)
        setValue(v);
}

void TSkSpinEdit::SetMinimum(double v)
{
    m_minimum = v;
    if (v > value())
        setValue(v);
}

void TSkSpinEdit::Clamp()
{
    // Setting the value raises the change event again. With a minimum above
    // the maximum no value satisfies both bounds, and re-entering would
    // bounce between them for ever; the corrected value is set once instead
    // (it ends at the maximum, the bound applied last).
    if (m_clamping)
        return;
    double v = value();
    if (v < m_minimum)
        v = m_minimum;
    if (v > m_maximum)
        v = m_maximum;
    if (v != value()) {
        m_clamping = true;
        setValue(v);
        m_clamping = false;
    }
}

} // namespace vedaris
