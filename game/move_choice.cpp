#include "move_choice.h"

namespace mofu {

namespace {

inline constexpr u8 kChanceLow = 20;
inline constexpr u8 kChanceHigh = 30;
inline constexpr u8 kBands[] = {35, 40, 45, 50};
inline constexpr std::uint32_t kCoin = 50;

bool InChanceBand(u8 score) {
    return score >= kChanceLow && score <= kChanceHigh;
}

}  // namespace

u8 ChooseComputerColumn(const Game& game, RandomSource& random) {
    const Candidate& block = game.Candidates[0][0];
    const Candidate& build = game.Candidates[1][0];

    u8 column = block.Score > build.Score ? block.Col : build.Col;
    if (InChanceBand(block.Score) && InChanceBand(build.Score))
        column = random.Random(kCoin) % 2 == 0 ? block.Col : build.Col;
    // The higher band wins once either score reaches 35; within one band building wins.
    for (u8 threshold : kBands) {
        if (block.Score >= threshold) column = block.Col;
        if (build.Score >= threshold) column = build.Col;
    }
    return column;
}

void SeedOpening(Game& game, RandomSource& random) {
    for (auto& layer : game.Candidates)
        for (auto& record : layer) record.Score = 0;
    // The computer, when it moves first, opens in column 3, 4 or 5 of the bottom row.
    game.Candidates[0][0] = {50, static_cast<u8>(3 + random.Random(3)), kBottomRow};
}

}  // namespace mofu
