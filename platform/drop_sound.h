// SoundPlayer on Qt Multimedia. The file is looked up like every data file; a
// missing or unreadable file gives the desktop's beep; no audio device is silence.
#pragma once

#include <QHash>
#include <QObject>

#include "sound_player.h"

class QSoundEffect;

namespace mofu {

class DropSound final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    explicit DropSound(QObject* parent = nullptr);
    void PlayAsync(const QString& bareName) override;
    void Preload(const QString& bareName) override;

private:
    QSoundEffect* EffectFor(const QString& bareName);  // null when the file is missing

    QHash<QString, QSoundEffect*> effects_;
};

}  // namespace mofu
