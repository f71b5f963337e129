/*
 * Draws one bar of a diagram with its caption and value. The setters only store; Layout derives
 * the scale and the rectangles from them, and paintEvent draws from those cached rectangles. After
 * changing the value, maximum, margin or separator height, call Relayout, or the bar keeps its old
 * length beside the new number.
 */
#include "controls/uPoloska.h"

#include <QLocale>
#include <QPainter>

#include <cmath>

namespace vedaris {

namespace {

QRect fromEdges(int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive here, so neighbouring areas can share an edge; QRect's
    // two-point constructor would include them.
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

TPoloska::TPoloska(QWidget *parent) : QWidget(parent)
{
    m_ownCaptionFont.setFamily(QStringLiteral("Verdana"));
    m_ownNumberFont.setFamily(QStringLiteral("Verdana"));
    setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(pal);
    resize(150, 20);
}

void TPoloska::SetFonts(const QFont *caption, const QColor *captionColor, const QFont *number,
                        const QColor *numberColor)
{
    // Only the pointers are kept and paintEvent reads through them, so the fonts and colours must
    // outlive the strip or be replaced before they go.
    m_captionFont = caption;
    m_captionColor = captionColor;
    m_numberFont = number;
    m_numberColor = numberColor;
}

void TPoloska::Layout(int w, int h)
{
    // At width 150, margin 2 and maximum 100 the scale is 1.46, so a value of 50 ends the bar at x
    // = 73. A maximum of 0 gives scale 0 and no bar.
    m_scale = m_max == 0 ? 0 : (w - 2 * m_margin) / m_max;
    const double right = m_scale * m_value;
    // Rounded half to even; a bar beyond any sensible width is cut at the
    // strip (a value far above the maximum cannot occur, but max can be 0.0001).
    const int barRight = std::isfinite(right) ? int(std::nearbyint(qBound(-1e9, right, 1e9))) : 0;
    const int inner = h - m_margin - m_separatorHeight;
    m_barRect = fromEdges(m_margin, m_margin, barRight, inner);
    m_textRect = fromEdges(m_margin + 5, m_margin, w - 2 * m_margin, inner);
    m_separatorRect = fromEdges(0, h - m_separatorHeight, w, h);
}

void TPoloska::Relayout()
{
    Layout(width(), height());
    update();
}

void TPoloska::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Layout(width(), height());
}

QRect TPoloska::FilledBar() const
{
    // Small positive values can draw nothing too: at scale 1.46 a value of 1 ends at x = 1, left
    // of a margin of 2.
    if (m_value == 0 || m_barRect.width() <= 0 || m_barRect.height() <= 0)
        return QRect();
    return m_barRect;
}

QString TPoloska::formatValue(double value)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
    return QLocale().toString(value, 'g', 15);
}

QString TPoloska::ValueText() const
{
    return formatValue(m_value);
}

void TPoloska::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (const QRect bar = FilledBar(); !bar.isEmpty())
        p.fillRect(bar, m_barColor);
    // The texts come last because they share the strip with the bar and must lie over it.
    p.fillRect(m_separatorRect, m_separatorColor);
    p.setFont(*m_captionFont);
    p.setPen(*m_captionColor);
    p.drawText(m_textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
    p.setFont(*m_numberFont);
    p.setPen(*m_numberColor);
    p.drawText(m_textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, ValueText());
}

} // namespace vedaris
