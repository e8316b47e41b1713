// The program's one pseudo-random generator, behind an interface so a test can
// script the draws and check their order and count.
#pragma once

#include <cstdint>
#include <random>

namespace mofu {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // A whole number from 0 to n - 1, each equally likely. n >= 1.
    virtual std::uint32_t Random(std::uint32_t n) = 0;
};

// The real generator: seeded once from the clock when the main window is created.
class ClockRandom final : public RandomSource {
  public:
    void SeedFromClock();
    std::uint32_t Random(std::uint32_t n) override;

  private:
    std::mt19937 engine_;
};

}  // namespace mofu
