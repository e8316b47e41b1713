// What the X11 room's helpers share: Qt's own connection to the X server, and replies
// that free themselves as xcb wants (with free()).
#pragma once

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace mofu {

struct FreeX11Reply {
    void operator()(void* reply) const { std::free(reply); }
};

template <class Reply>
using X11Reply = std::unique_ptr<Reply, FreeX11Reply>;

// Qt's connection, or null when the game does not run on X11.
inline xcb_connection_t* X11Connection() {
    const auto* x11 = qGuiApp == nullptr
                          ? nullptr
                          : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

}  // namespace mofu
