// A libmspack I/O system over memory: it reads the archive from a byte buffer and
// writes extracted files into a QByteArray, so nothing touches the disk.
#pragma once

#include <mspack.h>

#include <QByteArray>
#include <QByteArrayView>

namespace mofu::help {

class MemoryMspackSystem {
  public:
    explicit MemoryMspackSystem(QByteArrayView input);
    MemoryMspackSystem(const MemoryMspackSystem&) = delete;
    MemoryMspackSystem& operator=(const MemoryMspackSystem&) = delete;

    mspack_system* System() { return &glue_.base; }

    // Where the next file opened for writing goes; writes beyond `limit` bytes fail,
    // so a lying directory entry cannot make us allocate without end.
    void SetOutput(QByteArray* output, qint64 limit);

    // The glue libmspack hands back as `self`: the table must come first.
    struct Glue {
        mspack_system base;
        MemoryMspackSystem* owner;
    };

  private:
    friend struct MemoryMspackCallbacks;
    Glue glue_;
    QByteArrayView input_;
    QByteArray* output_ = nullptr;
    qint64 outputLimit_ = 0;
};

}  // namespace mofu::help
