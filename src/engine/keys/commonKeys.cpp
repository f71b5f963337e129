// Keys every visual object accepts. On a form section they act on the window.

#include "engine/keys/keyTable.h"

#include "controls/dockLayout.h"
#include "controls/skForm.h"
#include "controls/skPanel.h"
#include "controls/skParPanel.h"
#include "engine/formState.h"
#include "script/values.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace vedaris {

namespace {

// Null when the section's object is not a widget; the handlers below then do nothing.
QWidget *widgetOf(KeyContext &ctx)
{
    return qobject_cast<QWidget *>(ctx.object);
}

// A window's position and size are its outer bounds (our frame is inside
// the native window); a control's are its geometry in the parent.
QRect boundsOf(QWidget *w)
{
    if (auto *form = qobject_cast<TSkForm *>(w))
        return form->geometry();
    return w->geometry();
}

// For a window the sides are also limited by setWindowBounds. Centring comes after the new size is
// set because it depends on that size, so each size key on an unplaced window centres it again.
void setBounds(QWidget *w, const QRect &r)
{
    if (auto *form = qobject_cast<TSkForm *>(w)) {
        setWindowBounds(form, r);
        // A window the script does not place opens centred for its scripted size.
        if (!scriptPlaced(form))
            form->moveToCentre();
    } else {
        w->setGeometry(r);
    }
}

// Does nothing for ordinary controls, so the position handlers can call it for any widget.
void placeWindow(QWidget *w)
{
    if (auto *form = qobject_cast<TSkForm *>(w))
        setScriptPlaced(form);
}

void keyTop(KeyContext &ctx, const QString &v)
{
    if (QWidget *w = widgetOf(ctx)) {
        QRect r = boundsOf(w);
        r.moveTop(StrToInt(v));
        // Must come before setBounds. On a window not yet marked as placed, setBounds would centre
        // it and lose the top just given.
        placeWindow(w);
        setBounds(w, r);
    }
}

void keyLeft(KeyContext &ctx, const QString &v)
{
    if (QWidget *w = widgetOf(ctx)) {
        QRect r = boundsOf(w);
        r.moveLeft(StrToInt(v));
        // Marked first for the same reason as in keyTop. Moving the left edge keeps the width.
        placeWindow(w);
        setBounds(w, r);
    }
}

// Panels take percent sizes ("50%") as well as pixels.
bool setPanelSize(QObject *o, Qt::Orientation axis, const QString &v)
{
    // Panels receive the raw text, pixels included, and interpret it themselves. False tells the
    // caller to go on with plain pixel sizes.
    if (auto *p = qobject_cast<TSkPanel *>(o)) {
        p->SetPercent(axis, v);
        return true;
    }
    if (auto *p = qobject_cast<TParentPanel *>(o)) {
        p->SetPercent(axis, v);
        return true;
    }
    return false;
}

void keyWidth(KeyContext &ctx, const QString &v)
{
    if (setPanelSize(ctx.object, Qt::Horizontal, v))
        return;
    if (QWidget *w = widgetOf(ctx)) {
        QRect r = boundsOf(w);
        // A negative width becomes 0, and the left edge stays where it is: left 10 with width 200
        // covers 10 to 209.
        r.setWidth(qMax(0, StrToInt(v)));
        setBounds(w, r);
    }
}

void keyHeight(KeyContext &ctx, const QString &v)
{
    if (setPanelSize(ctx.object, Qt::Vertical, v))
        return;
    if (QWidget *w = widgetOf(ctx)) {
        QRect r = boundsOf(w);
        // Same limit as for the width; the top edge stays in place.
        r.setHeight(qMax(0, StrToInt(v)));
        setBounds(w, r);
    }
}

void keyEnabled(KeyContext &ctx, const QString &v)
{
    if (QWidget *w = widgetOf(ctx))
        w->setEnabled(StrToFlag(v, true));
}

void keyVisible(KeyContext &ctx, const QString &v)
{
    QWidget *w = widgetOf(ctx);
    if (!w)
        return;
    // A window goes through setScriptVisible, which remembers the choice and may put off showing
    // it, while a control is shown or hidden directly.
    const bool visible = StrToFlag(v, true);
    if (auto *form = qobject_cast<TSkForm *>(w))
        setScriptVisible(form, visible);
    else
        w->setVisible(visible);
}

void keyCursor(KeyContext &ctx, const QString &v)
{
    const int number = StrToCursorValue(v);
    if (QWidget *w = widgetOf(ctx))
        applyCursorNumber(w, number);
}

void keyAlign(KeyContext &ctx, const QString &v)
{
    if (QWidget *w = widgetOf(ctx)) {
        // A window has no parent layout to align in, so the key is ignored there.
        if (qobject_cast<TSkForm *>(w))
            return;
        SetAlign(w, StrToAlign(v));
    }
}

// Draws a lens with a handle: a minus for a negative sign, a plus for a positive one, nothing
// inside for 0. The circle starts at 3 and is 16 wide, so its centre is 3 + 8 = 11, and the
// strokes from 7 to 15 are centred there too.
QPixmap magnifier(int sign)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QRectF(3, 3, 16, 16));
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(QPointF(17, 17), QPointF(28, 28));
    p.setPen(QPen(Qt::black, 2));
    if (sign != 0)
        p.drawLine(QPointF(7, 11), QPointF(15, 11));
    if (sign > 0)
        p.drawLine(QPointF(11, 7), QPointF(11, 15));
    return pm;
}

} // namespace

void applyCursorNumber(QWidget *widget, int number)
{
    switch (number) {
    // The hot spot 11, 11 is the centre of the lens drawn by magnifier, so the two must change
    // together.
    case crZoom: widget->setCursor(QCursor(magnifier(0), 11, 11)); return;
    case crZoomIn: widget->setCursor(QCursor(magnifier(1), 11, 11)); return;
    case crZoomOut: widget->setCursor(QCursor(magnifier(-1), 11, 11)); return;
    case crHandOpened: widget->setCursor(Qt::OpenHandCursor); return;
    case crHandClosed: widget->setCursor(Qt::ClosedHandCursor); return;
    default: break;
    }
    // BitmapCursor is excluded because it stands for a cursor with its own picture and there is
    // none here. Such a number, like an unknown one, removes the widget's own cursor, so it shows
    // its parent's again.
    if (const auto shape = cursorShapeForNumber(number); shape && *shape != Qt::BitmapCursor)
        widget->setCursor(*shape);
    else
        widget->unsetCursor();
}

const QHash<QString, KeyHandler> &commonKeys()
{
    // Built once, on the first call; later calls return the same table.
    static const QHash<QString, KeyHandler> keys{
        {QStringLiteral("top"), keyTop},         {QStringLiteral("left"), keyLeft},
        {QStringLiteral("width"), keyWidth},     {QStringLiteral("height"), keyHeight},
        {QStringLiteral("enabled"), keyEnabled}, {QStringLiteral("cursor"), keyCursor},
        {QStringLiteral("visible"), keyVisible}, {QStringLiteral("align"), keyAlign},
    };
    return keys;
}

} // namespace vedaris
