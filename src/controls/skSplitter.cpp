/*
 * Lets the user resize a docked control by dragging the bar beside it. A left press picks the
 * neighbour with FindControl and records the pointer, its size and the upper limit; each move
 * works out a new size from those records, and a left release drops the neighbour, which ends the
 * drag. The side the bar is docked to decides the axis, the cursor and the sign of the movement.
 * After a resize the parent is asked to align again, and moved() follows.
 */
#include "controls/skSplitter.h"
#include "controls/skSkin.h"

#include "controls/dockLayout.h"

#include <QDynamicPropertyChangeEvent>
#include <QMouseEvent>
#include <QStyle>

namespace vedaris {

TSkSplitter::TSkSplitter(QWidget *parent) : QFrame(parent)
{
    resize(3, height());
    markAsBar(this);
    SetAlign(this, AlignValue::Left);
    updateCursor();
}

void TSkSplitter::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("action"), Action);
}

bool TSkSplitter::horizontal() const
{
    const AlignValue a = controlAlign(this);
    return a == AlignValue::Left || a == AlignValue::Right;
}

void TSkSplitter::updateCursor()
{
    switch (controlAlign(this)) {
    case AlignValue::Left:
    case AlignValue::Right:
        setCursor(Qt::SplitHCursor);
        break;
    case AlignValue::Top:
    case AlignValue::Bottom:
        setCursor(Qt::SplitVCursor);
        break;
    default:
        unsetCursor();
        break;
    }
}

bool TSkSplitter::event(QEvent *e)
{
    // The docked side is held in a dynamic property, so a later change of side arrives here as an
    // event and the cursor turns with it.
    if (e->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(e)->propertyName() == "vedarisAlign")
        updateCursor();
    return QFrame::event(e);
}

QWidget *TSkSplitter::FindControl() const
{
    QWidget *parent = parentWidget();
    if (!parent)
        return nullptr;
    const AlignValue side = controlAlign(this);
    // The probe point lies one pixel outside the bar, on its docked side. A left bar at x 100
    // probes x 99, the last column of a neighbour covering 0 to 99; a right bar at x 297 and 3
    // wide probes x 300.
    QPoint p = pos();
    switch (side) {
    case AlignValue::Left: p.rx() -= 1; break;
    case AlignValue::Right: p.rx() += width(); break;
    case AlignValue::Top: p.ry() -= 1; break;
    case AlignValue::Bottom: p.ry() += height(); break;
    default: return nullptr;
    }
    const bool leading = side == AlignValue::Left || side == AlignValue::Top;
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w == this || w->isWindow() || w->isHidden() || !w->isEnabled())
            continue;
        // A collapsed neighbour still counts as touching the bar.
        int l = w->x(), t = w->y(), r = w->x() + w->width(), b = w->y() + w->height();
        // An empty range could never contain the probe. A neighbour of width 0 at x 100 is widened
        // to 99..100, so the left bar's probe at 99 hits it and the user can drag it open again.
        if (r == l)
            leading ? --l : ++r;
        if (b == t)
            leading ? --t : ++b;
        if (p.x() >= l && p.x() < r && p.y() >= t && p.y() < b)
            return w;
    }
    return nullptr;
}

int TSkSplitter::maxSize() const
{
    QWidget *parent = parentWidget();
    const QRect client = dockClientRect(parent);
    // Every visible control docked along the axis is subtracted, the bar included, and the
    // neighbour's own size is added back at the end. With a client width of 400, a minimum of 30,
    // a neighbour of 100, a bar of 3 and another control of 50, the limit is 217 + 100 = 317,
    // which leaves 30 free.
    int size = (horizontal() ? client.width() : client.height()) - m_minSize;
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow() || w->isHidden())
            continue;
        const AlignValue a = controlAlign(w);
        if (horizontal() && (a == AlignValue::Left || a == AlignValue::Right))
            size -= w->width();
        else if (!horizontal() && (a == AlignValue::Top || a == AlignValue::Bottom))
            size -= w->height();
    }
    return size + (horizontal() ? m_control->width() : m_control->height());
}

void TSkSplitter::mousePressEvent(QMouseEvent *e)
{
    QFrame::mousePressEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    m_control = FindControl();
    if (!m_control)
        return;
    m_downGlobal = e->globalPosition().toPoint();
    m_startSize = horizontal() ? m_control->width() : m_control->height();
    // This must come after m_control is set, because maxSize reads the neighbour's size through
    // it.
    m_maxSize = maxSize();
}

void TSkSplitter::mouseMoveEvent(QMouseEvent *e)
{
    QFrame::mouseMoveEvent(e);
    // The pointer is null when no drag is running, and becomes null by itself if the neighbour is
    // destroyed during one.
    if (!m_control)
        return;
    // Global coordinates are used because the bar itself moves during the drag. Measuring from the
    // press, not from the last event, keeps the bar in step with the pointer after a limit was
    // hit.
    const QPoint d = e->globalPosition().toPoint() - m_downGlobal;
    const AlignValue side = controlAlign(this);
    int split = horizontal() ? d.x() : d.y();
    // A right or bottom neighbour grows when the pointer moves left or up: from 100 pixels, a move
    // of -20 gives 120.
    if (side == AlignValue::Right || side == AlignValue::Bottom)
        split = -split;
    int size = m_startSize + split;
    if (size < m_minSize)
        size = m_minSize;
    else if (size > m_maxSize)
        size = m_maxSize;
    resizeControl(size);
}

void TSkSplitter::mouseReleaseEvent(QMouseEvent *e)
{
    QFrame::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        m_control = nullptr;
}

void TSkSplitter::resizeControl(int newSize)
{
    QWidget *c = m_control;
    const QRect g = c->geometry();
    QRect n = g;
    switch (controlAlign(this)) {
    case AlignValue::Left: n.setWidth(newSize); break;
    // The far edge stays in place, so the origin moves: x 200 and width 100 resized to 120 gives x
    // 180.
    case AlignValue::Right: n = QRect(g.x() + g.width() - newSize, g.y(), newSize, g.height()); break;
    case AlignValue::Top: n.setHeight(newSize); break;
    case AlignValue::Bottom: n = QRect(g.x(), g.y() + g.height() - newSize, g.width(), newSize); break;
    default: return;
    }
    if (n == g)
        return;
    c->setGeometry(n);
    RequestAlign(c);
    emit moved();
}

void TSkSplitter::ToggleShown()
{
    if (!isHidden()) {
        // The position is taken while the bar is still shown, and is put back before the parent
        // aligns it. A bar that was never hidden here has no saved place and stays where it is.
        m_saved = pos();
        m_hasSaved = true;
    }
    setVisible(isHidden());
    if (!isHidden()) {
        if (m_hasSaved)
            move(m_saved);
        RequestAlign(this);
    }
}

} // namespace vedaris
