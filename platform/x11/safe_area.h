// The part of a screen where a window's frame may go with every device pixel on the screen.
#pragma once

#include <QRect>
#include <QScreen>

namespace mofu {

// The screen's available area in logical pixels, one pixel in from each edge at any scale
// factor but 1: at a fractional one a frame's logical edges may round outward to a device
// pixel past the area's (one above the top or beyond the right edge), and at 3 or more a
// border narrower than half the factor in device pixels counts as none in logical ones.
inline QRect SafeArea(const QScreen& screen) {
    QRect area = screen.availableGeometry();
    if (screen.devicePixelRatio() != 1.0) area.adjust(1, 1, -1, -1);
    return area;
}

}  // namespace mofu
