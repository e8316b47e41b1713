/*
 * Compares the free width on each side of the owner, settles the viewer's width and x together
 * from that, then fits y on its own.
 */
#include "viewer_placement.h"

#include <algorithm>

namespace mofu::help {

QRect PlaceBeside(const QRect& owner, QSize wanted, QSize minimum, const QRect& available) {
    const QSize size = wanted.boundedTo(available.size());
    const int screenEnd = available.x() + available.width();
    const int ownerEnd = owner.x() + owner.width();
    const int roomRight = screenEnd - (ownerEnd + kViewerGap);
    const int roomLeft = owner.x() - kViewerGap - available.x();

    int width = size.width();
    int x = 0;
    if (width <= roomRight) {
        x = ownerEnd + kViewerGap;
    } else if (width <= roomLeft) {
        x = owner.x() - kViewerGap - width;
    } else {
        const bool right = roomRight >= roomLeft;
        const int room = right ? roomRight : roomLeft;
        // The inner min keeps clamp's lower bound from passing its upper one. With a screen 0 to
        // 1000, an owner 300 to 800, 600 wanted and a minimum of 400, the left room of 292 gives
        // width 400, placed at x 0.
        width = std::clamp(room, std::min(minimum.width(), width), width);
        if (width <= room)
            x = right ? ownerEnd + kViewerGap : owner.x() - kViewerGap - width;
        else
            x = right ? screenEnd - width : available.x();
    }
    const int height = size.height();
    const int y = std::clamp(owner.y(), available.y(), available.y() + available.height() - height);
    return {x, y, width, height};
}

}  // namespace mofu::help
