// SoundPlayer on Qt Multimedia. The file is looked up like every data file; a
// missing or unreadable file gives the desktop's beep; no audio device is silence.
#pragma once

#include <QHash>
#include <QObject>
#include <functional>

#include "sound_player.h"

class QSoundEffect;

namespace mofu {

class DropSound final : public QObject, public SoundPlayer {
    Q_OBJECT
  public:
    // `beep` is the desktop's default sound; a test may listen instead.
    explicit DropSound(std::function<void()> beep = {}, QObject* parent = nullptr);
    void PlayAsync(const QString& bareName) override;
    void Preload(const QString& bareName) override;

  private:
    QSoundEffect* EffectFor(const QString& bareName);  // null when the file is missing
    void OnStatusChanged(QSoundEffect* effect);

    std::function<void()> beep_;
    QHash<QString, QSoundEffect*> effects_;
    QHash<QSoundEffect*, int> playsWhileLoading_;  // each owes a beep if loading fails
};

}  // namespace mofu
