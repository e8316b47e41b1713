// The drop sound: a wave file played asynchronously. An interface, so the game
// window's tests can count the calls without an audio device.
#pragma once

#include <QString>

namespace mofu {

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Returns at once. A sound still playing is cut off and started again.
    virtual void PlayAsync(const QString& bareName) = 0;
    // Gets the file ready so the first drop does not wait; optional.
    virtual void Preload(const QString&) {}
};

}  // namespace mofu
