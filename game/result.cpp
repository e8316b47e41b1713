#include "result.h"

#include "walk.h"

namespace mofu {

u8 CheckResult(const Game& game) {
    u8 result = kGoesOn;

    // Pieces settle at the bottom of their columns, so a full top row is a full field.
    bool topRowFull = true;
    for (u8 c = kFirstCol; c <= kLastCol; ++c)
        if (IsEmpty(game.Board[0][c][kTopRow])) topRowFull = false;
    if (topRowFull) result = kDraw;

    // The line scan runs after the full test, and every find overwrites the result: a drop
    // that fills the field and makes a line wins. A walk's step count is its run plus the
    // step onto the cell that ends it; only exactly 4 counts, which still finds every line of
    // four or more from some cell (a line of five from its second cell onward, and so on).
    for (u8 r = kTopRow; r <= kBottomRow; ++r)
        for (u8 c = kFirstCol; c <= kLastCol; ++c)
            for (u8 side = 0; side < 2; ++side) {
                if (!game.HoldsPiece(game.Board[0][c][r], side)) continue;
                for (int d = 0; d < 8; ++d) {
                    const u8 steps =
                        static_cast<u8>(WalkOverPieces(game, 0, side, c, r, d).Run + 1);
                    if (steps == 4) result = side;
                }
            }
    return result;
}

}  // namespace mofu
