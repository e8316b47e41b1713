// What the drop sound's stream did, for the sound tests: they cannot otherwise tell a sound
// the game wrote late from one the server lost. With MOFU_SOUND_LOG_FD naming a descriptor
// the test opened for the game, each line there is "EVENT WALL-TIME WRITTEN TOTAL" (bytes
// of the sound written so far, and in all). Unset, as in normal use, nothing is written
// anywhere.
#pragma once

#include <cstddef>

namespace mofu {

class SoundTestLog {
  public:
    SoundTestLog();  // reads MOFU_SOUND_LOG_FD

    bool On() const { return fd_ >= 0; }
    void Note(const char* event, std::size_t written = 0, std::size_t total = 0) const;

  private:
    int fd_ = -1;
};

}  // namespace mofu
