#include "controls/skSpeedButton.h"
#include "controls/skSkin.h"

#include <QMenu>
#include <QStyle>

namespace vedaris {

TSkSpeedButton::TSkSpeedButton(QWidget *parent) : QToolButton(parent)
{
    // Checkable so that the pressed state is shown (and styled as :checked);
    // nextCheckState() decides what a click does to it.
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    SetTransparent(true);
}

void TSkSpeedButton::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("action"), Action);
    out.insert(QStringLiteral("hint"), toolTip());
    out.insert(QStringLiteral("down"), Down());
    out.insert(QStringLiteral("toggle"), m_toggle);
    out.insert(QStringLiteral("group"), m_group);
}

void TSkSpeedButton::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    setAutoFillBackground(!transparent);
    setProperty("transparent", transparent);
    restyle(this);
    update();
}

ScriptFont TSkSpeedButton::scriptFont() const
{
    return {font(), palette().color(QPalette::ButtonText)};
}

void TSkSpeedButton::SetScriptFont(const ScriptFont &f)
{
    setFont(f.font);
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, f.color);
    setPalette(pal);
}

void TSkSpeedButton::SetGroupIndex(int group)
{
    m_group = group;
    // Joining a group where another button is down leaves one down.
    if (Down())
        setPressed(true);
}

void TSkSpeedButton::SetDown(bool down)
{
    m_toggle = down;
    setPressed(down);
}

void TSkSpeedButton::ToggleDown()
{
    if (m_toggle) {
        setPressed(false);
        m_toggle = false;
    } else {
        m_toggle = true;
        setPressed(true);
    }
    UpdateHint();
}

void TSkSpeedButton::UpdateHint()
{
    if (!m_hintDown.isEmpty() && Down())
        setToolTip(m_hintDown);
    else if (!m_hintUp.isEmpty() && !Down())
        setToolTip(m_hintUp);
}

void TSkSpeedButton::SetDropDownArrow(bool on)
{
    setPopupMode(on ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

void TSkSpeedButton::SetMenu(QMenu *menu)
{
    SetDropDownArrow(true);
    setMenu(menu);
}

void TSkSpeedButton::nextCheckState()
{
    // A click presses a grouped button (a pressed one stays down); a button
    // of no group springs back.
    if (m_group > 0)
        setPressed(true);
}

void TSkSpeedButton::setPressed(bool down)
{
    setChecked(down);
    if (!down || m_group == 0 || !parentWidget())
        return;
    const auto siblings = parentWidget()->findChildren<TSkSpeedButton *>(QString(),
                                                                         Qt::FindDirectChildrenOnly);
    for (TSkSpeedButton *b : siblings)
        if (b != this && b->m_group == m_group && b->isChecked())
            b->setChecked(false);
}

} // namespace vedaris
