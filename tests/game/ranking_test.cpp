/*
 * Checks the order RankCandidates gives a layer's seven records and the draws it spends on the
 * way. Records go in by column and come out by falling score, with the higher column first among
 * equals. Then neighbours with an equal score of 20 or more are taken from the top down, with one
 * draw for each such pair: odd leaves it, even swaps it. The scripts fix those draws, so each
 * final order can be written out in full.
 */
#include "game/ranking.h"

#include <gtest/gtest.h>

#include <vector>

#include "play.h"
#include "scripted_random.h"

namespace mofu {
namespace {

// Column order in, row = 7 - column so that a record travels whole.
CandidateLayer FromScores(const std::array<int, 7>& scores) {
    CandidateLayer layer;
    for (int i = 0; i < 7; ++i)
        layer[i] = {static_cast<u8>(scores[i]), static_cast<u8>(i + 1), static_cast<u8>(6 - i)};
    return layer;
}

std::array<int, 7> ColumnsOf(const CandidateLayer& layer) {
    std::array<int, 7> columns;
    for (int i = 0; i < 7; ++i) columns[i] = layer[i].Col;
    return columns;
}

TEST(Ranking, ThreatGameLayerZeroDrawsTwice) {
    // The two 35s and the two 20s are the equal pairs, so two draws are due. The 10 stands alone.
    const CandidateLayer input = {
        {{25, 1, 4}, {10, 2, 6}, {35, 3, 4}, {30, 4, 4}, {35, 5, 5}, {20, 6, 6}, {20, 7, 6}}};
    const struct {
        std::vector<std::uint32_t> draws;
        CandidateLayer expected;
    } cases[] = {
        {{1, 49},  // odd: both pairs stay
         {{{35, 5, 5}, {35, 3, 4}, {30, 4, 4}, {25, 1, 4}, {20, 7, 6}, {20, 6, 6}, {10, 2, 6}}}},
        {{0, 48},  // even: both pairs swap
         {{{35, 3, 4}, {35, 5, 5}, {30, 4, 4}, {25, 1, 4}, {20, 6, 6}, {20, 7, 6}, {10, 2, 6}}}},
    };
    for (const auto& c : cases) {
        Game game = NewGame();
        game.Candidates[0] = input;
        ScriptedRandom random(c.draws);
        RankCandidates(game, 0, random);
        EXPECT_EQ(game.Candidates[0], c.expected);
        // Both requests use the bound 50, so 48 and 49 in the scripts are the largest even and odd
        // values that can come up.
        EXPECT_EQ(random.Asked(), (std::vector<std::uint32_t>{50, 50}));
    }
}

struct RankCase {
    const char* what;
    std::array<int, 7> scores;  // column order
    // One value per equal pair that must be drawn for. A missing request shows up in the
    // comparison with Asked, an extra one as a script that ran out.
    std::vector<std::uint32_t> draws;
    std::array<int, 7> columns;  // rank order
};

// A swapped record takes part in the next comparison. In the run of four the sort gives 4, 3, 2,
// 1; draw 0 swaps 4 and 3, draw 1 leaves 4 before 2, and draw 0 swaps 2 and 1, which ends in 3, 4,
// 1, 2. With even draws throughout, the first record therefore sinks to the bottom. The two 19s
// show that a pair just under 20 gets no draw.
const RankCase kRankCases[] = {
    {"seven equal, all draws odd: later columns first",
     {20, 20, 20, 20, 20, 20, 20},
     {1, 1, 1, 1, 1, 1},
     {7, 6, 5, 4, 3, 2, 1}},
    {"seven equal, all draws even: the top sinks to the bottom",
     {20, 20, 20, 20, 20, 20, 20},
     {0, 0, 0, 0, 0, 0},
     {6, 5, 4, 3, 2, 1, 7}},
    {"seven different: no draw", {25, 60, 20, 35, 50, 30, 45}, {}, {2, 5, 7, 4, 6, 1, 3}},
    {"equal tens and full columns: no draw, higher column first",
     {0, 10, 30, 0, 10, 25, 20},
     {},
     {3, 6, 7, 5, 2, 4, 1}},
    {"a swap moves the top down and the next up by one place",
     {35, 35, 35, 10, 0, 0, 10},
     {0, 1},
     {2, 3, 1, 7, 4, 6, 5}},
    {"one draw per equal pair of 20 or more",
     {20, 45, 20, 45, 10, 19, 19},
     {1, 1},
     {4, 2, 3, 1, 7, 6, 5}},
    {"a run of four: three draws, a swap on each even one",
     {40, 40, 40, 40, 0, 0, 0},
     {0, 1, 0},
     {3, 4, 1, 2, 7, 6, 5}},
};

TEST(Ranking, OrdersByScoreAndShufflesEqualNeighbours) {
    for (const RankCase& c : kRankCases) {
        Game game = NewGame();
        game.Candidates[1] = FromScores(c.scores);
        ScriptedRandom random(c.draws);
        RankCandidates(game, 1, random);
        const CandidateLayer& ranked = game.Candidates[1];
        EXPECT_EQ(ColumnsOf(ranked), c.columns) << c.what;
        EXPECT_EQ(random.Asked(), std::vector<std::uint32_t>(c.draws.size(), 50)) << c.what;
        for (const Candidate& record : ranked) {
            // Score and row were both derived from the column, so these two checks fail if a swap
            // moves part of a record and leaves the rest behind.
            EXPECT_EQ(record.Score, c.scores[record.Col - 1]) << c.what;
            EXPECT_EQ(record.Row, 7 - record.Col) << c.what;
        }
    }
}

TEST(Ranking, LeavesTheOtherLayerAlone) {
    Game game = NewGame();
    game.Candidates[0] = FromScores({20, 20, 20, 20, 20, 20, 20});
    // Out of order on purpose, so that ranking this layer by mistake would change it and be
    // noticed.
    game.Candidates[1] = FromScores({30, 20, 10, 40, 0, 20, 25});
    const CandidateLayer other = game.Candidates[1];
    // Seven equal scores make six neighbouring pairs, hence six values.
    ScriptedRandom random({0, 0, 0, 0, 0, 0});
    RankCandidates(game, 0, random);
    EXPECT_EQ(game.Candidates[1], other);
}

}  // namespace
}  // namespace mofu
