/*
 * Builds games for the tests in two ways: by playing moves through the game's own functions, with
 * both layers scored after each drop, or by storing the pieces of a picture, which leaves the
 * candidate tables as NewGame set them. FieldOf and PrintTo turn the outcome into something a test
 * can compare and print.
 */
#include "play.h"

#include <gtest/gtest.h>

#include "game/evaluation.h"

namespace mofu {

Game NewGame() {
    Game game;
    InitOnCreate(game);
    ResetGrid(game);
    return game;
}

void Drop(Game& game, u8 side, u8 col, RandomSource& random) {
    const u8 row = LandingRow(game, col);
    // Row 0 means the column is full; the assertion then leaves Drop before a piece is stored.
    ASSERT_NE(row, 0) << "column " << int(col) << " is full";
    StorePiece(game, side, col, row);
    EvaluateLayer(game, 0, random);
    EvaluateLayer(game, 1, random);
}

void PlayMoves(Game& game, std::string_view moves, RandomSource& random, u8 firstSide) {
    u8 side = firstSide;
    for (char move : moves) {
        ASSERT_TRUE(move >= '1' && move <= '7') << "not a column: " << move;
        Drop(game, side, static_cast<u8>(move - '0'), random);
        side ^= 1;
    }
}

Game GameFromPicture(const Picture& picture) {
    Game game = NewGame();
    for (u8 r = kTopRow; r <= kBottomRow; ++r) {
        const std::string_view line = picture[r - kTopRow];
        // ASSERT_EQ would need a function returning void. After a failure here the loop's own size
        // check keeps a short line from being read past its end.
        EXPECT_EQ(line.size(), std::size_t{kPlayCols}) << "row " << int(r);
        for (u8 c = kFirstCol; c <= kLastCol && std::size_t(c - kFirstCol) < line.size(); ++c) {
            const char mark = line[c - kFirstCol];
            if (mark == 'x')
                StorePiece(game, 0, c, r);
            else if (mark == 'o')
                StorePiece(game, 1, c, r);
            else
                EXPECT_EQ(mark, '.') << "row " << int(r) << " column " << int(c);
        }
    }
    return game;
}

Field FieldOf(const Game& game, u8 layer) {
    Field field{};
    // Board is indexed by column first and has a wall around it, Field by row first and without
    // the wall, hence the swapped indices and the offsets.
    for (int r = 0; r < kPlayRows; ++r)
        for (int c = 0; c < kPlayCols; ++c)
            field[r][c] = game.Board[layer][c + kFirstCol][r + kTopRow];
    return field;
}

void PrintTo(const Candidate& record, std::ostream* out) {
    *out << '{' << int(record.Score) << ", " << int(record.Col) << ", " << int(record.Row) << '}';
}

}  // namespace mofu
