#include "sound_test_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace mofu {

SoundTestLog::SoundTestLog() {
    const char* value = std::getenv("MOFU_SOUND_LOG_FD");
    if (!value) return;
    char* end = nullptr;
    const long fd = std::strtol(value, &end, 10);
    // Only a descriptor that is open already: the log never opens or makes a file itself.
    if (end == value || *end != '\0' || fd < 3 || fd > 1'000'000) return;
    if (fcntl(static_cast<int>(fd), F_GETFD) == -1) return;
    fd_ = static_cast<int>(fd);
}

void SoundTestLog::Note(const char* event, std::size_t written, std::size_t total) const {
    if (fd_ < 0) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char line[128];
    const int length =
        std::snprintf(line, sizeof line, "%s %lld.%06ld %zu %zu\n", event,
                      static_cast<long long>(now.tv_sec), now.tv_nsec / 1000, written, total);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof line) return;
    // One write per line, so that lines never interleave; a failed write is the test's loss.
    [[maybe_unused]] const auto ignored = ::write(fd_, line, static_cast<std::size_t>(length));
}

}  // namespace mofu
