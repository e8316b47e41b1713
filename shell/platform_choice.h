// Which of Qt's platforms the game runs on, chosen from what the session offers.
#pragma once

namespace mofu {

// Call before the application object exists. A platform the user chose (QT_QPA_PLATFORM)
// is kept. In a Wayland session (WAYLAND_DISPLAY names a socket a compositor listens on) the
// game runs on Wayland itself, X11 next; without one, X11 comes first where a display is on
// offer, else Wayland is tried first.
void PreferSessionPlatform();

// Whether WAYLAND_DISPLAY names a live compositor's socket: a name inside XDG_RUNTIME_DIR
// or an absolute path, as the Wayland client library takes it.
bool WaylandSessionOffered();

}  // namespace mofu
