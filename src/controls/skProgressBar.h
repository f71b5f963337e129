#pragma once
// Progress bar of interface scripts (type `progress_bar`).

#include "controls/skControl.h"

#include <QProgressBar>

namespace vedaris {

class TSkProgressBar : public QProgressBar, public SkControl {
    Q_OBJECT
public:
    explicit TSkProgressBar(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    int Position() const { return value(); }
    /// Positions outside 0 .. Max() are held at the nearer end.
    void SetPosition(int position) { setValue(qBound(minimum(), position, maximum())); }
    int Max() const { return maximum(); }
    /// A position beyond the new maximum moves back to it.
    void SetMax(int max);
};

} // namespace vedaris
