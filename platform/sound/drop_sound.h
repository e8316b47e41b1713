// SoundPlayer for the drop sound. The file is looked up like every data file and looked
// at again on every drop; a missing or unusable file gives the desktop's beep; no sound
// server is silence.
#pragma once

#include <functional>
#include <memory>

#include "sound_file.h"
#include "sound_output.h"
#include "sound_player.h"

namespace mofu {

class DropSound final : public SoundPlayer {
  public:
    // `beep` is the desktop's default sound and `output` where sounds are heard (the
    // desktop's sound server unless given); a test may listen to either instead.
    explicit DropSound(std::function<void()> beep = {}, std::unique_ptr<SoundOutput> output = {});
    void PlayAsync(const QString& bareName) override;
    void Preload(const QString& bareName) override;

  private:
    std::function<void()> beep_;
    std::unique_ptr<SoundOutput> output_;
    SoundFile file_;
};

}  // namespace mofu
