/*
 * Gives libmspack a table of file and memory functions backed by byte buffers. The constructor
 * fills the table; Open finds the owning object from the table pointer and creates a handle, and
 * the later file callbacks reach the same object through that handle. Read handles share one input
 * but keep their own positions, while write handles append to the one buffer set by SetOutput,
 * which must be called before a file is opened for writing. The input is only viewed, so its
 * bytes, like this object, must outlive every open handle.
 */
#include "memory_mspack_system.h"

#include <cstdlib>
#include <cstring>

namespace mofu::help {

namespace {

// One open "file": a read cursor over the input or an append cursor into the output.
struct MemoryHandle {
    MemoryMspackSystem* owner;
    bool writing;
    // For reading, stays between 0 and the input size; for writing, counts the bytes this handle
    // has appended.
    qint64 position;
};

MemoryHandle* HandleOf(mspack_file* file) {
    return reinterpret_cast<MemoryHandle*>(file);
}

}  // namespace

// The functions are static because the table holds plain function pointers, and they sit in a
// named struct so that the class can befriend them.
struct MemoryMspackCallbacks {
    static mspack_file* Open(mspack_system* self, const char* /*filename*/, int mode) {
        // Valid only because base is the first member of Glue, so both share one address.
        auto* owner = reinterpret_cast<MemoryMspackSystem::Glue*>(self)->owner;
        switch (mode) {
            case MSPACK_SYS_OPEN_READ:
                return reinterpret_cast<mspack_file*>(new MemoryHandle{owner, false, 0});
            case MSPACK_SYS_OPEN_WRITE:
                if (owner->output_ == nullptr) return nullptr;
                // Each open for writing starts the buffer afresh, discarding what an earlier file
                // left in it.
                owner->output_->clear();
                return reinterpret_cast<mspack_file*>(new MemoryHandle{owner, true, 0});
            default:
                return nullptr;  // updating and appending are never needed for reading
        }
    }

    static void Close(mspack_file* file) { delete HandleOf(file); }

    // Returns -1 for misuse and 0 at the end of the input. Short reads are normal: with 100 bytes
    // of input and the position at 90, a request for 32 yields 10, and the next yields 0.
    static int Read(mspack_file* file, void* buffer, int bytes) {
        MemoryHandle* handle = HandleOf(file);
        if (handle == nullptr || handle->writing || bytes < 0) return -1;
        const QByteArrayView input = handle->owner->input_;
        const qint64 available = input.size() - handle->position;
        const qint64 count = available < bytes ? available : bytes;
        if (count <= 0) return 0;
        std::memcpy(buffer, input.data() + handle->position, static_cast<size_t>(count));
        handle->position += count;
        return static_cast<int>(count);
    }

    static int Write(mspack_file* file, void* buffer, int bytes) {
        MemoryHandle* handle = HandleOf(file);
        if (handle == nullptr || !handle->writing || bytes < 0) return -1;
        MemoryMspackSystem* owner = handle->owner;
        if (owner->output_ == nullptr) return -1;
        // Checked before appending, so a refused write leaves the buffer as it was. With a limit
        // of 10 and 8 bytes held, 2 more fit and 3 fail.
        if (owner->output_->size() + bytes > owner->outputLimit_) return -1;
        owner->output_->append(static_cast<const char*>(buffer), bytes);
        handle->position += bytes;
        return bytes;
    }

    // Only read handles can seek, since output is append-only. The target may be anywhere from 0
    // to the size inclusive: at position 40 of 100, a relative offset may run from -40 to 60. A
    // refused seek leaves the position unchanged.
    static int Seek(mspack_file* file, off_t offset, int mode) {
        MemoryHandle* handle = HandleOf(file);
        if (handle == nullptr || handle->writing) return -1;
        const qint64 size = handle->owner->input_.size();
        qint64 base = 0;
        switch (mode) {
            case MSPACK_SYS_SEEK_START:
                base = 0;
                break;
            case MSPACK_SYS_SEEK_CUR:
                base = handle->position;
                break;
            case MSPACK_SYS_SEEK_END:
                base = size;
                break;
            default:
                return -1;
        }
        // Offsets come from the file itself: check before adding so nothing overflows.
        if (offset < -base || offset > size - base) return -1;
        handle->position = base + offset;
        return 0;
    }

    static off_t Tell(mspack_file* file) {
        MemoryHandle* handle = HandleOf(file);
        return handle == nullptr ? -1 : static_cast<off_t>(handle->position);
    }

    // Diagnostic text from the library is dropped.
    static void Message(mspack_file* /*file*/, const char* /*format*/, ...) {}

    // Must stay paired with Free: both use the C heap, and a failed allocation comes back as null.
    static void* Alloc(mspack_system* /*self*/, size_t bytes) { return std::malloc(bytes); }

    static void Free(void* pointer) { std::free(pointer); }

    // The source comes first here, the reverse of memmove's order; memmove also allows the two
    // ranges to overlap.
    static void Copy(void* source, void* destination, size_t bytes) {
        std::memmove(destination, source, bytes);
    }
};

MemoryMspackSystem::MemoryMspackSystem(QByteArrayView input) : input_(input) {
    glue_.base.open = &MemoryMspackCallbacks::Open;
    glue_.base.close = &MemoryMspackCallbacks::Close;
    glue_.base.read = &MemoryMspackCallbacks::Read;
    glue_.base.write = &MemoryMspackCallbacks::Write;
    glue_.base.seek = &MemoryMspackCallbacks::Seek;
    glue_.base.tell = &MemoryMspackCallbacks::Tell;
    glue_.base.message = &MemoryMspackCallbacks::Message;
    glue_.base.alloc = &MemoryMspackCallbacks::Alloc;
    glue_.base.free = &MemoryMspackCallbacks::Free;
    glue_.base.copy = &MemoryMspackCallbacks::Copy;
    glue_.base.null_ptr = nullptr;
    // Ties the table to this object's address, which is why the class cannot be copied.
    glue_.owner = this;
}

// The buffer is borrowed and must outlive the writes. Both values are consulted on every write, so
// calling this while a file is open for writing redirects the rest of it.
void MemoryMspackSystem::SetOutput(QByteArray* output, qint64 limit) {
    output_ = output;
    outputLimit_ = limit;
}

}  // namespace mofu::help
