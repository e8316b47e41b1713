#include "platform_choice.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace mofu {

bool WaylandSessionOffered() {
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty()) return false;
    QByteArray path = name;
    if (!name.startsWith('/')) {
        const QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
        if (runtimeFolder.isEmpty()) return false;
        path = runtimeFolder + '/' + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<size_t>(path.size()) >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    // Live: a compositor takes the connection. A socket left behind by one that has gone
    // refuses it, and the session then offers X11 alone.
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool live =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(probe);
    return live;
}

void PreferSessionPlatform() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    // On a Wayland desktop the game is a Wayland client of its own. Compositors draw an X11
    // client (through XWayland) at scale 1 and enlarge it, so at 125 %, 150 % or 200 % its
    // board and text come out soft; a Wayland client draws at the output's own pixels (Qt
    // 6.5 and later with wp_fractional_scale_v1; Qt 6.4 at the next whole scale, which the
    // compositor shrinks). X11 stays as the fallback where Qt's Wayland plugin cannot start.
    if (WaylandSessionOffered()) {
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
        return;
    }
    // With no X display on offer, Wayland is tried first, so no failed X connection is reported.
    const bool x11Offered = !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", x11Offered ? "xcb;wayland" : "wayland;xcb");
}

}  // namespace mofu
