/*
 * Paints small outline icons in a single colour and returns them as a QIcon. `icon` prepares a
 * transparent pixmap and a painter whose coordinates run from 0 to 20 at any requested size, then
 * hands the painter to `draw`, which holds the strokes for each kind. `draw` relies on the scale,
 * pen and empty brush being set beforehand, since it sets none of them itself.
 */
#include "components/line_icons/line_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace LineIcons {

namespace {

// Draws `kind` on a 20 x 20 grid.
void draw(QPainter& painter, Kind kind)
{
    switch (kind) {
    case Kind::Minimise:
        painter.drawLine(QPointF(4, 10), QPointF(16, 10));
        break;
    case Kind::Maximise: // a full-screen frame
        painter.drawRect(QRectF(4, 4, 12, 12));
        break;
    case Kind::Restore: // leaving full screen: two overlapping frames
        painter.drawRect(QRectF(4, 7, 9, 9));
        painter.drawPolyline(
            QPolygonF({QPointF(7, 7), QPointF(7, 4), QPointF(16, 4), QPointF(16, 13), QPointF(13, 13)}));
        break;
    case Kind::Close:
        painter.drawLine(QPointF(5, 5), QPointF(15, 15));
        painter.drawLine(QPointF(15, 5), QPointF(5, 15));
        break;
    case Kind::Note:
        painter.drawRoundedRect(QRectF(5, 3, 10, 14), 1.5, 1.5);
        for (const qreal y : {7.0, 10.0, 13.0})
            painter.drawLine(QPointF(7.5, y), QPointF(12.5, y));
        break;
    case Kind::Delete:
        painter.drawLine(QPointF(4, 6), QPointF(16, 6));
        painter.drawPolyline(QPolygonF({QPointF(8, 6), QPointF(8, 4), QPointF(12, 4), QPointF(12, 6)}));
        painter.drawPolyline(QPolygonF({QPointF(6, 6), QPointF(7, 16), QPointF(13, 16), QPointF(14, 6)}));
        break;
    case Kind::Attach: { // a paper clip: the outer loop, the inner one, the inner leg
        QPainterPath clip(QPointF(13.5, 8));
        clip.lineTo(13.5, 14);
        // Qt measures angles from three o'clock and a negative sweep runs clockwise, so this half
        // circle starts at (13.5, 14), dips below and ends at (6.5, 14). Each line before an arc
        // must end where that arc starts, or arcTo adds a joining stroke.
        clip.arcTo(QRectF(6.5, 10.5, 7, 7), 0, -180);
        clip.lineTo(6.5, 5);
        clip.arcTo(QRectF(6.5, 2.75, 4.5, 4.5), 180, -180);
        clip.lineTo(11, 13);
        clip.arcTo(QRectF(9, 12, 2, 2), 0, -180);
        clip.lineTo(9, 8);
        painter.drawPath(clip);
        break;
    }
    case Kind::Link:
        painter.drawRoundedRect(QRectF(2.5, 7, 8, 6), 3, 3);
        painter.drawRoundedRect(QRectF(9.5, 7, 8, 6), 3, 3);
        break;
    case Kind::Image:
        painter.drawRect(QRectF(3, 4, 14, 12));
        painter.drawPolyline(
            QPolygonF({QPointF(3, 14), QPointF(8, 9), QPointF(12, 13), QPointF(14, 11), QPointF(17, 14)}));
        painter.drawEllipse(QPointF(13, 7.5), 1.2, 1.2);
        break;
    case Kind::Table:
        painter.drawRect(QRectF(3, 4, 14, 12));
        painter.drawLine(QPointF(3, 8), QPointF(17, 8));
        painter.drawLine(QPointF(3, 12), QPointF(17, 12));
        painter.drawLine(QPointF(10, 4), QPointF(10, 16));
        break;
    case Kind::Undo:
    case Kind::Redo: {
        const bool undo = kind == Kind::Undo;
        // Redo is Undo mirrored about x = 10: the offset 8 gives 4 + 8 = 12 for Undo and 16 - 8 =
        // 8 for Redo.
        const qreal sign = undo ? 1 : -1;
        const qreal x0 = undo ? 4 : 16;
        QPainterPath arc;
        arc.moveTo(x0, 8);
        arc.lineTo(x0 + sign * 8, 8);
        arc.cubicTo(QPointF(x0 + sign * 13, 8), QPointF(x0 + sign * 13, 16), QPointF(x0 + sign * 8, 16));
        arc.lineTo(x0 + sign * 3, 16);
        painter.drawPath(arc);
        painter.drawPolyline(QPolygonF({QPointF(x0 + sign * 3, 5), QPointF(x0, 8), QPointF(x0 + sign * 3, 11)}));
        break;
    }
    }
}

} // namespace

QIcon icon(Kind kind, const QColor& color, int size)
{
    constexpr qreal kDensity = 2;
    // Twice the logical size in each direction: size 20 gives 40 x 40 device pixels.
    QPixmap pixmap(QSize(size, size) * kDensity);
    // Set before the painter is opened, so that painting happens in logical pixels and the scale
    // below can leave the density out.
    pixmap.setDevicePixelRatio(kDensity);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 30 the factor is 1.5, so grid point 10 lands on logical pixel 15. The pen width
    // grows with it, from 1.5 to 2.25.
    painter.scale(size / 20.0, size / 20.0);
    painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter, kind);
    return QIcon(pixmap);
}

} // namespace LineIcons
