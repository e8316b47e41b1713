/*
 * Fills a Game's tables and grid, finds where a piece lands in a column and writes it to both
 * layers.
 */
#include "board.h"

namespace mofu {

void InitOnCreate(Game& game) {
    game.DirCol = kDirCol;
    game.DirRow = kDirRow;
    game.PieceCode = kPieceCode;
    game.GameState = kIdle;
    game.MonitorOn = 0;
}

void ResetGrid(Game& game) {
    for (auto& layer : game.Board)
        for (auto& column : layer) column.fill(kWall);
    for (auto& layer : game.Board)
        for (int c = kFirstCol; c <= kLastCol; ++c)
            for (int r = kTopRow; r <= kBottomRow; ++r) layer[c][r] = kBaseScore;
}

u8 LandingRow(const Game& game, u8 col) {
    u8 landing = 0;
    // Going down and keeping the last empty row gives the lowest one.
    for (u8 r = kTopRow; r <= kBottomRow; ++r)
        if (IsEmpty(game.Board[0][col][r])) landing = r;
    return landing;
}

void StorePiece(Game& game, u8 side, u8 col, u8 row) {
    // Needs InitOnCreate first: in a fresh Game the codes are 0, which reads as empty.
    const auto code = static_cast<u8>(game.PieceCode[side]);
    game.Board[0][col][row] = code;
    game.Board[1][col][row] = code;
}

}  // namespace mofu
