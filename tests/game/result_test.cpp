/*
 * Puts positions before CheckResult and compares its answer: a win for side 0 or side 1, a draw,
 * or a game that goes on. The table's positions are pictures stored without scoring, so they can
 * include boards that play would never reach, such as lines of both sides at once. The other two
 * tests change a picture's game afterwards, one by writing into layer 1 and one by dropping the
 * last piece the regular way.
 */
#include "game/result.h"

#include <gtest/gtest.h>

#include "play.h"
#include "scripted_random.h"

namespace mofu {
namespace {

struct ResultCase {
    // Printed when a case fails, since a position is hard to recognise from the result alone.
    const char* what;
    Picture picture;
    u8 expected;
};

// A full field with no four in a line anywhere.
constexpr Picture kDrawnField = {"xoxxoxx", "ooxoxoo", "oxoxoox", "oxooxxx", "xoxxxoo", "xoooxxo"};

// clang-format off
const ResultCase kResultCases[] = {
    {"empty field",
     {".......", ".......", ".......", ".......", ".......", "......."}, kGoesOn},
    {"side 0 across the bottom, columns 1 to 4",
     {".......", ".......", ".......", ".......", ".......", "xxxxooo"}, kSide0Wins},
    {"side 1 across the bottom, columns 1 to 4",
     {".......", ".......", ".......", ".......", "xxx....", "oooox.."}, kSide1Wins},
    {"side 0 stacked in one column",
     {".......", ".......", "...x...", "...x...", "...xo..", "...xoo."}, kSide0Wins},
    {"side 1 on a rising diagonal",
     {".......", ".......", "......o", ".....ox", "....oxx", "...oxxx"}, kSide1Wins},
    {"side 0 on a falling diagonal",
     {".......", ".......", "x......", "ox.....", "oox....", "ooox..."}, kSide0Wins},
    {"the gap of xx.xx filled: a line of five",
     {".......", ".......", ".......", ".......", "ooo.oo.", "xxxxx.."}, kSide0Wins},
    {"a line of six",
     {".......", ".......", ".......", ".......", "ooo.oo.", "xxxxxx."}, kSide0Wins},
    {"a full row of seven",
     {".......", ".......", ".......", "..x....", "ooo.ooo", "xxxxxxx"}, kSide0Wins},
    {"a diagonal of five",
     {".......", "....o..", "...oo..", "..oxx..", ".oxox..", "oxxxo.."}, kSide1Wins},
    {"three, then the other side's piece",
     {".......", ".......", ".......", ".......", ".......", "xxxo..."}, kGoesOn},
    {"three against the wall",
     {".......", ".......", ".......", ".......", ".......", "....xxx"}, kGoesOn},
    {"three stacked under the wall",
     {"x......", "x......", "x......", "o......", "x......", "o......"}, kGoesOn},
    {"full field without a line: draw", kDrawnField, kDraw},
    {"full field with a line: the line wins over the draw",
     {"xoxxoxx", "ooxoxoo", "oxoxoox", "oxooxxx", "xoxxxoo", "xxxxxxo"}, kSide0Wins},
    {"one top cell free, the rest full, no line",
     {"xoxx.xx", "ooxoxoo", "oxoxoox", "oxooxxx", "xoxxxoo", "xoooxxo"}, kGoesOn},
    // Both sides at once never happens in play; the find that comes last in the scan wins.
    {"both: side 0's column ends at (7, 6), after side 1's row",
     {".......", ".......", "......x", "......x", "......x", "ooooxxx"}, kSide0Wins},
    {"both: side 0's row ends after side 1's column",
     {".......", ".......", "o......", "o......", "o......", "oxxxx.."}, kSide0Wins},
    {"both: side 1's row ends after side 0's column",
     {"......x", "......x", "......x", "......x", ".......", "...oooo"}, kSide1Wins},
};
// clang-format on

TEST(CheckResult, JudgesPositions) {
    for (const ResultCase& c : kResultCases) {
        // The picture's pieces go into both layers, so this table cannot tell which layer is
        // judged; ReadsOnlyLayerZero settles that.
        const Game game = GameFromPicture(c.picture);
        EXPECT_EQ(CheckResult(game), c.expected) << c.what;
    }
}

TEST(CheckResult, ReadsOnlyLayerZero) {
    // Three in a row for side 0 in both layers, one short of a line, so the right answer stays
    // "goes on" whatever is then written into layer 1.
    Game game = GameFromPicture({".......", ".......", ".......", ".......", ".......", "xxx...."});
    for (u8 c = 1; c <= 7; ++c) game.Board[1][c][1] = 90;  // layer 1 alone full and winning
    // Completes side 0's four along the bottom of layer 1, next to side 1's full top row there. A
    // judge that read layer 1 would find a line for either side.
    game.Board[1][4][6] = 80;
    EXPECT_EQ(CheckResult(game), kGoesOn);
}

TEST(CheckResult, FillingTheLastCell) {
    // Only column 5's top cell is free: side 1 there fills the field without a line, side 0
    // there makes five in the top row.
    const Picture before = {"xoxx.xx", "ooxoxoo", "oxoxoox", "oxooxxx", "xoxxxoo", "xoooxxo"};
    // The same free cell gives two endings. Side 1's piece completes the drawn field used in the
    // table above; side 0's turns the top row into xoxxxxx, five in a row from column 3 to column
    // 7.
    const struct {
        u8 mover;
        u8 expected;
    } cases[] = {{1, kDraw}, {0, kSide0Wins}};
    for (const auto& c : cases) {
        // Built anew for each mover, because Drop changes the game and would leave column 5 full
        // for the second case.
        Game game = GameFromPicture(before);
        // With one cell free and no line, neither a win nor a draw may be reported yet.
        EXPECT_EQ(CheckResult(game), kGoesOn);
        // Drop scores both layers and may ask for draws on the way. A repeating source answers any
        // number of them, and their values have no bearing on the result checked here.
        ScriptedRandom random = ScriptedRandom::Repeating(1);
        Drop(game, c.mover, 5, random);
        EXPECT_EQ(CheckResult(game), c.expected) << "mover " << int(c.mover);
    }
}

}  // namespace
}  // namespace mofu
