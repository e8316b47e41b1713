/*
 * Checks the scores that empty cells get from the pieces around them. A cell is judged by the four
 * lines through it: LineScore rates each from the pieces beside the cell and the closed ends, the
 * highest rating counts, and the second strong line gets 5 on top. The tests go from a played
 * position to the rating table, then to pictures that single out one rule each, and finally to
 * what scoring must leave alone. Each side is scored in its own layer, where the other side's
 * pieces close lines just as walls do.
 */
#include "game/cell_scores.h"

#include <gtest/gtest.h>

#include "game/evaluation.h"
#include "play.h"
#include "scripted_random.h"

namespace mofu {
namespace {

TEST(CellScores, ThreeDropsScoreBothLayers) {
    // Side 0 into 4, side 1 into 4, side 0 into 5.
    Game game = NewGame();
    ScriptedRandom random = ScriptedRandom::Repeating(1);
    // Side 0 ends up on (4, 6) and (5, 6), side 1 on (4, 5) between them in time.
    PlayMoves(game, "445", random);

    const Field layer0 = {{
        {20, 20, 20, 20, 20, 20, 20},
        {20, 20, 20, 20, 20, 20, 20},
        {20, 20, 20, 20, 20, 20, 20},
        {20, 20, 20, 20, 20, 20, 20},
        {20, 20, 25, 90, 25, 25, 20},
        {20, 20, 40, 80, 80, 40, 20},
    }};
    // In layer 1 the cells (3, 4) and (5, 4) both touch side 1's piece on a diagonal. From (5, 4)
    // the line runs on to the empty (3, 6) and is worth 30; from (3, 4) it meets side 0's piece on
    // (5, 6), one closed end, and is worth 25.
    const Field layer1 = {{
        {20, 20, 20, 20, 20, 20, 20},
        {20, 20, 20, 20, 20, 20, 20},
        {20, 20, 20, 20, 20, 20, 20},
        {20, 20, 25, 25, 30, 20, 20},
        {20, 20, 30, 90, 30, 20, 20},
        {20, 20, 25, 80, 80, 20, 20},
    }};
    EXPECT_EQ(FieldOf(game, 0), layer0);
    EXPECT_EQ(FieldOf(game, 1), layer1);
    // The cells explained cell by cell: (3, 6) is its horizontal 40, (5, 5) two lines of 25,
    // (3, 5) of layer 1 a horizontal run of one with both ends open.
    EXPECT_EQ(game.Board[0][3][6], 40);
    EXPECT_EQ(game.Board[0][5][5], 25);
    EXPECT_EQ(game.Board[1][3][5], 30);
}

TEST(CellScores, LineScoreTable) {
    // Rows are the pieces beside the cell, columns the closed ends; 0 marks what the field
    // cannot hold.
    const int table[7][3] = {
        {20, 15, 20}, {30, 25, 20}, {40, 35, 20}, {50, 50, 50},
        {60, 55, 50}, {0, 65, 60},  {0, 0, 70},
    };
    // With three pieces beside it the cell completes a row of four, so closed ends no longer
    // matter: 50 in each column. With two they do: 40, 35, 20.
    for (u8 a = 0; a <= 6; ++a) {
        for (u8 b = 0; b <= 2; ++b) {
            if (table[a][b] == 0) continue;
            EXPECT_EQ(LineScore(a, b), table[a][b]) << "A " << int(a) << " B " << int(b);
        }
    }
}

struct CellCase {
    const char* what;
    // Same notation as a played field: top row first, x for side 0 and o for side 1.
    Picture picture;
    u8 side;
    u8 col;
    u8 row;
    u8 expected;
};

// clang-format off
const CellCase kCellCases[] = {
    {"bonus order: vertical 35 first, then horizontal three takes the bonus",
     {".......", ".......", ".......", "xxx....", "ooox...", "ooox..."}, 0, 4, 4, 55},
    {"bonus order: vertical three first, the horizontal 40 takes the bonus and stays below",
     {".......", ".......", "....xx.", "...xoo.", "...xoo.", "...xoo."}, 0, 4, 3, 50},
    {"three strong lines of 40: only the second gets the bonus",
     {".......", ".x...x.", "..x.x..", "....xx.", ".......", "......."}, 0, 4, 4, 45},
    {"four strong lines of 40",
     {".......", ".x.x.x.", "..xxx..", "....xx.", ".......", "......."}, 0, 4, 4, 45},
    {"a third strong line gets no bonus, however high",
     {"x......", ".x...x.", "..x.x..", "....xx.", ".......", "......."}, 0, 4, 4, 50},
    {"the gap of x x . x with both ends closed",
     {".......", ".......", ".......", ".......", ".......", "oxx.xo."}, 0, 4, 6, 50},
    {"two beside the cell, both ends closed: 20, not 30",
     {".......", ".......", ".......", ".......", ".......", "oxx.o.."}, 0, 4, 6, 20},
    {"the gap of xx.xx: a line of five against the wall",
     {".......", ".......", ".......", ".......", ".......", "xx.xx.."}, 0, 3, 6, 55},
    {"the gap of xxx.xxx: six beside the cell",
     {".......", ".......", ".......", ".......", ".......", "xxx.xxx"}, 0, 4, 6, 70},
    {"six beside the cell as the second strong line: the highest score",
     {".......", ".......", ".......", ".....x.", "....x..", "xxx.xxx"}, 0, 4, 6, 75},
    {"side 1 scores its own pieces",
     {".......", ".......", ".......", "ooo....", "xxxo...", "xxxo..."}, 1, 4, 4, 55},
    {"side 1 ignores side 0's pieces, which close its lines",
     {".......", ".......", ".......", ".......", ".......", "xxx.xxx"}, 1, 4, 6, 20},
};
// clang-format on

TEST(CellScores, ScoresCellsFromTheirLines) {
    // The order of the lines decides who gets the bonus: the vertical and the rising diagonal come
    // before the horizontal, the falling diagonal last. In the first case the vertical gives 35
    // and the horizontal 50 + 5 = 55. In the second the vertical gives 50 and the horizontal only
    // 40 + 5 = 45, so the cell stays at 50.
    for (const CellCase& c : kCellCases) {
        Game game = GameFromPicture(c.picture);
        ScoreEmptyCells(game, c.side);
        EXPECT_EQ(game.Board[c.side][c.col][c.row], c.expected) << c.what;
    }
}

TEST(CellScores, DependOnPiecesAloneAndTouchOnlyTheirLayer) {
    Game played = NewGame();
    ScriptedRandom random = ScriptedRandom::Repeating(1);
    PlayMoves(played, "34453113", random);

    for (u8 side = 0; side < 2; ++side) {
        // A fresh copy per side. The leftovers written into it run from 8 to 55, below the piece
        // codes 80 and 90, so none of them can pass for a piece.
        Game game = played;
        // Leftovers of another evaluation in the empty cells must not matter.
        for (u8 c = 1; c <= 7; ++c)
            for (u8 r = 1; r <= 6; ++r)
                if (IsEmpty(game.Board[side][c][r])) game.Board[side][c][r] = (c * 7 + r) % 80;
        // Kept to show that neither the reset nor the scoring writes to the other side's layer.
        const GridLayer other = game.Board[1 - side];
        // The reset comes first, so that scoring starts from base scores and not from the
        // leftovers.
        ResetScores(game, side);
        ScoreEmptyCells(game, side);
        EXPECT_EQ(game.Board[side], played.Board[side]) << "side " << int(side);
        EXPECT_EQ(game.Board[1 - side], other) << "side " << int(side);
    }
}

TEST(CellScores, EmptyFieldScoresBaseEverywhere) {
    Game game = NewGame();
    // Walls alone must not move a score. In the corner (1, 1) three lines have one closed end and
    // rate 15, while the fourth has both ends closed and rates 20, so the cell still comes to 20.
    ScoreEmptyCells(game, 0);
    ScoreEmptyCells(game, 1);
    const Game fresh = NewGame();
    EXPECT_EQ(game.Board, fresh.Board);
}

}  // namespace
}  // namespace mofu
