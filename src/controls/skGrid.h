#pragma once
// TSkGrid: the skinned string grid (type `grid`). A new grid has the
// toolkit grid's defaults: five columns and five rows, the first of each fixed.

#include "controls/skControl.h"

#include <QTableWidget>

namespace vedaris {

class TSkGrid : public QTableWidget, public SkControl {
    Q_OBJECT
public:
    explicit TSkGrid(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;
};

} // namespace vedaris
