#pragma once
// TSkTreeEx: the extended content tree (type `tree_ex`): items with check
// boxes; clicks, selection changes and key presses all reach the engine.

#include "controls/skControl.h"

#include <QTreeWidget>

namespace vedaris {

class TSkTreeEx : public QTreeWidget, public SkControl {
    Q_OBJECT
public:
    explicit TSkTreeEx(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }

signals:
    /// An item was clicked with the left button.
    void nodeClicked();
    /// The selected item changed; \a selected is false when none is left.
    void itemSelected(bool selected);
    /// A key went down in the tree; \a key is its virtual-key code.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace vedaris
