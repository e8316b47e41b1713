// Small decorations shared by the title screen, the board and the icons.
#pragma once

#include <QColor>
#include <QPointF>

#include "canvas.h"

namespace mofu::art {

// A four-pointed twinkle centred on `at`.
void PaintTwinkle(Canvas& painter, QPointF at, qreal radius, const QColor& colour);

// A heart `size` across, centred on `centre`.
void PaintHeart(Canvas& painter, QPointF centre, qreal size, const QColor& colour);

// A five-petal flower with a yellow middle.
void PaintFlower(Canvas& painter, QPointF at, qreal radius, const QColor& petals);

}  // namespace mofu::art
