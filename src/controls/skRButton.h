#pragma once
// TSkRadioButton: the skinned radio button (type `r_button`). Radio buttons
// under one parent exclude each other; a radio button runs no command.

#include "controls/skControl.h"

#include <QRadioButton>

namespace vedaris {

class TSkRadioButton : public QRadioButton, public SkControl {
    Q_OBJECT
public:
    /// Shows hints, is transparent, takes part in the Tab order.
    explicit TSkRadioButton(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;


    void SetCaption(const QString &caption) { setText(caption); }
    void SetHint(const QString &hint) { setToolTip(hint); }
    /// The `check` key.
    void SetChecked(bool checked) { setChecked(checked); }
    bool Checked() const { return isChecked(); }

protected:
    /// The whole button takes clicks, not only its indicator and text.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

/// The name the `r_button` rows of the object lists use.
using TSkRButton = TSkRadioButton;

} // namespace vedaris
