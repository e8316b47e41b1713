// The drop sound's file, looked at on every drop and read again only when its size or
// modification time has changed, so a file that appears, changes or goes away is noticed.
#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

#include "wave_sound.h"

namespace mofu {

class SoundFile {
  public:
    // The sound now in the file at `path`; null when it is missing or unusable.
    std::shared_ptr<const WaveSound> Current(const QString& path);

  private:
    QString path_;
    qint64 size_ = -1;
    QDateTime modified_;
    std::shared_ptr<const WaveSound> sound_;
};

}  // namespace mofu
