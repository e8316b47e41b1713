// A drop sound read from a wave file: uncompressed PCM, checked strictly, so a damaged
// file is refused before anything is allocated for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mofu {

// 8-bit files are widened to 16 bits: a sound server fills the gaps of an 8-bit stream
// with zero bytes, which there is not silence but full scale.
struct WaveSound {
    int rate = 0;                       // frames per second
    int channels = 0;                   // 1 or 2
    std::vector<std::int16_t> samples;  // interleaved, whole frames only
};

// The sound in a RIFF/WAVE file, or nothing when the file is not one we can play: not
// RIFF/WAVE, not 8- or 16-bit PCM in one or two channels at 4000-192000 Hz, no sound
// data, or chunks that claim more bytes than the file holds.
std::optional<WaveSound> ParseWave(std::span<const std::uint8_t> file);

}  // namespace mofu
