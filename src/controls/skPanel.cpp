#include "controls/skPanel.h"
#include "controls/skSkin.h"

#include "script/values.h"

#include <QMouseEvent>

#include <algorithm>
#include <QPainter>
#include <QStyle>

namespace vedaris {

// PanelPlacement --------------------------------------------------------------

void PanelPlacement::setPercent(Qt::Orientation axis, const QString &text)
{
    QWidget *parent = m_panel->parentWidget();
    const QSize client = parent ? dockClientRect(parent).size() : QSize(0, 0);
    const PercentSize out = ApplyPercentSize({m_panel->size(), WidthPercent, HeightPercent},
                                             client, text, axis);
    WidthPercent = out.widthPercent;
    HeightPercent = out.heightPercent;
    m_panel->resize(out.size);
}

void PanelPlacement::applyPercent()
{
    QWidget *parent = m_panel->parentWidget();
    if (!parent)
        return;
    const QSize client = dockClientRect(parent).size();
    // Integer division first, as the `width` key does; a huge percentage
    // must not overflow into a negative size.
    const auto scaled = [](int parentSize, int percent) {
        return int(std::clamp<qint64>(qint64(parentSize / 100) * percent, 0, QWIDGETSIZE_MAX));
    };
    QSize size = m_panel->size();
    if (WidthPercent != 0 && client.width() != 0)
        size.setWidth(scaled(client.width(), WidthPercent));
    if (HeightPercent != 0 && client.height() != 0)
        size.setHeight(scaled(client.height(), HeightPercent));
    m_panel->resize(size);
}

void PanelPlacement::recenter()
{
    QWidget *parent = m_panel->parentWidget();
    if (!parent)
        return;
    QPoint p = m_panel->pos();
    // C++ division truncates toward zero, as the centring rule wants for a
    // panel larger than its parent.
    const QSize area = parentAreaSize(parent);
    if (CenterHorz)
        p.setX((area.width() - m_panel->width()) / 2);
    if (CenterVert)
        p.setY((area.height() - m_panel->height()) / 2);
    m_panel->move(p);
}

void PanelPlacement::toggleShown()
{
    if (!m_panel->isHidden()) {
        m_saved = m_panel->pos();
        m_hasSaved = true;
    }
    m_panel->setVisible(m_panel->isHidden());
    if (!m_panel->isHidden()) {
        // A panel that was hidden some other way has no saved place; moving it
        // to (0, 0) would throw it into the corner, so it stays where it is.
        if (m_hasSaved)
            m_panel->move(m_saved);
        RequestAlign(m_panel);
    }
}

void PanelPlacement::rederivePercent(const QSize &oldParent)
{
    if (!oldParent.isValid())
        return;
    const int perW = oldParent.width() / 100;
    const int perH = oldParent.height() / 100;
    if (WidthPercent != 0 && perW != 0)
        WidthPercent = m_panel->width() / perW;
    if (HeightPercent != 0 && perH != 0)
        HeightPercent = m_panel->height() / perH;
}

// TSkPanel --------------------------------------------------------------------

TSkPanel::TSkPanel(QWidget *parent) : QFrame(parent), m_place(this)
{
    setFrameShape(QFrame::NoFrame);
    setLineWidth(0);
    setMidLineWidth(0);
    followParentResizes(this);
}

void TSkPanel::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("action"), Action);
}

void TSkPanel::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TSkPanel::SetCenterHorz(bool on)
{
    if (!on)
        return;
    m_place.CenterHorz = true;
    m_place.recenter();
}

void TSkPanel::SetCenterVert(bool on)
{
    if (!on)
        return;
    m_place.CenterVert = true;
    m_place.recenter();
}

void TSkPanel::mouseDoubleClickEvent(QMouseEvent *e)
{
    QFrame::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
}

void TSkPanel::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    if (m_caption.isEmpty())
        return;
    QPainter p(this);
    style()->drawItemText(&p, contentsRect(), Qt::AlignCenter, palette(), isEnabled(), m_caption,
                          QPalette::WindowText);
}

void TSkPanel::parentResized(const QSize &)
{
    // A panel re-centres with its parent; its percentages apply only when a
    // key sets them.
    m_place.recenter();
}

} // namespace vedaris
