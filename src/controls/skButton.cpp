/*
 * Lets the style draw the button without its text, then paints the caption over it with the chosen
 * alignment and wrapping. The setters store these choices and schedule the repaint that reads
 * them.
 */
#include "controls/skButton.h"
#include "controls/skSkin.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace vedaris {

TSkButton::TSkButton(QWidget *parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Not redundant with the member's initial value: this also sets the background fill and the
    // property and restyles.
    SetTransparent(true);
}

void TSkButton::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("action"), Action);
    out.insert(QStringLiteral("hint"), toolTip());
}

void TSkButton::SetTextAlign(TextAlignment alignment)
{
    m_alignment = alignment;
    update();
}

void TSkButton::SetWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    update();
}

void TSkButton::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    setAutoFillBackground(!transparent);
    // Set before restyle(), so that a skin selecting on the property finds the new value.
    setProperty("transparent", transparent);
    restyle(this);
    update();
}

ScriptFont TSkButton::scriptFont() const
{
    return {font(), palette().color(QPalette::ButtonText)};
}

void TSkButton::SetScriptFont(const ScriptFont &f)
{
    setFont(f.font);
    QPalette pal = palette();
    // The caption is painted with the ButtonText role, so the colour takes effect through the
    // palette.
    pal.setColor(QPalette::ButtonText, f.color);
    setPalette(pal);
}

void TSkButton::paintEvent(QPaintEvent *)
{
    // The style draws the bevel; the caption is drawn here because a push
    // button of the style knows neither caption alignment nor word wrap.
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    // Left in place, the text would be drawn twice.
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);
    if (caption.isEmpty())
        return;
    QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    // Moves the caption by the style's own offsets for a pressed button.
    if (isDown() || isChecked())
        r.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
                    style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this));
    // Only the horizontal part of the alignment is used; the caption is vertically centred in
    // every case.
    int flags = int(toQtAlignment(m_alignment) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter
                | Qt::TextShowMnemonic;
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    p.drawItemText(r, flags, opt.palette, isEnabled(), caption, QPalette::ButtonText);
}

} // namespace vedaris
