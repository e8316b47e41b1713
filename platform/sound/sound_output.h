// Where drop sounds are heard. An interface, so the drop sound's tests can see what
// would be played without a sound server.
#pragma once

#include <memory>

#include "wave_sound.h"

namespace mofu {

class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    // Gets ready, in the background, to play sounds like `likely`; returns at once.
    virtual void Open(std::shared_ptr<const WaveSound> likely) = 0;
    // Returns at once; a sound still playing is cut off where this one starts.
    virtual void Play(std::shared_ptr<const WaveSound> sound) = 0;
};

}  // namespace mofu
