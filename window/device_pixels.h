// Where the picture's logical pixels fall on the screen's device pixels at a scale factor.
// The window system places a window by rounding its logical edges, so the picture's device
// rectangle is the rounding of its edges too (not of its size, which can disagree by one
// pixel with the window's own rounded bottom or right edge).
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

namespace mofu {

// The device pixel a logical edge lands on: Qt's rounding of a logical position.
inline int DeviceEdge(int logical, double factor) {
    return static_cast<int>(std::floor(logical * factor + 0.5));
}

// The device rectangle of a logical one whose corner is `at` in its window.
inline QRect DeviceRect(QPoint at, QSize size, double factor) {
    const int left = DeviceEdge(at.x(), factor);
    const int top = DeviceEdge(at.y(), factor);
    return {left, top, DeviceEdge(at.x() + size.width(), factor) - left,
            DeviceEdge(at.y() + size.height(), factor) - top};
}

// The picture pixel that device pixel `device` shows, when `pictureLength` pixels are drawn
// over the `deviceLength` device pixels from `deviceStart`: the one under the device pixel's
// centre, with nothing rounded on the way (the scaler samples there too). Exact integers.
inline int PicturePixel(int device, int deviceStart, int deviceLength, int pictureLength) {
    if (deviceLength <= 0) return 0;
    const long long numerator = (2LL * (device - deviceStart) + 1) * pictureLength;
    const long long denominator = 2LL * deviceLength;
    const long long quotient = numerator / denominator;
    // Division toward minus infinity: a pointer left of the picture is left of its pixel 0.
    return static_cast<int>(numerator % denominator < 0 ? quotient - 1 : quotient);
}

// The device pixel that a window position reported in logical pixels stands for: the
// position is exact (the device position divided by the factor), so multiplying back gives
// the device position up to the last bit, which the small allowance absorbs.
inline int DevicePixelOf(double logical, double factor) {
    return static_cast<int>(std::floor(logical * factor + 1e-7));
}

}  // namespace mofu
