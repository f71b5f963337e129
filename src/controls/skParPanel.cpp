/*
 * A plain coloured container that keeps its proportion of the parent and, if asked, its centring.
 * Placement is left to PanelPlacement, driven by the parent's resizes.
 */
#include "controls/skParPanel.h"

#include <QApplication>
#include <QPalette>

namespace vedaris {

TParentPanel::TParentPanel(QWidget *parent) : QWidget(parent), m_place(this)
{
    resize(100, 50);
    // A plain QWidget child does not paint its Window colour without this.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    setPalette(pal);
    followParentResizes(this);
}

void TParentPanel::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("action"), Action);
}

void TParentPanel::SetColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

QColor TParentPanel::Color() const
{
    return palette().color(QPalette::Window);
}

void TParentPanel::SetCenterHorz(bool on)
{
    if (!on)
        return;
    m_place.CenterHorz = true;
    m_place.recenter();
}

void TParentPanel::SetCenterVert(bool on)
{
    if (!on)
        return;
    m_place.CenterVert = true;
    m_place.recenter();
}

void TParentPanel::parentResized(const QSize &oldParentSize)
{
    // Must come before applyPercent, which would overwrite a width the user dragged: 200 in an old
    // parent of 400 gives 200 / 4 = 50 percent, then 300 in a client of 600.
    m_place.rederivePercent(oldParentSize);
    // Size first, then centre: centring the old size and growing afterwards
    // would leave the panel off centre until the next resize.
    m_place.applyPercent();
    m_place.recenter();
}

} // namespace vedaris
