/*
 * A horizontal slider that works as a seek bar: a left press outside the thumb first moves the
 * thumb to the pointer, then goes on to QSlider, which finds the thumb there and starts an
 * ordinary drag.
 */
#include "controls/skTrackBar.h"

#include <QJsonObject>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace vedaris {

TSkTrackBar::TSkTrackBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::NoTicks);
    setPageStep(0);
    setRange(0, 10);
}

void TSkTrackBar::describe(QJsonObject &out) const
{
    out[QStringLiteral("action")] = Action;
    out[QStringLiteral("hint")] = toolTip();
    out[QStringLiteral("position")] = value();
    out[QStringLiteral("max")] = maximum();
}

void TSkTrackBar::mousePressEvent(QMouseEvent *event)
{
    // Sent for whichever button is pressed, and before the thumb jumps, so a receiver still reads
    // the old position.
    emit pressed();
    // A seek bar is useless if a click in the channel only pages by a step
    // of 0: the thumb jumps to the click and is dragged from there.
    if (event->button() == Qt::LeftButton) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option,
                                                     QStyle::SC_SliderHandle, this);
        if (!handle.contains(event->position().toPoint())) {
            const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderGroove, this);
            // The thumb's left edge travels the groove minus the thumb's width, and half that
            // width centres it on the click. With a groove of 200 from 0, a thumb of 10 and a
            // click at 105, pos is 100 of 190, which is 5 in the range 0 to 10.
            const int span = groove.width() - handle.width();
            const int pos = event->position().toPoint().x() - groove.x() - handle.width() / 2;
            setSliderPosition(QStyle::sliderValueFromPosition(minimum(), maximum(), pos,
                                                              qMax(1, span), option.upsideDown));
        }
    }
    QSlider::mousePressEvent(event);
}

void TSkTrackBar::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    emit released();
}

} // namespace vedaris
