// A walk from a cell over one side's pieces, as the result check, the cell scores and the
// exactly-40 test all make it. Positions are unsigned 8-bit and take the low 8 bits of each
// step with wrap-around (a step of -1 adds 255). The wall ring equals neither piece code, so
// every walk that starts on a playing cell stops on the ring at the latest: no bounds test.
#pragma once

#include <cassert>

#include "board.h"

namespace mofu {

struct WalkEnd {
    u8 Run;  // the side's pieces passed over, the start cell not counted
    u8 Col;  // the first cell reached that does not hold one
    u8 Row;
};

inline WalkEnd WalkOverPieces(const Game& game, u8 layer, u8 side, u8 col, u8 row, int dir) {
    const auto colStep = static_cast<u8>(game.DirCol[dir]);
    const auto rowStep = static_cast<u8>(game.DirRow[dir]);
    u8 run = 0;
    for (;;) {
        col = static_cast<u8>(col + colStep);
        row = static_cast<u8>(row + rowStep);
        assert(col < kGridCols && row < kGridRows);  // the wall ring is missing
        if (!game.HoldsPiece(game.Board[layer][col][row], side)) return {run, col, row};
        run = static_cast<u8>(run + 1);
    }
}

}  // namespace mofu
