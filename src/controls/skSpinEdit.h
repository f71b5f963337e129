#pragma once
// Spin edit of interface scripts (type `spin_edit`). It keeps its value
// between a minimum and a maximum of its own; the spin box's own limits are
// wide open, so that a value outside the bounds reaches Clamp and is
// corrected there rather than silently refused.

#include "controls/skControl.h"

#include <QDoubleSpinBox>

namespace vedaris {

class TSkSpinEdit : public QDoubleSpinBox, public SkControl {
    Q_OBJECT
public:
    explicit TSkSpinEdit(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    double Value() const { return value(); }
    /// Sets the value; the change is clamped into the bounds like any other.
    void SetValue(double v) { setValue(v); }

    double Minimum() const { return m_minimum; }
    double Maximum() const { return m_maximum; }
    /// Key `max`: stores the maximum and lowers the value to it when above.
    void SetMaximum(double v);
    /// Key `min`: stores the minimum and raises the value to it when below.
    void SetMinimum(double v);
    /// The change handler: below the minimum the value becomes the minimum,
    /// then above the maximum it becomes the maximum.
    void Clamp();

private:
    double m_minimum = -1;
    double m_maximum = 1000000;
    bool m_clamping = false;
};

} // namespace vedaris
