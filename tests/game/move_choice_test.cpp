/*
 * Checks how the computer's column is chosen from the best record of each layer, and how an
 * opening is seeded. The table test writes the two best records itself, while the other tests
 * start from tables left by played moves. The scripted random sources also record each request,
 * which shows whether a choice was drawn or decided by the scores alone.
 */
#include "game/move_choice.h"

#include <gtest/gtest.h>

#include <vector>

#include "play.h"
#include "scripted_random.h"

namespace mofu {
namespace {

constexpr u8 kBlockCol = 2;  // c0, layer 0's best
constexpr u8 kBuildCol = 6;  // c1, layer 1's best

struct ChoiceCase {
    u8 block;  // s0
    u8 build;  // s1
    // One value per expected request. An empty list means the scores must decide alone, because
    // any request would fail the test.
    std::vector<std::uint32_t> draws;
    u8 expected;
};

// In the rows that draw, both scores lie from 20 to 30; an even value takes layer 0's column and
// an odd one layer 1's, so {20, 20} gives column 2 on 48 and column 6 on 49. Elsewhere a tie goes
// to layer 1, and so do {55, 50} and {60, 50}, although layer 0 scores higher there.
const ChoiceCase kChoiceCases[] = {
    {50, 0, {}, kBlockCol},  // the computer's opening
    {40, 35, {}, kBlockCol},
    {35, 35, {}, kBuildCol},
    {35, 40, {}, kBuildCol},
    {45, 40, {}, kBlockCol},
    {45, 45, {}, kBuildCol},
    {50, 45, {}, kBlockCol},
    {55, 50, {}, kBuildCol},
    {60, 50, {}, kBuildCol},
    {35, 10, {}, kBlockCol},
    {30, 25, {0}, kBlockCol},
    {30, 25, {1}, kBuildCol},
    {20, 20, {48}, kBlockCol},
    {20, 20, {49}, kBuildCol},
    {30, 10, {}, kBlockCol},
    {10, 30, {}, kBuildCol},
    {10, 10, {}, kBuildCol},
    // The edges of the chance band, and the default outside it.
    {30, 30, {2}, kBlockCol},
    {20, 30, {3}, kBuildCol},
    {31, 20, {}, kBlockCol},
    {25, 15, {}, kBlockCol},
    {15, 25, {}, kBuildCol},
    {35, 30, {}, kBlockCol},
    {30, 35, {}, kBuildCol},
};

TEST(MoveChoice, DecisionTable) {
    for (const ChoiceCase& c : kChoiceCases) {
        Game game = NewGame();
        game.Candidates[0][0] = {c.block, kBlockCol, 6};
        game.Candidates[1][0] = {c.build, kBuildCol, 5};
        ScriptedRandom random(c.draws);
        EXPECT_EQ(ChooseComputerColumn(game, random), c.expected)
            << "s0 " << int(c.block) << " s1 " << int(c.build);
        EXPECT_EQ(random.Asked(), std::vector<std::uint32_t>(c.draws.size(), 50))
            << "s0 " << int(c.block) << " s1 " << int(c.build);
    }
}

TEST(MoveChoice, ThreatGameBuildsInColumnSix) {
    // Layer 0's best is 35 in column 5 or 3 by the ranking's draw, layer 1's is 35 in column 6.
    for (std::uint32_t draws : {0u, 1u}) {
        Game game = NewGame();
        ScriptedRandom playing = ScriptedRandom::Repeating(draws);
        PlayMoves(game, "3445311", playing);
        // The column is left out here because it depends on the ranking's draw; the score is 35
        // either way.
        EXPECT_EQ(game.Candidates[0][0].Score, 35);
        EXPECT_EQ(game.Candidates[1][0], (Candidate{35, 6, 6}));
        ScriptedRandom choosing({});
        EXPECT_EQ(ChooseComputerColumn(game, choosing), 6);
        EXPECT_TRUE(choosing.Asked().empty());
    }
}

TEST(MoveChoice, SeedOpensInColumnThreeFourOrFive) {
    for (std::uint32_t draw : {0u, 1u, 2u}) {
        Game game = NewGame();
        ScriptedRandom playing = ScriptedRandom::Repeating(1);
        PlayMoves(game, "4435", playing);  // tables left by an earlier game
        const CandidateTable before = game.Candidates;
        ScriptedRandom seeding({draw});
        SeedOpening(game, seeding);
        EXPECT_EQ(seeding.Asked(), std::vector<std::uint32_t>{3});
        EXPECT_EQ(game.Candidates[0][0], (Candidate{50, static_cast<u8>(3 + draw), 6}));
        // Side 0 starts at 1 because its record 0 is the seed. The other thirteen records lose
        // their score but keep column and row.
        for (u8 side = 0; side < 2; ++side)
            for (int i = side == 0 ? 1 : 0; i < 7; ++i) {
                const Candidate& record = game.Candidates[side][i];
                EXPECT_EQ(record, (Candidate{0, before[side][i].Col, before[side][i].Row}));
            }
        ScriptedRandom choosing({});
        // The seed's 50 meets a 0 in layer 1, as in the decision table's first row, so no draw is
        // needed.
        EXPECT_EQ(ChooseComputerColumn(game, choosing), 3 + draw);
    }
}

}  // namespace
}  // namespace mofu
