// Where the X server has a top-level window's inside, in device pixels of the desktop. Qt's
// own idea of it can be wrong for a while: a window moved onto a monitor of another scale
// factor as it is mapped may hear of a place it had before (Qt then counts it on the wrong
// monitor, and any resize it makes meanwhile sends the window back to that place).
#pragma once

#include <QPoint>
#include <optional>

class QWidget;

namespace mofu {

// The inside's top-left corner on the desktop; none off X11 or before the window exists.
std::optional<QPoint> WindowCorner(const QWidget* window);

}  // namespace mofu
