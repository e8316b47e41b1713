// A RandomSource for tests: hands out scripted values in order, records every n it is asked
// for, and fails the test when the script runs out. Repeating(v) never runs out.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/random_source.h"

namespace mofu {

class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::vector<std::uint32_t> script) : script_(std::move(script)) {}

    static ScriptedRandom Repeating(std::uint32_t value) {
        ScriptedRandom random({value});
        random.repeat_ = true;
        return random;
    }

    std::uint32_t Random(std::uint32_t n) override {
        asked_.push_back(n);
        if (repeat_) return script_[0] % n;
        if (next_ >= script_.size()) {
            ADD_FAILURE() << "Random(" << n << ") asked after the script ran out";
            return 0;
        }
        const std::uint32_t value = script_[next_++];
        EXPECT_LT(value, n) << "scripted value out of range for Random(" << n << ")";
        return value;
    }

    // Every n asked for, in order.
    const std::vector<std::uint32_t>& Asked() const { return asked_; }
    std::size_t Unused() const { return repeat_ ? 0 : script_.size() - next_; }

  private:
    std::vector<std::uint32_t> script_;
    std::vector<std::uint32_t> asked_;
    std::size_t next_ = 0;
    bool repeat_ = false;
};

}  // namespace mofu
