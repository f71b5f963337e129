#pragma once
// TSkPic: a picture element of the skin (type `pic`): what it shows is the
// skin's business, chosen by its theme object.

#include "controls/skControl.h"

#include <QFrame>

namespace vedaris {

class TSkPic : public QFrame, public SkControl {
    Q_OBJECT
public:
    explicit TSkPic(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    /// `skin`: the skin's picture element shown (the theme object).
    void describe(QJsonObject &out) const override;
};

} // namespace vedaris
