// Puts a named pipe in a data file's place at the last moment, just before the game opens
// it, as a prank or an unlucky race would after the game had looked at the file. Should the
// game open it the blocking way, a writer turns up after two seconds and sends junk, so the
// test ends and says so instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/files/read_regular_file.h"

namespace mofu {

class PipeSwappedInAtOpen {
  public:
    explicit PipeSwappedInAtOpen(const QString& path) : path_(path) {
        SetBeforeOpenForTesting([this](const QString& opened) {
            if (opened != path_ || swapped_) return;
            const QByteArray name = QFile::encodeName(path_);
            ::unlink(name.constData());
            if (::mkfifo(name.constData(), 0600) == 0) swapped_ = true;
        });
        rescue_ = std::thread([this] { Rescue(); });
    }
    ~PipeSwappedInAtOpen() {
        SetBeforeOpenForTesting({});
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        rescue_.join();
    }
    PipeSwappedInAtOpen(const PipeSwappedInAtOpen&) = delete;
    PipeSwappedInAtOpen& operator=(const PipeSwappedInAtOpen&) = delete;

    bool Swapped() const { return swapped_; }
    // Whether something kept the pipe open for reading for seconds: a blocking open.
    bool HadToRescue() const { return rescued_; }

  private:
    void Rescue() {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(2), [this] { return done_; })) return;
        const QByteArray name = QFile::encodeName(path_);
        while (!done_) {
            lock.unlock();
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {  // a reader is waiting on the pipe
                rescued_ = true;
                [[maybe_unused]] const auto written = ::write(fd, "junk", 4);
                ::close(fd);
            }
            lock.lock();
            wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; });
        }
    }

    QString path_;
    std::atomic<bool> swapped_ = false;
    std::atomic<bool> rescued_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread rescue_;
};

}  // namespace mofu
