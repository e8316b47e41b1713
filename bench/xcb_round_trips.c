/* Counts, inside a running program, the X requests that wait for the server's reply and
 * the pictures it puts on the screen. Preloaded by bench/measure.py:
 *   LD_PRELOAD=libxcb_round_trips.so XCB_COUNTS=/tmp/file program
 * The file holds little-endian 64-bit words, written while the program runs:
 *   [0] replies waited for   [1] GetInputFocus requests (the toolkit's "sync")
 *   [2] images put           [3..] one (monotonic ns, replies so far) pair per image put,
 *                                  the first kRing of them. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

enum { kRing = 1 << 16, kWords = 3 + 2 * kRing };
static uint64_t* counts;
static uint64_t spare[kWords]; /* when no file is given, or it cannot be mapped */

__attribute__((constructor)) static void Open(void) {
    counts = spare;
    const char* path = getenv("XCB_COUNTS");
    if (path == NULL) return;
    int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    if (ftruncate(fd, sizeof spare) == 0) {
        void* map = mmap(NULL, sizeof spare, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) counts = map;
    }
    close(fd);
}

/* The real function: the libraries after this one, or the toolkit's platform plugin's own
 * (it was opened privately, so RTLD_NEXT does not see its libraries). */
static void* Real(const char* name, const char* library) {
    void* real = dlsym(RTLD_NEXT, name);
    if (real == NULL) {
        void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
        if (handle != NULL) real = dlsym(handle, name);
    }
    if (real == NULL) abort();
    return real;
}
/* The POSIX way to turn dlsym's object pointer into a function pointer. */
#define NEXT(real, name, library) (*(void**)&(real) = Real(name, library))
static void Add(int word) { __atomic_fetch_add(&counts[word], 1, __ATOMIC_RELAXED); }

static void NotePut(void) {
    uint64_t n = __atomic_fetch_add(&counts[2], 1, __ATOMIC_RELAXED);
    if (n >= kRing) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    counts[3 + 2 * n] = (uint64_t)now.tv_sec * 1000000000u + (uint64_t)now.tv_nsec;
    counts[4 + 2 * n] = __atomic_load_n(&counts[0], __ATOMIC_RELAXED);
}

/* The xcb types are opaque here: only pointers and the 32-bit sequence pass through. */
typedef struct { unsigned int sequence; } Cookie;

void* xcb_wait_for_reply(void* c, unsigned int request, void** e) {
    static void* (*real)(void*, unsigned int, void**);
    if (!real) NEXT(real, "xcb_wait_for_reply", "libxcb.so.1");
    Add(0);
    return real(c, request, e);
}

void* xcb_wait_for_reply64(void* c, uint64_t request, void** e) {
    static void* (*real)(void*, uint64_t, void**);
    if (!real) NEXT(real, "xcb_wait_for_reply64", "libxcb.so.1");
    Add(0);
    return real(c, request, e);
}

void* xcb_request_check(void* c, Cookie cookie) {
    static void* (*real)(void*, Cookie);
    if (!real) NEXT(real, "xcb_request_check", "libxcb.so.1");
    Add(0);
    return real(c, cookie);
}

Cookie xcb_get_input_focus(void* c) {
    static Cookie (*real)(void*);
    if (!real) NEXT(real, "xcb_get_input_focus", "libxcb.so.1");
    Add(1);
    return real(c);
}

Cookie xcb_shm_put_image(void* c, uint32_t drawable, uint32_t gc, uint16_t total_width,
                         uint16_t total_height, uint16_t src_x, uint16_t src_y,
                         uint16_t src_width, uint16_t src_height, int16_t dst_x, int16_t dst_y,
                         uint8_t depth, uint8_t format, uint8_t send_event, uint32_t shmseg,
                         uint32_t offset) {
    static Cookie (*real)(void*, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t, uint16_t,
                          uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t,
                          uint32_t, uint32_t);
    if (!real) NEXT(real, "xcb_shm_put_image", "libxcb-shm.so.0");
    NotePut();
    return real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height,
                dst_x, dst_y, depth, format, send_event, shmseg, offset);
}

Cookie xcb_put_image(void* c, uint8_t format, uint32_t drawable, uint32_t gc, uint16_t width,
                     uint16_t height, int16_t dst_x, int16_t dst_y, uint8_t left_pad,
                     uint8_t depth, uint32_t data_len, const uint8_t* data) {
    static Cookie (*real)(void*, uint8_t, uint32_t, uint32_t, uint16_t, uint16_t, int16_t,
                          int16_t, uint8_t, uint8_t, uint32_t, const uint8_t*);
    if (!real) NEXT(real, "xcb_put_image", "libxcb.so.1");
    NotePut();
    return real(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len,
                data);
}
