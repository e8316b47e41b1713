// The mofu: a round, fluffy little critter with dot eyes and pink cheeks. Drawn
// into any box, so squashing the box squashes the critter.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include "canvas.h"

namespace mofu::art {

struct MofuLook {
    QColor bodyLight;  // the lit upper left of the fur
    QColor bodyShade;  // the fur's rim and underside
    QColor outline;
    qreal outlineWidth;
    QColor eye;
    QColor eyeShine;  // fully transparent for none
    QColor blush;
    QColor mouth;
    qreal mouthWidth;  // pen width of the little mouth; 0 for none
    qreal curlWidth;   // the curl of fur on the crown
    int fluffBumps;
    qreal fluffDepth;  // how deep the fur's scallops cut, as a part of the radius
};

// Cream fur with a warm outline: the game piece and the title screen.
MofuLook SoftMofuLook();
// Yellow fur, red line and cheeks: the 16-colour icons.
MofuLook IconMofuLook();

// Draws the critter so that its fur fills `body` (the ellipse's box).
void PaintMofu(Canvas& painter, const QRectF& body, const MofuLook& look);

// The fur's outline alone, for silhouettes.
QPainterPath MofuOutline(const QRectF& body, const MofuLook& look);

}  // namespace mofu::art
