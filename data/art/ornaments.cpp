/*
 * Builds each ornament from offsets scaled by its size around a given point, then paints it
 * through the caller's canvas, with the flower's pen, brush and transform changes kept inside a
 * save and restore.
 */
#include "ornaments.h"

#include <QPainterPath>

namespace mofu::art {

void PaintTwinkle(Canvas& painter, QPointF at, qreal radius, const QColor& colour) {
    QPainterPath star;
    // Control points this near the centre bow the edges inward: at radius 10 an edge's midpoint
    // lies 3.6 out on each axis, where a straight edge would pass through 5.
    const qreal waist = radius * 0.22;
    star.moveTo(at + QPointF(0, -radius));
    star.quadTo(at + QPointF(waist, -waist), at + QPointF(radius, 0));
    star.quadTo(at + QPointF(waist, waist), at + QPointF(0, radius));
    star.quadTo(at + QPointF(-waist, waist), at + QPointF(-radius, 0));
    star.quadTo(at + QPointF(-waist, -waist), at + QPointF(0, -radius));
    painter.FillPath(star, colour);
}

void PaintHeart(Canvas& painter, QPointF centre, qreal size, const QColor& colour) {
    const qreal s = size / 2;
    QPainterPath heart;
    heart.moveTo(centre + QPointF(0, 0.95 * s));
    heart.cubicTo(centre + QPointF(-1.3 * s, 0.05 * s), centre + QPointF(-0.75 * s, -1.05 * s),
                  centre + QPointF(0, -0.4 * s));
    // Mirrors the first curve back to the tip, so both halves match; at size 20 the tip is 9.5
    // below the centre and the notch 4 above.
    heart.cubicTo(centre + QPointF(0.75 * s, -1.05 * s), centre + QPointF(1.3 * s, 0.05 * s),
                  centre + QPointF(0, 0.95 * s));
    painter.FillPath(heart, colour);
}

void PaintFlower(Canvas& painter, QPointF at, qreal radius, const QColor& petals) {
    painter.Save();
    painter.SetPen(Pen::None());
    painter.SetBrush(petals);
    for (int i = 0; i < 5; ++i) {
        // Restored after each petal, or the shifts and 72-degree turns would pile up.
        painter.Save();
        painter.Translate(at);
        painter.Rotate(72 * i);
        painter.DrawEllipse(QPointF(0, -radius * 0.6), radius * 0.45, radius * 0.55);
        painter.Restore();
    }
    // Painted last to cover the petals' inner ends, which start 0.05 of the radius from the
    // centre.
    painter.SetBrush(QColor(255, 208, 80));
    painter.DrawEllipse(at, radius * 0.38, radius * 0.38);
    painter.Restore();
}

}  // namespace mofu::art
