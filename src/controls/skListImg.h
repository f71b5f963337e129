#pragma once
// TListImg: the picture strip (type `list_img`): a row of thumbnails whose
// clicks become commands through command().

#include "controls/skControl.h"

#include <QWidget>

namespace vedaris {

class TListImg : public QWidget, public SkControl {
    Q_OBJECT
public:
    explicit TListImg(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }

signals:
    /// A command of the strip (the selected picture with the strip's action).
    void command(const vedaris::RHelpAction &action);
};

} // namespace vedaris
