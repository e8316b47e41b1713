/*
 * Gives a window's frame borders from two sources. QtWindowFrame subtracts Qt's own rectangles,
 * while WindowFrame reads the _NET_FRAME_EXTENTS property and scales it to logical pixels.
 * WindowFrame turns to QtWindowFrame only when there is no X11 connection or no native window; a
 * missing property gives empty margins instead.
 */
#include "window_frame.h"
#include "x11_reply.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace mofu {

QMargins QtWindowFrame(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    if (!frame.contains(inside)) return {};
    // With the frame's left at 100 and the inside's at 104, the left border is 4.
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

QMargins WindowFrame(const QWidget* window, qreal ratio) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || window == nullptr || window->windowHandle() == nullptr ||
        window->windowHandle()->handle() == nullptr)
        return window == nullptr ? QMargins() : QtWindowFrame(window);
    const char name[] = "_NET_FRAME_EXTENTS";
    // The 1 asks for an existing atom only, so None comes back when nothing has named it yet.
    const X11Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr));
    if (atom == nullptr || atom->atom == XCB_ATOM_NONE) return {};
    const auto id = static_cast<xcb_window_t>(window->winId());
    const X11Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, id, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // Four 32-bit values make 16 bytes; any other size would not fill the array below exactly.
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return {};
    std::uint32_t extents[4];  // left, right, top, bottom, in device pixels
    std::memcpy(extents, xcb_get_property_value(reply.get()), sizeof extents);
    if (ratio <= 0) ratio = window->devicePixelRatioF();
    // Rounds to the nearest whole pixel: 45 device pixels at ratio 1.5 give 30, and 5 give 3.
    const auto logical = [ratio](std::uint32_t device) {
        return static_cast<int>(std::lround(device / ratio));
    };
    // QMargins takes left, top, right, bottom, hence the swapped middle indices.
    return {logical(extents[0]), logical(extents[2]), logical(extents[1]), logical(extents[3])};
}

}  // namespace mofu
