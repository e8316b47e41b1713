// The sound server's client library, opened only when the first sound is wanted, so that
// start-up does not pay for it and a machine without it simply stays silent.
#pragma once

#include <pulse/pulseaudio.h>

namespace mofu {

// clang-format off
#define MOFU_PULSE_FUNCTIONS(X)                                                            \
    X(pa_threaded_mainloop_new)                                                            \
    X(pa_threaded_mainloop_free)                                                           \
    X(pa_threaded_mainloop_start)                                                          \
    X(pa_threaded_mainloop_stop)                                                           \
    X(pa_threaded_mainloop_lock)                                                           \
    X(pa_threaded_mainloop_unlock)                                                         \
    X(pa_threaded_mainloop_get_api)                                                        \
    X(pa_context_new)                                                                      \
    X(pa_context_load_cookie_from_file)                                                    \
    X(pa_context_connect)                                                                  \
    X(pa_context_disconnect)                                                               \
    X(pa_context_unref)                                                                    \
    X(pa_context_get_state)                                                                \
    X(pa_context_set_state_callback)                                                       \
    X(pa_context_rttime_new)                                                               \
    X(pa_context_rttime_restart)                                                           \
    X(pa_rtclock_now)                                                                      \
    X(pa_stream_new)                                                                       \
    X(pa_stream_connect_playback)                                                          \
    X(pa_stream_disconnect)                                                                \
    X(pa_stream_unref)                                                                     \
    X(pa_stream_get_state)                                                                 \
    X(pa_stream_set_state_callback)                                                        \
    X(pa_stream_set_write_callback)                                                        \
    X(pa_stream_set_underflow_callback)                                                    \
    X(pa_stream_writable_size)                                                             \
    X(pa_stream_write)                                                                     \
    X(pa_stream_flush)                                                                     \
    X(pa_stream_cork)                                                                      \
    X(pa_usec_to_bytes)                                                                    \
    X(pa_operation_unref)
// clang-format on

struct PulseLibrary {
// Each entry becomes a field with the function's own name and exact pointer type, taken from the
// declaration in pulse/pulseaudio.h, so calls through the table are type-checked like direct ones.
// X(pa_stream_cork), for example, gives a field pa_stream_cork of type
// decltype(&::pa_stream_cork), starting as null. The leading :: is needed because the field shares
// the function's name. decltype does not evaluate its operand, so naming the function here creates
// no link-time dependency on the library.
#define MOFU_PULSE_POINTER(name) decltype(&::name) name = nullptr;
    // The same list drives the dlsym lookups in Open(), so a function added to it gets its field
    // and its lookup together, and one left out cannot be called through the table. Every entry is
    // required: a single symbol that is not found makes LoadPulseLibrary() return null, and
    // PulseOutput then plays nothing at all. In return, a caller holding a non-null table need not
    // check the individual pointers.
    MOFU_PULSE_FUNCTIONS(MOFU_PULSE_POINTER)
#undef MOFU_PULSE_POINTER
};

// The library's functions, loaded on the first call; null when it cannot be loaded.
const PulseLibrary* LoadPulseLibrary();

}  // namespace mofu
