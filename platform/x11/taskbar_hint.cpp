/*
 * Adds two states to a window's _NET_WM_STATE property over Qt's own X connection. KeepOffTaskbar
 * reads the present list with States, appends what is absent and writes the whole list back. Atom
 * and States each wait for the server's answer, so one call makes several round trips.
 */
#include "taskbar_hint.h"
#include "x11_reply.h"

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace mofu {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const X11Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr));
    if (reply == nullptr) return XCB_ATOM_NONE;
    return reply->atom;
}

// The window's _NET_WM_STATE atoms as they stand.
std::vector<xcb_atom_t> States(xcb_connection_t* connection, xcb_window_t window,
                               xcb_atom_t property) {
    // The limit counts 32-bit units, so at most 1024 atoms are read.
    const auto cookie =
        xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024);
    const X11Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    // A window without the property gives type None and format 0, which ends here as an empty
    // list.
    if (reply == nullptr || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return {};
    const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 8 bytes make 2 atoms. They are copied out before the reply is freed.
    return {first, first + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t)};
}

}  // namespace

void KeepOffTaskbar(QWidget* window) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || window == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t property = Atom(connection, "_NET_WM_STATE");
    // Merged with what is there: Qt adds its own states to the same list when it maps the window.
    std::vector<xcb_atom_t> states = States(connection, id, property);
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t state = Atom(connection, name);
        // An atom already listed is not added again, so a repeated call leaves the list as it was.
        if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
    }
    // Replacing loses nothing, as the list already holds the states read above.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
    // xcb only queues the change; the flush sends it.
    xcb_flush(connection);
}

}  // namespace mofu
