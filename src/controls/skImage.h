#pragma once
// TSkImage: the picture control (type `image`); a click runs its action.

#include "controls/skControl.h"

#include <QWidget>

namespace vedaris {

class TSkImage : public QWidget, public SkControl {
    Q_OBJECT
public:
    explicit TSkImage(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }

signals:
    /// Left button pressed and released over the picture.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace vedaris
