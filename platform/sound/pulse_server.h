// Where the desktop's sound server listens and which cookie to show it, found without making
// any file. Left to itself the client library makes a cookie in the home folder when there is
// none, and with no XDG_RUNTIME_DIR a folder in /tmp and a link to it, again at every drop.
#pragma once

#include <optional>
#include <string>

namespace mofu {

struct PulseServer {
    // For pa_context_connect: "unix:<socket>", or empty for the library's own choice (the
    // user named a server in PULSE_SERVER).
    std::string address;
    // For pa_context_load_cookie_from_file, or empty for the library's own (PULSE_COOKIE).
    std::string cookie;
};

// The server's socket where the library would look for it (PULSE_RUNTIME_PATH,
// XDG_RUNTIME_DIR/pulse, the system-wide one), and an existing cookie; none when no socket
// is there, so the game stays silent and looks again at the next sound.
std::optional<PulseServer> FindPulseServer();

}  // namespace mofu
