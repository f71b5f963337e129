/*
 * Paints the caption-bar symbols as antialiased lines on a transparent pixmap and packs them into
 * an icon. One drawing routine serves both pixel sizes, since its coordinates are scaled from a
 * common 16-unit grid.
 */
#include "controls/captionGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vedaris {

namespace {

QPixmap drawGlyph(CaptionGlyph glyph, const QColor &color, int side)
{
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // At side 32 the factor is 2, so the cross from 4 to 12 covers pixels 8 to 24 and the 1.6 pen
    // grows to 3.2.
    const qreal u = side / 16.0; // drawn on a 16-unit grid
    p.scale(u, u);
    QPen pen(color, 1.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    switch (glyph) {
    case CaptionGlyph::Close:
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case CaptionGlyph::Minimize:
        p.drawLine(QPointF(4, 12), QPointF(12, 12));
        break;
    case CaptionGlyph::Maximize:
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        p.drawLine(QPointF(3.5, 5), QPointF(12.5, 5));
        break;
    case CaptionGlyph::Restore:
        p.drawRect(QRectF(3.5, 6.5, 6.5, 6.5));
        // Starts on the front window's top edge and ends on its right edge (x = 3.5 + 6.5 = 10),
        // leaving the covered corner undrawn.
        p.drawPolyline(QPolygonF({QPointF(6.5, 6.5), QPointF(6.5, 3.5), QPointF(12.5, 3.5),
                                  QPointF(12.5, 9.5), QPointF(10, 9.5)}));
        break;
    case CaptionGlyph::Help: {
        QPainterPath path;
        path.moveTo(5.5, 6);
        path.cubicTo(5.5, 2.8, 10.5, 2.8, 10.5, 6);
        path.cubicTo(10.5, 8, 8, 8, 8, 10.5);
        p.drawPath(path);
        // Set only after the curve is stroked; an earlier brush would fill the hook.
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(8, 13), 1.1, 1.1);
        break;
    }
    }
    return pm;
}

} // namespace

QIcon captionGlyphIcon(CaptionGlyph glyph, const QColor &color)
{
    QIcon icon;
    for (int side : {16, 32}) {
        const QPixmap pm = drawGlyph(glyph, color, side);
        icon.addPixmap(pm, QIcon::Normal);
        icon.addPixmap(pm, QIcon::Active);
    }
    return icon;
}

} // namespace vedaris
