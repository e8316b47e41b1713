/*
 * Follows the candidate table, one record per column and layer, through the steps that correct it.
 * FillCandidates takes the scores of the landing cells, LowerExactly40Candidates and
 * CorrectByCellAbove adjust them, and CorrectByBlockerVerdict then carries layer 0's low scores
 * over to layer 1. The steps build on each other's results, so the tests call them in that order
 * and compare in between. One test plays a real game, others set scores or records by hand to
 * isolate a rule, and the last ones look at the table that played moves leave.
 */
#include "game/candidates.h"

#include <gtest/gtest.h>

#include "game/cell_scores.h"
#include "game/evaluation.h"
#include "game/ranking.h"
#include "play.h"
#include "scripted_random.h"

namespace mofu {
namespace {

// Side 0 into 3, side 1 into 4, side 0 into 4, side 1 into 5, side 0 into 3, side 1 into 1,
// side 0 into 1: side 0 is one drop into (2, 5) short of a row.
constexpr std::string_view kThreatGame = "3445311";

// Builds the table as it stands before ranking, where index i holds column i + 1.
CandidateLayer InColumnOrder(const std::array<int, 7>& scores, const std::array<int, 7>& rows) {
    CandidateLayer layer;
    for (int i = 0; i < 7; ++i)
        layer[i] = {static_cast<u8>(scores[i]), static_cast<u8>(i + 1), static_cast<u8>(rows[i])};
    return layer;
}

TEST(Candidates, ThreatGameStepByStep) {
    Game game = NewGame();
    ScriptedRandom random = ScriptedRandom::Repeating(1);
    PlayMoves(game, kThreatGame, random);

    Field layer0{}, layer1{};
    // Fields are written top row first, so index 3 is row 4; nothing in this game changes the top
    // three rows from 20.
    for (auto* field : {&layer0, &layer1})
        for (int r = 0; r < 3; ++r) (*field)[r].fill(20);
    layer0[3] = {25, 25, 35, 30, 35, 20, 20};
    layer0[4] = {80, 50, 80, 80, 40, 20, 20};
    layer0[5] = {90, 25, 80, 90, 90, 20, 20};
    layer1[3] = {20, 20, 20, 20, 20, 20, 20};
    layer1[4] = {80, 25, 80, 80, 25, 25, 20};
    layer1[5] = {90, 20, 80, 90, 90, 35, 20};
    EXPECT_EQ(FieldOf(game, 0), layer0);
    EXPECT_EQ(FieldOf(game, 1), layer1);

    // Layer 0: (5, 5)'s 40 loses 5 to the left (two pieces, ending over an empty cell), and
    // column 2 is marked down since (2, 5) above its candidate scores 50.
    const std::array<int, 7> rows0 = {4, 6, 4, 4, 5, 6, 6};
    // Each column offers its landing cell: column 5 lands on row 5, where layer 0 holds 40, and
    // column 2 on row 6, where it holds 25.
    FillCandidates(game, 0);
    EXPECT_EQ(game.Candidates[0], InColumnOrder({25, 25, 35, 30, 40, 20, 20}, rows0));
    LowerExactly40Candidates(game, 0);
    EXPECT_EQ(game.Candidates[0], InColumnOrder({25, 25, 35, 30, 35, 20, 20}, rows0));
    CorrectByCellAbove(game, 0);
    EXPECT_EQ(game.Candidates[0], InColumnOrder({25, 10, 35, 30, 35, 20, 20}, rows0));
    // Ranking reorders layer 0, so from here on its records have to be found by column number, not
    // by index.
    ScriptedRandom ranking({1, 1});
    RankCandidates(game, 0, ranking);

    // Layer 1: only layer 0's verdict on column 2 changes anything.
    const std::array<int, 7> rows1 = {4, 6, 4, 4, 5, 6, 6};
    const CandidateLayer filled1 = InColumnOrder({20, 20, 20, 20, 25, 35, 20}, rows1);
    FillCandidates(game, 1);
    EXPECT_EQ(game.Candidates[1], filled1);
    // No candidate of layer 1 is exactly 40 and no cell above one reaches 45, so this step and the
    // next leave the layer alone.
    LowerExactly40Candidates(game, 1);
    EXPECT_EQ(game.Candidates[1], filled1);
    CorrectByCellAbove(game, 1);
    EXPECT_EQ(game.Candidates[1], filled1);
    CorrectByBlockerVerdict(game);
    EXPECT_EQ(game.Candidates[1], InColumnOrder({20, 10, 20, 20, 25, 35, 20}, rows1));
}

// Cell scores set by hand, so that only the candidate steps are tested: the candidate cell is
// column `col`'s landing cell, `above` the cell over it.
struct CorrectionCase {
    const char* what;
    // Six rows from top to bottom; x is a piece of side 0 and o a piece of side 1.
    Picture picture;
    u8 side;
    u8 col;
    u8 score;
    // Not used when the candidate is in row 1, where the cell above is wall.
    u8 above;
    // The two expected scores follow the order of the steps; the second step starts from the first
    // one's result.
    u8 afterLowering;
    u8 afterCellAbove;
};

// clang-format off
const CorrectionCase kCorrectionCases[] = {
    {"40 with no piece beside it in its row keeps 40, whatever other line gave it",
     {".......", ".x.....", "..x....", ".......", "...o...", "...o..."}, 0, 4, 40, 20, 40, 40},
    {"40 with pieces on both sides, each run ending over an empty cell: 30",
     {".......", ".......", ".......", ".......", "..x.x..", "..ooo.."}, 0, 4, 40, 20, 30, 30},
    {"only the left run ends over an empty cell: 35",
     {".......", ".......", ".......", ".......", "..x.x..", "..ooooo"}, 0, 4, 40, 20, 35, 35},
    {"runs ending at the wall or at a piece take nothing",
     {".......", ".......", ".......", ".......", ".......", "xx.xxo."}, 0, 3, 40, 20, 40, 40},
    {"the other side's pieces beside it take nothing",
     {".......", ".......", ".......", ".......", "..o.o..", "..xxx.."}, 0, 4, 40, 20, 40, 40},
    {"45 is never lowered",
     {".......", ".......", ".......", ".......", "..x.x..", "..ooo.."}, 0, 4, 45, 20, 45, 45},
    {"35 is never lowered",
     {".......", ".......", ".......", ".......", "..x.x..", "..ooo.."}, 0, 4, 35, 20, 35, 35},
    {"side 1 reads its own pieces",
     {".......", ".......", ".......", ".......", "..o.o..", "..xxx.."}, 1, 4, 40, 20, 30, 30},
    {"side 0: a cell above of 45 marks the column down to 10",
     {".......", ".......", ".......", ".......", ".......", "......."}, 0, 4, 50, 45, 50, 10},
    {"side 0: a cell above of 44 changes nothing",
     {".......", ".......", ".......", ".......", ".......", "......."}, 0, 4, 50, 44, 50, 50},
    {"side 1: a cell above of 45 adds 10",
     {".......", ".......", ".......", ".......", ".......", "......."}, 1, 4, 50, 45, 50, 60},
    {"side 1: the highest candidate under the highest cell",
     {".......", ".......", ".......", ".......", ".......", "......."}, 1, 4, 75, 75, 75, 85},
    {"side 0: a 40 lowered first, then marked down",
     {".......", ".......", ".......", ".......", "..x.x..", "..ooo.."}, 0, 4, 40, 55, 30, 10},
    {"row 1 candidate: the wall above changes nothing",
     {".......", "...x...", "...o...", "...x...", "...o...", "...x..."}, 1, 4, 55, 0, 55, 55},
};
// clang-format on

TEST(Candidates, ExactlyFortyAndCellAboveCorrections) {
    // In the second case column 4 lands on row 5, above an o. The runs beside it end at (2, 5) and
    // (6, 5), both empty with nothing below them, so 40 loses 5 twice and becomes 30. The cell
    // above holds 20, less than 45, and changes nothing more.
    for (const CorrectionCase& c : kCorrectionCases) {
        Game game = GameFromPicture(c.picture);
        const u8 row = LandingRow(game, c.col);
        game.Board[c.side][c.col][row] = c.score;
        // In row 1 this would overwrite the wall ring.
        if (row > 1) game.Board[c.side][c.col][row - 1] = c.above;
        FillCandidates(game, c.side);
        // A reference, so it shows the effect of each later step; it stays on the right column
        // because nothing here ranks the table.
        const Candidate& record = game.Candidates[c.side][c.col - 1];
        ASSERT_EQ(record, (Candidate{c.score, c.col, row})) << c.what;
        LowerExactly40Candidates(game, c.side);
        EXPECT_EQ(record.Score, c.afterLowering) << c.what;
        CorrectByCellAbove(game, c.side);
        EXPECT_EQ(record.Score, c.afterCellAbove) << c.what;
        EXPECT_EQ(record.Col, c.col) << c.what;
        EXPECT_EQ(record.Row, row) << c.what;
    }
}

TEST(Candidates, BlockerVerdictMarksDownSideOnesColumn) {
    Game game = NewGame();
    // Layer 0 in rank order, layer 1 still in column order.
    game.Candidates[0] = {
        {{45, 6, 6}, {35, 1, 6}, {20, 7, 6}, {15, 3, 5}, {10, 2, 6}, {10, 4, 5}, {10, 5, 4}}};
    // 44 and 45 sit on either side of the limit: column 2's 44 gives way to the verdict, column
    // 4's 45 does not.
    game.Candidates[1] = InColumnOrder({40, 44, 30, 45, 20, 30, 25}, {6, 6, 5, 5, 4, 6, 6});
    CorrectByBlockerVerdict(game);
    // Columns 2 and 5 go down to 10; column 4 holds 45 itself; the rest have no 10 in layer 0.
    EXPECT_EQ(game.Candidates[1],
              InColumnOrder({40, 10, 30, 45, 10, 30, 25}, {6, 6, 5, 5, 4, 6, 6}));
}

TEST(Candidates, BlockerVerdictIgnoresARecordWithoutColumn) {
    // A table Start has left, never evaluated: column 0 names no record of layer 1.
    Game game = NewGame();
    // The score of 10 alone would trigger the verdict. Records in column order are found at column
    // minus one, which for column 0 would lie before the layer's first record.
    game.Candidates[0][3] = {10, 0, 0};
    game.Candidates[1] = InColumnOrder({20, 20, 20, 20, 20, 20, 20}, {6, 6, 6, 6, 6, 6, 6});
    // The whole table is kept, so a stray write to either layer would show.
    const CandidateTable before = game.Candidates;
    CorrectByBlockerVerdict(game);
    EXPECT_EQ(game.Candidates, before);
}

TEST(Candidates, FullColumnIsZeroColumnZeroInBothLayers) {
    Game game = NewGame();
    ScriptedRandom random = ScriptedRandom::Repeating(1);
    // Column 4 filled by both sides, then a few drops beside it.
    PlayMoves(game, "4444443535", random);
    for (u8 side = 0; side < 2; ++side) {
        // Counts the records of column 4, so that a lost or doubled one fails the test too.
        int seen = 0;
        for (const Candidate& record : game.Candidates[side]) {
            if (record.Col != 4) continue;
            ++seen;
            // A full column has landing row 0, and its score of 0 is below that of any open column
            // here.
            EXPECT_EQ(record, (Candidate{0, 4, 0})) << "side " << int(side);
        }
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(game.Candidates[side][6], (Candidate{0, 4, 0}))
            << "ranked last, side " << int(side);
    }
}

TEST(Candidates, EvaluatingLayerZeroNeverReadsLayerOne) {
    Game game = NewGame();
    ScriptedRandom random = ScriptedRandom::Repeating(1);
    PlayMoves(game, kThreatGame, random);
    const CandidateLayer layer0 = game.Candidates[0];
    // Were layer 1 consulted, these records would speak for marking down column 2 at every rank.
    for (Candidate& record : game.Candidates[1]) record = {10, 2, 6};
    // The pieces have not changed since the last move, so evaluating again must give the same
    // layer, order included.
    EvaluateLayer(game, 0, random);
    EXPECT_EQ(game.Candidates[0], layer0);
}

}  // namespace
}  // namespace mofu
