/*
 * Checks the grid and tables of the game: their values before and after set-up, the wall ring, and
 * where a piece lands. Tests that place pieces run InitOnCreate and then ResetGrid, since the
 * first fills the directions and piece codes and the second lays out the cells. Cells are
 * addressed by layer, column and row, with row 6 at the bottom.
 */
#include "game/board.h"

#include <gtest/gtest.h>

namespace mofu {
namespace {

TEST(Board, LoadValuesAreAllZero) {
    const Game game;
    for (const auto& layer : game.Board)
        for (const auto& column : layer)
            for (u8 cell : column) EXPECT_EQ(cell, 0);
    EXPECT_EQ(game.GameState, 0);
    EXPECT_EQ(game.Turn, 0);
    EXPECT_EQ(game.CursorCol, 0);
    EXPECT_EQ(game.MonitorOn, 0);
    EXPECT_EQ(game.PieceCode[0], 0);
    EXPECT_EQ(game.DirCol[0], 0);
}

TEST(Board, InitOnCreateSetsTablesAndStateButKeepsTurnAndCursor) {
    Game game;
    // Set to values other than the load values, so that a field InitOnCreate skips can be told
    // from one it clears.
    game.Turn = 1;
    game.CursorCol = 5;
    game.GameState = kOver;
    game.MonitorOn = 1;
    InitOnCreate(game);
    EXPECT_EQ(game.DirCol, (std::array<std::int32_t, 8>{0, 1, 1, 1, 0, -1, -1, -1}));
    EXPECT_EQ(game.DirRow, (std::array<std::int32_t, 8>{-1, -1, 0, 1, 1, 1, 0, -1}));
    EXPECT_EQ(game.PieceCode, (std::array<std::int32_t, 2>{80, 90}));
    EXPECT_EQ(game.GameState, kIdle);
    EXPECT_EQ(game.MonitorOn, 0);
    EXPECT_EQ(game.Turn, 1);
    EXPECT_EQ(game.CursorCol, 5);
}

TEST(Board, OppositeDirectionsNegateEachOther) {
    Game game;
    InitOnCreate(game);
    // Directions d and d + 4 lie on one line: 1 is (1, -1) and 5 is (-1, 1).
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(game.DirCol[d + 4], -game.DirCol[d]) << d;
        EXPECT_EQ(game.DirRow[d + 4], -game.DirRow[d]) << d;
    }
}

TEST(Board, ResetGridGivesWallRingAroundBaseScoresInBothLayersAndClearsPieces) {
    Game game;
    InitOnCreate(game);
    ResetGrid(game);
    // A piece of each side, so the second reset has something to clear.
    StorePiece(game, 0, 4, 6);
    StorePiece(game, 1, 4, 5);
    ResetGrid(game);
    for (int layer = 0; layer < 2; ++layer)
        for (int c = 0; c < kGridCols; ++c)
            for (int r = 0; r < kGridRows; ++r) {
                const bool playing = c >= 1 && c <= 7 && r >= 1 && r <= 6;
                EXPECT_EQ(game.Board[layer][c][r], playing ? 20 : 99) << c << "," << r;
            }
    EXPECT_EQ(game.Board[0], game.Board[1]);
}

TEST(Board, WalksOverOneSidesPiecesStayInsideTheGrid) {
    Game game;
    InitOnCreate(game);
    ResetGrid(game);
    for (u8 c = 1; c <= 7; ++c)
        for (u8 r = 1; r <= 6; ++r) StorePiece(game, 0, c, r);
    for (u8 c = 1; c <= 7; ++c)
        for (u8 r = 1; r <= 6; ++r)
            for (int d = 0; d < 8; ++d) {
                u8 col = c, row = r;
                while (game.HoldsPiece(game.Board[0][col][row], 0)) {
                    // A step left of column 0 would wrap to 255, so the upper bounds catch leaving
                    // the grid on either side, before the next read.
                    col = static_cast<u8>(col + game.DirCol[d]);
                    row = static_cast<u8>(row + game.DirRow[d]);
                    ASSERT_LT(col, kGridCols);
                    ASSERT_LT(row, kGridRows);
                }
                EXPECT_EQ(game.Board[0][col][row], kWall);
            }
}

TEST(Board, LandingRowIsTheLowestFreeCellAndZeroWhenFull) {
    Game game;
    InitOnCreate(game);
    ResetGrid(game);
    EXPECT_EQ(LandingRow(game, 3), 6);
    for (u8 row = 6; row >= 1; --row) {
        // Even rows go to side 0 and odd rows to side 1: a cell counts as taken whoever holds it.
        StorePiece(game, row % 2, 3, row);
        EXPECT_EQ(LandingRow(game, 3), row - 1);
    }
    // Each piece must have gone into both layers, whichever side dropped it.
    EXPECT_EQ(game.Board[0], game.Board[1]);
}

}  // namespace
}  // namespace mofu
