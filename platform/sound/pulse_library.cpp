#include "pulse_library.h"

#include <dlfcn.h>

namespace mofu {
namespace {

const PulseLibrary* Open() {
    void* handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    static PulseLibrary library;
    bool complete = true;
#define MOFU_PULSE_RESOLVE(name)                                              \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    complete = complete && library.name;
    MOFU_PULSE_FUNCTIONS(MOFU_PULSE_RESOLVE)
#undef MOFU_PULSE_RESOLVE
    // Kept open for the rest of the run: its threads and callbacks may still be in use.
    return complete ? &library : nullptr;
}

}  // namespace

const PulseLibrary* LoadPulseLibrary() {
    static const PulseLibrary* const loaded = Open();
    return loaded;
}

}  // namespace mofu
