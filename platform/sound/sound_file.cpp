#include "sound_file.h"

#include <QFileInfo>

#include "platform/files/read_regular_file.h"

namespace mofu {
namespace {

// Larger files are not read: a drop sound is a few seconds at most.
constexpr qint64 kMaxSoundFileBytes = 16 * 1024 * 1024;

std::shared_ptr<const WaveSound> Read(const QString& path) {
    // The file may have become a pipe since it was looked at: read it only if it is still
    // an ordinary file.
    const RegularFile file = ReadRegularFile(path, kMaxSoundFileBytes);
    if (file.problem != FileProblem::kNone) return nullptr;
    const QByteArray& bytes = file.bytes;
    auto sound = ParseWave({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            static_cast<std::size_t>(bytes.size())});
    return sound ? std::make_shared<const WaveSound>(std::move(*sound)) : nullptr;
}

}  // namespace

std::shared_ptr<const WaveSound> SoundFile::Current(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        size_ = -1;
        sound_.reset();
        return nullptr;
    }
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    if (path != path_ || size != size_ || modified != modified_) {
        path_ = path;
        size_ = size;
        modified_ = modified;
        sound_ = Read(path);
    }
    return sound_;
}

}  // namespace mofu
