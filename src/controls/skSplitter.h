#pragma once
// TSkSplitter: the bar between docked controls (type `split`). Dragging it
// resizes the neighbour docked on the side it is docked to; the parent's
// docking then moves the bar and the others along.

#include "controls/skControl.h"

#include <QFrame>
#include <QPointer>

namespace vedaris {

class TSkSplitter : public QFrame, public SkControl {
    Q_OBJECT
public:
    /// Docked to the left, 3 pixels wide, like the toolkit's splitter.
    explicit TSkSplitter(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    /// Smallest size the dragged neighbour (and the space left beside it)
    /// keeps; 30 pixels by default.
    int MinSize() const { return m_minSize; }
    void SetMinSize(int size) { m_minSize = qMax(0, size); }

    /// The control the bar resizes now: the visible, enabled sibling that
    /// touches the bar on the side it is docked to; nullptr if there is none
    /// or the bar is not docked to a side.
    QWidget *FindControl() const;

    /// "split_show_or_hide": hides a shown bar and shows a hidden one back at
    /// the place where this last hid it.
    void ToggleShown();
    QPoint SavedPos() const { return m_saved; }

signals:
    /// A drag changed the neighbour's size.
    void moved();

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    bool horizontal() const;
    void updateCursor();
    int maxSize() const;
    void resizeControl(int newSize);

    QPointer<QWidget> m_control;
    QPoint m_downGlobal;
    int m_startSize = 0;
    int m_maxSize = 0;
    int m_minSize = 30;
    QPoint m_saved;
    bool m_hasSaved = false;
};

} // namespace vedaris
