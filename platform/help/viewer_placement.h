// Where the help viewer opens: beside the window that asked for it, never over it when the
// screen has room, and with its whole frame (title bar and borders too) on the screen.
#pragma once

#include <QRect>
#include <QSize>

namespace mofu::help {

// The room left between the owner and the viewer.
inline constexpr int kViewerGap = 8;

// All rectangles are frames, in screen coordinates. The viewer goes to the right of the
// owner, else to its left, top edges level. When neither side has room for the wanted
// size, it takes the wider side, narrowed to the room there but not below `minimum`; if it
// is still too wide, it stands against the screen's edge, covering as little of the owner
// as it can. It always lies wholly inside `available`, shrunk to it if need be.
QRect PlaceBeside(const QRect& owner, QSize wanted, QSize minimum, const QRect& available);

}  // namespace mofu::help
