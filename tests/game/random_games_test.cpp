// Whole games with random moves, checked after every drop against what must always hold and
// against a second judge of four in a line that shares no code with the game.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "game/move_choice.h"
#include "game/result.h"
#include "play.h"
#include "tests/seeded_random.h"

namespace mofu {
namespace {

using test::SeededRandom;

// Bitboards: seven bits per column, bit 0 the bottom row, bit 6 always clear so that no line
// runs from one column into the next.
class Bitboards {
  public:
    void Put(u8 side, u8 col, u8 row) { pieces_[side] |= Bit(col, row); }
    bool Holds(u8 side, u8 col, u8 row) const { return pieces_[side] & Bit(col, row); }
    bool Occupied(u8 col, u8 row) const { return Holds(0, col, row) || Holds(1, col, row); }
    // Counts upwards from row 6 and stops at the first empty cell, which gives the column's height
    // as long as pieces are stacked without gaps.
    int Height(u8 col) const {
        int height = 0;
        while (height < 6 && Occupied(col, static_cast<u8>(6 - height))) ++height;
        return height;
    }
    bool Full() const {
        for (u8 c = 1; c <= 7; ++c)
            if (Height(c) < 6) return false;
        return true;
    }
    bool HasFour(u8 side) const {
        const std::uint64_t b = pieces_[side];
        // With seven bits per column, 8 is one column right and one row up, and 6 is one column
        // right and one row down.
        for (int shift : {1, 7, 6, 8}) {  // vertical, horizontal, the two diagonals
            // A bit stays in pairs when the next cell along the line is held too, and two pairs
            // two steps apart make four. Bottom row, columns 1 to 4, are bits 0, 7, 14 and 21:
            // pairs keeps 0, 7 and 14, and the shift by 14 brings bit 14 down onto bit 0.
            const std::uint64_t pairs = b & (b >> shift);
            if (pairs & (pairs >> (2 * shift))) return true;
        }
        return false;
    }
    // Lines are looked for before fullness, so a piece that fills the field and completes a line
    // counts as a win, not a draw.
    u8 Judge() const {
        if (HasFour(0)) return kSide0Wins;
        if (HasFour(1)) return kSide1Wins;
        return Full() ? kDraw : kGoesOn;
    }

  private:
    static std::uint64_t Bit(u8 col, u8 row) {
        // Rows count downwards and bits upwards, hence 6 - row. Column 1, row 6 is bit 0; column
        // 4, row 6 is bit 21; column 7, row 1 is bit 47, the highest a playing cell uses.
        return std::uint64_t{1} << ((col - 1) * 7 + (6 - row));
    }
    std::array<std::uint64_t, 2> pieces_{};
};

// Both layers must show the same walls and pieces; they may differ in the numbers of their empty
// cells. Those end at 75, below the piece values 80 and 90, so a cell's number alone tells whether
// it is taken.
void ExpectLayersConsistent(const Game& game, const Bitboards& pieces) {
    for (u8 layer = 0; layer < 2; ++layer) {
        for (u8 c = 0; c <= 8; ++c)
            for (u8 r = 0; r <= 7; ++r) {
                const u8 cell = game.Board[layer][c][r];
                const bool wall = c == 0 || c == 8 || r == 0 || r == 7;
                if (wall) {
                    ASSERT_EQ(cell, kWall) << int(c) << "," << int(r);
                } else if (pieces.Holds(0, c, r)) {
                    ASSERT_EQ(cell, 80) << int(c) << "," << int(r);
                } else if (pieces.Holds(1, c, r)) {
                    ASSERT_EQ(cell, 90) << int(c) << "," << int(r);
                } else {
                    ASSERT_TRUE(cell >= 20 && cell <= 75 && cell % 5 == 0)
                        << "layer " << int(layer) << " cell " << int(c) << "," << int(r)
                        << " holds " << int(cell);
                }
            }
    }
}

// A layer's seven records must name each column once, with scores that never rise from one record
// to the next.
void ExpectCandidatesConsistent(const Game& game, const Bitboards& pieces) {
    for (u8 layer = 0; layer < 2; ++layer) {
        std::array<int, 8> seen{};
        const CandidateLayer& records = game.Candidates[layer];
        for (int i = 0; i < 7; ++i) {
            const Candidate& record = records[i];
            ASSERT_TRUE(record.Col >= 1 && record.Col <= 7) << "layer " << int(layer);
            // Col is used as an index here, so its range has to be asserted first. Entry 0 stays
            // unused.
            ++seen[record.Col];
            if (i > 0) {
                ASSERT_LE(record.Score, records[i - 1].Score) << "layer " << int(layer);
            }
            const int height = pieces.Height(record.Col);
            // A full column keeps its record, with score and row 0. Open columns score at least
            // 10, so the falling order puts the full ones last.
            if (height == 6) {
                ASSERT_EQ(record, (Candidate{0, record.Col, 0})) << "layer " << int(layer);
            } else {
                ASSERT_EQ(record.Row, 6 - height) << "layer " << int(layer);
                ASSERT_TRUE(record.Score >= 10 && record.Score <= 85 && record.Score % 5 == 0)
                    << "layer " << int(layer) << " column " << int(record.Col) << " scores "
                    << int(record.Score);
            }
        }
        for (int c = 1; c <= 7; ++c)
            ASSERT_EQ(seen[c], 1) << "layer " << int(layer) << " column " << c;
    }
}

// At least one column must be open, or the distribution would get the invalid range 0 to -1.
// PlayRandomGame ensures this by stopping as soon as the field is full.
u8 RandomOpenColumn(const Bitboards& pieces, std::mt19937& moves) {
    u8 open[7];
    int count = 0;
    for (u8 c = 1; c <= 7; ++c)
        if (pieces.Height(c) < 6) open[count++] = c;
    return open[std::uniform_int_distribution<int>(0, count - 1)(moves)];
}

// Plays one game to its end; side 1 is the computer when `computer` is set.
void PlayRandomGame(std::uint32_t seed, bool computer, u8 firstSide) {
    std::mt19937 moves(seed);
    // The game's own draws come from a second generator, so however many it makes, the sequence
    // that picks the random moves is not shifted.
    SeededRandom random(seed ^ 0x9e3779b9u);
    Game game = NewGame();
    // Before the first drop there are no scored tables, so a computer that moves first needs this
    // seed to choose from.
    SeedOpening(game, random);
    Bitboards pieces;
    u8 side = firstSide;
    for (int drop = 0; drop < 42; ++drop) {
        SCOPED_TRACE(testing::Message() << "drop " << drop);
        u8 col;
        if (computer && side == 1) {
            col = ChooseComputerColumn(game, random);
            ASSERT_TRUE(col >= 1 && col <= 7 && pieces.Height(col) < 6)
                << "the computer chose column " << int(col);
        } else {
            col = RandomOpenColumn(pieces, moves);
        }
        // Worked out from the bitboards before the piece goes in, so the layer check below also
        // tests the landing row that Drop found for itself.
        const u8 row = static_cast<u8>(6 - pieces.Height(col));
        Drop(game, side, col, random);
        pieces.Put(side, col, row);
        // An ASSERT inside a helper leaves just that helper; this wrapper makes its failure end
        // the game here as well.
        ASSERT_NO_FATAL_FAILURE(ExpectLayersConsistent(game, pieces));
        ASSERT_NO_FATAL_FAILURE(ExpectCandidatesConsistent(game, pieces));
        const u8 result = CheckResult(game);
        ASSERT_EQ(result, pieces.Judge());
        if (result != kGoesOn) return;
        side ^= 1;
    }
    // The field has 42 cells, so the last drop must bring at least a draw, and the loop returns on
    // that result.
    FAIL() << "42 drops without an end";
}

TEST(RandomGames, HoldTheirInvariantsAfterEveryDrop) {
    for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
        // Four seeds in a row cover each pairing of opponent and first side: 1 is random with side
        // 0 first, 2 computer with side 1, 3 random with side 1, 4 computer with side 0.
        const bool computer = seed % 2 == 0;
        const u8 firstSide = (seed / 2) % 2;
        SCOPED_TRACE(testing::Message() << "seed " << seed << (computer ? " vs computer" : ""));
        PlayRandomGame(seed, computer, firstSide);
        // One broken game is enough; going on could repeat the same failure for hundreds of seeds.
        if (HasFatalFailure()) return;
    }
}

// Games played to a full field without a line hardly come from random moves; a judge that
// always says "goes on" must still be caught on a draw.
TEST(RandomGames, BitboardJudgeSeesDrawsAndEveryLine) {
    Bitboards pieces;
    const char* rows[6] = {"xoxxoxx", "ooxoxoo", "oxoxoox", "oxooxxx", "xoxxxoo", "xoooxxo"};
    for (u8 r = 1; r <= 6; ++r)
        for (u8 c = 1; c <= 7; ++c) pieces.Put(rows[r - 1][c - 1] == 'x' ? 0 : 1, c, r);
    EXPECT_EQ(pieces.Judge(), kDraw);
    // Every four-cell line of the field, alone on an empty board, is seen.
    const int steps[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
    int lines = 0;
    for (int c = 1; c <= 7; ++c)
        for (int r = 1; r <= 6; ++r)
            for (const auto& step : steps) {
                const int endCol = c + 3 * step[0], endRow = r + 3 * step[1];
                // A straight line whose two ends are inside the field has its middle cells inside
                // too, so checking the far end is enough.
                if (endCol < 1 || endCol > 7 || endRow < 1 || endRow > 6) continue;
                Bitboards line;
                for (int i = 0; i < 4; ++i)
                    line.Put(1, static_cast<u8>(c + i * step[0]), static_cast<u8>(r + i * step[1]));
                EXPECT_EQ(line.Judge(), kSide1Wins) << c << "," << r;
                ++lines;
            }
    // 24 horizontal lines (4 starts in 6 rows), 21 vertical (3 starts in 7 columns) and 12 for
    // each diagonal direction (4 by 3 starts). The total shows that the loop skipped none.
    EXPECT_EQ(lines, 69);
}

}  // namespace
}  // namespace mofu
