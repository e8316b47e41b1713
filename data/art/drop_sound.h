// The drop sound: a soft, short "pof", as of something fluffy landing.
#pragma once

#include <cstdint>
#include <vector>

namespace mofu::art {

inline constexpr int kDropSoundRate = 22050;

// 16-bit mono samples at kDropSoundRate.
std::vector<int16_t> DropSound();

}  // namespace mofu::art
