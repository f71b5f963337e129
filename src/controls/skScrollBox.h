#pragma once
// TSkScrollBox: the skinned scroll box (type `scroll_box`). Its children live
// on an inner widget, placed absolutely; the inner widget grows to the extent
// of the children, so the box scrolls to every one of them.

#include "controls/skControl.h"

#include <QScrollArea>

namespace vedaris {

class TSkScrollBox : public QScrollArea, public SkControl {
    Q_OBJECT
public:
    explicit TSkScrollBox(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    /// Where the box's children go (their coordinates are the scrolled area's).
    QWidget *container() const { return m_inner; }

    /// The area the children span: at least the visible part of the box.
    QSize contentSize() const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void updateExtent();

    QWidget *m_inner;
    bool m_updating = false;
};

} // namespace vedaris
