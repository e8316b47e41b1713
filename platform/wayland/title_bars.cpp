#include "title_bars.h"

#include <dlfcn.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstring>

namespace mofu {
namespace {

// The few entry points of the Wayland client library used here, as its ABI has had them
// since 1.4 (its headers are not needed for so little).
struct WlDisplay;
struct WlProxy;
struct WlInterface;
struct RegistryListener {
    void (*global)(void* data, WlProxy* registry, std::uint32_t name, const char* interface,
                   std::uint32_t version);
    void (*globalRemove)(void* data, WlProxy* registry, std::uint32_t name);
};
constexpr std::uint32_t kGetRegistry = 1;  // wl_display.get_registry

struct WaylandLibrary {
    WlDisplay* (*connect)(const char*) = nullptr;
    void (*disconnect)(WlDisplay*) = nullptr;
    int (*roundtrip)(WlDisplay*) = nullptr;
    WlProxy* (*marshalConstructor)(WlProxy*, std::uint32_t, const WlInterface*, ...) = nullptr;
    int (*addListener)(WlProxy*, void (**)(void), void*) = nullptr;
    void (*destroy)(WlProxy*) = nullptr;
    const WlInterface* registryInterface = nullptr;
};

template <typename Function>
bool Resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

bool Load(WaylandLibrary& library) {
    void* handle = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    library.registryInterface =
        static_cast<const WlInterface*>(dlsym(handle, "wl_registry_interface"));
    // Kept open: Qt's plugin holds it for the rest of the run anyway.
    return library.registryInterface && Resolve(handle, "wl_display_connect", library.connect) &&
           Resolve(handle, "wl_display_disconnect", library.disconnect) &&
           Resolve(handle, "wl_display_roundtrip", library.roundtrip) &&
           Resolve(handle, "wl_proxy_marshal_constructor", library.marshalConstructor) &&
           Resolve(handle, "wl_proxy_add_listener", library.addListener) &&
           Resolve(handle, "wl_proxy_destroy", library.destroy);
}

void NoteGlobal(void* data, WlProxy*, std::uint32_t, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) *static_cast<bool*>(data) = true;
}
void IgnoreRemoval(void*, WlProxy*, std::uint32_t) {}

// Whether the compositor's registry lists the xdg decoration manager: the protocol a
// compositor offers when it draws title bars itself (KWin does; mutter has none and leaves
// them to its clients). Asked over a connection of its own, the one Qt's plugin has not being
// public before Qt 6.5; it is the same compositor (WAYLAND_DISPLAY). -1 when it cannot be
// asked.
int OffersServerDecorations() {
    WaylandLibrary library;
    if (!Load(library)) return -1;
    WlDisplay* display = library.connect(nullptr);
    if (!display) return -1;
    bool offered = false;
    static RegistryListener listener{NoteGlobal, IgnoreRemoval};
    WlProxy* registry = library.marshalConstructor(
        reinterpret_cast<WlProxy*>(display), kGetRegistry, library.registryInterface, nullptr);
    int answer = -1;
    if (registry) {
        // The listener's two functions, as the library takes an interface's implementation.
        auto* implementation = reinterpret_cast<void (**)(void)>(&listener);
        if (library.addListener(registry, implementation, &offered) == 0 &&
            library.roundtrip(display) >= 0)
            answer = offered ? 1 : 0;
        library.destroy(registry);
    }
    library.disconnect(display);
    return answer;
}

}  // namespace

bool TitleBarsLeftToProgram() {
    // Qt's own frame on Wayland (drawn where a compositor offers no decorations) is not the
    // game's: at 150 % on Qt 6.8 it puts the window's content half a device pixel into its
    // surface, and on Qt 6.4 it offers a maximize that does nothing on a fixed-size window.
    // Qt decides the same from the same registry: with the decoration manager it asks the
    // compositor for its title bars, without it draws its own.
    // "wayland", or one of its variants by name ("wayland-egl").
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return false;
    return OffersServerDecorations() == 0;
}

}  // namespace mofu
