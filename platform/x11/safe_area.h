// The part of a screen where a window's frame may go with every device pixel on the screen.
#pragma once

#include <QRect>
#include <QScreen>
#include <cmath>

namespace mofu {

// The screen's available area in logical pixels, one pixel in from each edge at a fractional
// scale factor: there a frame's logical edges may round outward to a device pixel past the
// area's, one above the top or beyond the right edge.
inline QRect SafeArea(const QScreen& screen) {
    QRect area = screen.availableGeometry();
    const qreal ratio = screen.devicePixelRatio();
    if (ratio != std::floor(ratio)) area.adjust(1, 1, -1, -1);
    return area;
}

}  // namespace mofu
