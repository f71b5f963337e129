#pragma once
// Single-line edit box of interface scripts (type `edit_box`).

#include "controls/skControl.h"

#include <QLineEdit>
#include <QPointer>

namespace vedaris {

class TSkEditBox : public QLineEdit, public SkControl {
    Q_OBJECT
public:
    explicit TSkEditBox(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    /// Key `only_number`: while set, every typed character that is not a
    /// digit is discarded, Backspace and other control characters included.
    void SetNumberOnly(bool numberOnly) { m_numberOnly = numberOnly; }
    bool NumberOnly() const { return m_numberOnly; }

    /// 0 for an empty text, a box that is not number-only, or a text that
    /// does not convert; otherwise the text as an integer.
    int Value() const;
    /// Number-only boxes only: shows \a n and passes it on as the minimum
    /// of the min link.
    void SetValue(int n);

    int Minimum() const { return m_minimum; }
    /// Stores the minimum and raises the value to it when it is below.
    void SetMinimum(int n);

    /// Key `min_link`: \a box becomes the box that receives this box's value
    /// as its minimum, but only when it is number-only right now.
    void SetMinLink(TSkEditBox *box);
    TSkEditBox *MinLink() const { return m_minLink.data(); }
    /// Passes the value on as the minimum of the min link, if any.
    void PropagateMin();

signals:
    /// Every key release that is not an auto-repeat. \a key is the key's
    /// virtual-key code (13 for Enter), the code the course format speaks.
    void keyReleased(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    bool m_numberOnly = false;
    int m_minimum = 0;
    QPointer<TSkEditBox> m_minLink;
};

} // namespace vedaris
