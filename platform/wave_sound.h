// A drop sound read from a wave file: uncompressed PCM, checked strictly, so a damaged
// file is refused before anything is allocated for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mofu {

struct WaveSound {
    int rate = 0;      // frames per second
    int channels = 0;  // 1 or 2
    int bits = 0;      // 8 (unsigned) or 16 (signed, little-endian)
    std::vector<std::uint8_t> pcm;  // whole frames only

    int FrameBytes() const { return channels * bits / 8; }
};

// The sound in a RIFF/WAVE file, or nothing when the file is not one we can play: not
// RIFF/WAVE, not 8- or 16-bit PCM in one or two channels at 4000-192000 Hz, no sound
// data, or chunks that claim more bytes than the file holds.
std::optional<WaveSound> ParseWave(std::span<const std::uint8_t> file);

}  // namespace mofu
