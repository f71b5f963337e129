/*
 * Shows a plain-text caption and keeps the label's size in step with it. Caption, font, look,
 * wrapping and style changes all lead to fitToCaption, which resizes the label unless auto-size is
 * off or fitting is held. A held request is only remembered, and holdFitting(false) then carries
 * out a single fit for all of them.
 */
#include "controls/skLabel.h"
#include "controls/skSkin.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>

namespace vedaris {

TSkLabel::TSkLabel(QWidget *parent) : QLabel(parent)
{
    // Script text is never markup: a caption with "<" shows as written.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TSkLabel::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("action"), Action);
    out.insert(QStringLiteral("hint"), toolTip());
}

void TSkLabel::SetCaption(const QString &caption)
{
    setText(caption);
    fitToCaption();
}

void TSkLabel::SetLinkLook(bool link)
{
    m_link = link;
    QFont f = font();
    f.setBold(false);
    f.setItalic(false);
    f.setStrikeOut(false);
    f.setUnderline(link);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText,
                 link ? QColor(0, 0, 255) : QApplication::palette().color(QPalette::WindowText));
    setPalette(pal);
    if (link)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    // The property is set before restyle so that style rules selecting on it see the new look.
    setProperty("link", link);
    restyle(this);
    fitToCaption();
}

void TSkLabel::SetTextAlign(TextAlignment alignment)
{
    // Only the horizontal part of the alignment is taken; the text stays at the top.
    setAlignment((toQtAlignment(alignment) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}

void TSkLabel::SetWordWrap(bool wrap)
{
    setWordWrap(wrap);
    fitToCaption();
}

void TSkLabel::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    fitToCaption();
}

ScriptFont TSkLabel::scriptFont() const
{
    return {font(), palette().color(QPalette::WindowText)};
}

void TSkLabel::SetScriptFont(const ScriptFont &f)
{
    setFont(f.font);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, f.color);
    setPalette(pal);
    fitToCaption();
}

void TSkLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitToCaption();
}

void TSkLabel::holdFitting(bool hold)
{
    m_fitHeld = hold;
    // A release with no request waiting leaves the size alone.
    if (!hold && m_fitWaiting) {
        m_fitWaiting = false;
        fitToCaption();
    }
}

void TSkLabel::fitToCaption()
{
    if (!m_autoSize)
        return;
    if (m_fitHeld) {
        m_fitWaiting = true;
        return;
    }
    // A wrapping label keeps its width and changes only its height. heightForWidth can return -1,
    // which qMax turns into 0.
    if (wordWrap())
        resize(width(), qMax(heightForWidth(width()), 0));
    else
        resize(sizeHint());
}

} // namespace vedaris
