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
    // step onto the cell that ends it. Only exactly 4 counts, which still finds every line of
    // four or more: a longer line from the two cells that lie four before its ends.
    const PieceWalker walkers[2] = {{game, 0, 0}, {game, 0, 1}};
    for (u8 r = kTopRow; r <= kBottomRow; ++r)
        for (u8 c = kFirstCol; c <= kLastCol; ++c)
            for (u8 side = 0; side < 2; ++side) {
                if (!walkers[side].HoldsPiece(c, r)) continue;
                for (int d = 0; d < 8; ++d) {
                    const auto steps = static_cast<u8>(walkers[side].Walk(c, r, d).Run + 1);
                    if (steps == 4) result = side;  // side 0 or 1 is its own result code
                }
            }
    return result;
}

}  // namespace mofu
