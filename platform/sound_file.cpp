/*
 * Keeps the last parsed sound and hands out the same object while path, size and modification time
 * stay the same. Each call looks at the file first and reads it only on a difference. A failed
 * read is kept as null too, so a bad file is not parsed again until it changes.
 */
#include "sound_file.h"

#include <QFile>
#include <QFileInfo>

namespace mofu {
namespace {

std::shared_ptr<const WaveSound> Read(const QString& path, qint64 size) {
    if (size > kMaxSoundFileBytes) return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = file.read(size);  // at most what was there when looked at
    auto sound = ParseWave({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            static_cast<std::size_t>(bytes.size())});
    return sound ? std::make_shared<const WaveSound>(std::move(*sound)) : nullptr;
}

}  // namespace

std::shared_ptr<const WaveSound> SoundFile::Current(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        // No real file has this size, so one that comes back unchanged is still read again.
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
        sound_ = Read(path, size);
    }
    return sound_;
}

}  // namespace mofu
