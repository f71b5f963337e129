#include "controls/skTreeViewEx.h"

#include "controls/shortcut.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vedaris {

TSkTreeEx::TSkTreeEx(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    connect(this, &QTreeWidget::itemSelectionChanged, this,
            [this] { emit itemSelected(!selectedItems().isEmpty()); });
}

void TSkTreeEx::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        emit nodeClicked();
}

void TSkTreeEx::keyPressEvent(QKeyEvent *event)
{
    QTreeWidget::keyPressEvent(event);
    if (const int vk = virtualKeyFromQtKey(event->key(), event->modifiers() & Qt::KeypadModifier))
        emit keyDown(vk, event->modifiers());
}

} // namespace vedaris
