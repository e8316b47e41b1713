#include "pulse_server.h"

#include <sys/stat.h>

#include <cstdlib>

namespace mofu {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool IsSocket(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Socket() {
    const std::string runtime = Env("PULSE_RUNTIME_PATH");
    if (!runtime.empty()) return IsSocket(runtime + "/native") ? runtime + "/native" : "";
    for (const std::string& path :
         {Env("XDG_RUNTIME_DIR").empty() ? "" : Env("XDG_RUNTIME_DIR") + "/pulse/native",
          std::string("/run/pulse/native")})
        if (IsSocket(path)) return path;
    return "";
}

// A server on the user's own socket asks for no cookie, and one that does would refuse a
// newly made one as well: with none at hand, an all-zero cookie that nothing has to write.
std::string Cookie() {
    const std::string home = Env("HOME");
    const std::string config =
        Env("XDG_CONFIG_HOME").empty() ? home + "/.config" : Env("XDG_CONFIG_HOME");
    for (const std::string& path : {config + "/pulse/cookie", home + "/.pulse-cookie"})
        if (IsFile(path)) return path;
    return "/dev/zero";
}

}  // namespace

std::optional<PulseServer> FindPulseServer() {
    PulseServer server;
    if (Env("PULSE_COOKIE").empty()) server.cookie = Cookie();
    if (!Env("PULSE_SERVER").empty()) return server;
    const std::string socket = Socket();
    if (socket.empty()) return std::nullopt;
    server.address = "unix:" + socket;
    return server;
}

}  // namespace mofu
