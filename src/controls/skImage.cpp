#include "controls/skImage.h"

#include <QMouseEvent>

namespace vedaris {

TSkImage::TSkImage(QWidget *parent) : QWidget(parent) {}

void TSkImage::mousePressEvent(QMouseEvent *event)
{
    // Accepted, so the release comes here too; the window's drag handler
    // sees presses through its own event filter.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TSkImage::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}

} // namespace vedaris
