/*
 * Opens a path without blocking, judges the opened descriptor rather than the path, and only then
 * reads it to the end. Checks and reads share that one descriptor, so putting another file at the
 * path afterwards cannot change what was judged. Failures return through one helper, which leaves
 * the bytes empty.
 */
#include "read_regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <utility>

namespace mofu {
namespace {

std::function<void(const QString&)>& BeforeOpen() {
    static std::function<void(const QString&)> hook;
    return hook;
}

RegularFile Problem(FileProblem problem, int error = 0) {
    RegularFile result;
    result.problem = problem;
    if (error != 0) result.reason = QString::fromLocal8Bit(std::strerror(error));
    return result;
}

// Owns the descriptor so that each early return closes it; a copy would close the same number
// twice.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

RegularFile ReadRegularFile(const QString& path, qint64 maxBytes) {
    if (BeforeOpen()) BeforeOpen()(path);
    // Without O_NONBLOCK opening a pipe waits for a writer; O_NOCTTY keeps a terminal
    // from becoming ours.
    const Descriptor fd(::open(QFile::encodeName(path).constData(),
                               O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        return Problem(error == ENOENT || error == ENOTDIR ? FileProblem::kMissing
                                                           : FileProblem::kUnreadable,
                       error);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return Problem(FileProblem::kUnreadable, errno);
    if (!S_ISREG(info.st_mode)) return Problem(FileProblem::kNotRegular);
    if (info.st_size > maxBytes) return Problem(FileProblem::kTooLarge);

    // Read up to one byte past the limit: the file may have grown since it was looked at.
    RegularFile result;
    // The spare byte lets a file of unchanged size reach its end without growing the buffer: 100
    // bytes get room for 101, and a read returning 0 ends the loop.
    result.bytes.resize(static_cast<qsizetype>(info.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == result.bytes.size()) {
            if (filled > maxBytes) return Problem(FileProblem::kTooLarge);
            // Growth stops one byte past the limit, enough to prove the file too long: with a
            // limit of 10000, a full 101 grows to 4298, then to 10001.
            result.bytes.resize(std::min<qint64>(maxBytes + 1, filled * 2 + 4096));
        }
        const ssize_t got = ::read(fd.get(), result.bytes.data() + filled,
                                   static_cast<size_t>(result.bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR) continue;
            return Problem(FileProblem::kUnreadable, errno);
        }
        if (got == 0) break;
        filled += got;
    }
    result.bytes.truncate(filled);
    return result;
}

void SetBeforeOpenForTesting(std::function<void(const QString&)> hook) {
    BeforeOpen() = std::move(hook);
}

}  // namespace mofu
