/*
 * Seeds a Mersenne Twister from the clock and draws bounded numbers from it.
 */
#include "random_source.h"

#include <chrono>

namespace mofu {

void ClockRandom::SeedFromClock() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    engine_.seed(static_cast<std::mt19937::result_type>(now ^ (now >> 32)));
}

std::uint32_t ClockRandom::Random(std::uint32_t n) {
    // Both bounds are inclusive, hence n - 1; an n of 0 would wrap to the largest value.
    std::uniform_int_distribution<std::uint32_t> pick(0, n - 1);
    return pick(engine_);
}

}  // namespace mofu
