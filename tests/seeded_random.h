// The game's random draws from a seed, so that a seeded test replays exactly.
#pragma once

#include <cstdint>
#include <random>

#include "game/random_source.h"

namespace mofu::test {

class SeededRandom final : public RandomSource {
  public:
    explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}
    std::uint32_t Random(std::uint32_t n) override {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(engine_);
    }

  private:
    std::mt19937 engine_;
};

}  // namespace mofu::test
