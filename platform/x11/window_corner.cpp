/*
 * Has the X server translate the window's own origin into root window coordinates, so the result
 * does not rest on the geometry Qt has stored.
 */
#include "window_corner.h"
#include "x11_reply.h"

#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

namespace mofu {

std::optional<QPoint> WindowCorner(const QWidget* window) {
    xcb_connection_t* connection = X11Connection();
    // Tested before winId() is called, which would create a native window for a widget that has
    // none.
    if (connection == nullptr || window == nullptr || window->windowHandle() == nullptr ||
        window->windowHandle()->handle() == nullptr)
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const X11Reply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, screen->root, 0, 0), nullptr));
    // No reply means the request failed.
    if (reply == nullptr) return std::nullopt;
    return QPoint(reply->dst_x, reply->dst_y);
}

}  // namespace mofu
