// The rice ball: a plump rounded triangle of white rice with a band of dark
// nori at the bottom and a small sleepy-happy face. Drawn into any box, so
// squashing the box squashes it.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include "canvas.h"

namespace mofu::art {

struct RiceBallLook {
    QColor riceLight;
    QColor riceShade;
    QColor outline;
    qreal outlineWidth;
    QColor nori;
    QColor noriSheen;
    QColor eye;
    QColor blush;
    QColor mouth;
    qreal mouthWidth;
    bool grains;  // a few grains of rice drawn in: for large pictures only
};

RiceBallLook SoftRiceBallLook();

// The rice's outline: a triangle with well-rounded corners filling `box`.
QPainterPath RiceBallOutline(const QRectF& box);

void PaintRiceBall(Canvas& painter, const QRectF& box, const RiceBallLook& look);

}  // namespace mofu::art
