/*
 * Sizes an inner widget so that scrolling reaches its undocked children. An event filter on that
 * widget sees children come and go and is put on each new child widget too. Their moves, resizes
 * and show or hide changes, like a resize of the box, all end in the same recalculation.
 */
#include "controls/skScrollBox.h"
#include "controls/skSkin.h"

#include "controls/dockLayout.h"

#include <QChildEvent>
#include <QEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>

namespace vedaris {

TSkScrollBox::TSkScrollBox(QWidget *parent) : QScrollArea(parent), m_inner(new QWidget)
{
    m_inner->setObjectName(QStringLiteral("scrollBoxContents"));
    setWidgetResizable(false);
    setWidget(m_inner);
    m_inner->installEventFilter(this);
    updateExtent();
}

QSize TSkScrollBox::contentSize() const
{
    return m_inner->size();
}

bool TSkScrollBox::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_inner) {
        if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved) {
            QObject *child = static_cast<QChildEvent *>(e)->child();
            if (e->type() == QEvent::ChildAdded && child->isWidgetType())
                child->installEventFilter(this);
            updateExtent();
        }
        return QScrollArea::eventFilter(watched, e);
    }
    // A child moved to another parent keeps this filter installed; the parent test makes its later
    // events count for nothing here.
    if (watched->parent() == m_inner) {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            updateExtent();
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, e);
}

void TSkScrollBox::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    updateExtent();
}

void TSkScrollBox::updateExtent()
{
    if (m_updating)
        return;
    // Resizing the inner widget can show or hide a scroll bar, which resizes the viewport and
    // calls back into this method; the guard stops that recursion.
    QScopedValueRollback<bool> guard(m_updating, true);
    // Docked children follow the area; only the undocked ones give it extent.
    int w = 0, h = 0;
    for (QObject *o : m_inner->children()) {
        auto *c = qobject_cast<QWidget *>(o);
        if (!c || c->isWindow() || c->isHidden())
            continue;
        const AlignValue a = controlAlign(c);
        if (a != AlignValue::None && a != AlignValue::Custom)
            continue;
        w = qMax(w, c->x() + c->width());
        h = qMax(h, c->y() + c->height());
    }
    // The scroll bars take room from the viewport once they appear; measure
    // against the area without them so the size settles in one step.
    const QSize view = maximumViewportSize();
    QSize size(qMax(w, view.width()), qMax(h, view.height()));
    if (size.width() > view.width())
        size.setHeight(qMax(h, view.height() - horizontalScrollBar()->sizeHint().height()));
    // With a 200x100 view, 15-pixel bars and children reaching 150x300, the size starts at
    // 200x300; the height overflows, so the width drops to 185 and no horizontal bar is needed.
    if (size.height() > view.height())
        size.setWidth(qMax(w, view.width() - verticalScrollBar()->sizeHint().width()));
    if (m_inner->size() != size)
        m_inner->resize(size);
}

} // namespace vedaris
