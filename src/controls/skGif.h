#pragma once
// TSkGif: the animated picture (type `gif`); the animation starts as soon as
// it is loaded.

#include "controls/skControl.h"

#include <QLabel>

namespace vedaris {

class TSkGif : public QLabel, public SkControl {
    Q_OBJECT
public:
    explicit TSkGif(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    /// The file name of the animation last loaded.
    QString FileName() const { return m_fileName; }

protected:
    QString m_fileName;
};

} // namespace vedaris
