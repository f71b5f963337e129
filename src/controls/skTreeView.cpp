#include "controls/skTreeView.h"

#include "controls/skSpeedButton.h"

#include <QMouseEvent>

namespace vedaris {

TSkTree::TSkTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setFrameShape(QFrame::NoFrame);
}

void TSkTree::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        emit nodeClicked();
}

} // namespace vedaris
