#pragma once
// TSkTree: the content tree (type `tree`): the course's table of contents,
// whose nodes carry links that a click runs.

#include "controls/skControl.h"
#include "controls/skSpeedButton.h"

#include <QPointer>
#include <QTreeWidget>

namespace vedaris {

class TSkTree : public QTreeWidget, public SkControl {
    Q_OBJECT
public:
    explicit TSkTree(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }

    /// The speed buttons that step to the next and previous node (tree keys
    /// `but_next`/`but_prev`, speed-button keys `but_next_tree`/`but_prev_tree`).
    void SetNextButton(TSkSpeedButton *button) { m_next = button; }
    void SetPrevButton(TSkSpeedButton *button) { m_prev = button; }
    TSkSpeedButton *NextButton() const { return m_next.data(); }
    TSkSpeedButton *PrevButton() const { return m_prev.data(); }

signals:
    /// A node was clicked with the left button; the engine runs its link.
    void nodeClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<TSkSpeedButton> m_next;
    QPointer<TSkSpeedButton> m_prev;
};

} // namespace vedaris
