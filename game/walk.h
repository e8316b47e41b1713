// A walk from a cell over one side's pieces, as the result check, the cell scores and the
// exactly-40 test all make it. Positions are unsigned 8-bit and take the low 8 bits of each
// step with wrap-around (a step of -1 adds 255). The wall ring equals neither piece code, so
// every walk that starts on a playing cell stops on the ring at the latest: no bounds test.
#pragma once

#include <cassert>
#include <cstdint>

#include "board.h"

namespace mofu {

struct WalkEnd {
    u8 Run;  // the side's pieces passed over, the start cell not counted
    u8 Col;  // the first cell reached that does not hold one
    u8 Row;
};

// Walks over one layer for one side. It takes its own copy of the steps and the piece code,
// so that scoring, which writes cells between walks, need not read them again every time.
class PieceWalker {
  public:
    PieceWalker(const Game& game, u8 layer, u8 side)
        : grid_(game.Board[layer]), pieceCode_(game.PieceCode[side]) {
        for (int d = 0; d < 8; ++d) {
            colStep_[d] = static_cast<u8>(game.DirCol[d]);
            rowStep_[d] = static_cast<u8>(game.DirRow[d]);
        }
    }

    bool HoldsPiece(u8 col, u8 row) const {
        return static_cast<std::int32_t>(grid_[col][row]) == pieceCode_;
    }

    WalkEnd Walk(u8 col, u8 row, int dir) const {
        u8 run = 0;
        for (;;) {
            col = static_cast<u8>(col + colStep_[dir]);
            row = static_cast<u8>(row + rowStep_[dir]);
            assert(col < kGridCols && row < kGridRows);  // the wall ring is missing
            if (!HoldsPiece(col, row)) return {run, col, row};
            run = static_cast<u8>(run + 1);
        }
    }

  private:
    const GridLayer& grid_;
    std::int32_t pieceCode_;
    u8 colStep_[8];
    u8 rowStep_[8];
};

}  // namespace mofu
