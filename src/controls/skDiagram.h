#pragma once
// TskDiagram: the bar diagram (type `diagram`), drawn by the control itself.

#include "controls/skControl.h"

#include <QWidget>

namespace vedaris {

class TskDiagram : public QWidget, public SkControl {
    Q_OBJECT
public:
    explicit TskDiagram(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void SetHint(const QString &hint) { setToolTip(hint); }
};

} // namespace vedaris
