#include "cell_scores.h"

#include "walk.h"

namespace mofu {

void ResetScores(Game& game, u8 side) {
    for (u8 c = kFirstCol; c <= kLastCol; ++c)
        for (u8 r = kTopRow; r <= kBottomRow; ++r)
            if (IsEmpty(game.Board[side][c][r])) game.Board[side][c][r] = kBaseScore;
}

namespace {

// Line k is directions k and k + 4, taken in this fixed order: vertical, rising diagonal,
// horizontal, falling diagonal. The order decides which strong line gets the bonus.
inline constexpr int kLineCount = 4;

void ScoreCell(GridLayer& layer, const PieceWalker& walker, u8 col, u8 row) {
    u8 run[8];
    u8 closed[8];
    u8 hasNeighbour = 0;
    for (int d = 0; d < 8; ++d) {
        const WalkEnd end = walker.Walk(col, row, d);
        run[d] = end.Run;
        closed[d] = IsOccupied(layer[end.Col][end.Row]) ? 1 : 0;
        hasNeighbour |= end.Run;
    }
    // With no piece of the side next to it, every line of the cell has A = 0 and scores 20 at
    // most, none is strong, and the reset value of 20 stands: the lines need not be scored.
    if (hasNeighbour == 0) return;

    // The cell's present value, kept in a local until the end: the cell takes a line's score
    // whenever it is higher.
    u8 cell = layer[col][row];
    u8 strongLines = 0;
    for (int k = 0; k < kLineCount; ++k) {
        const auto pieces = static_cast<u8>(run[k] + run[k + 4]);
        const auto closedEnds = static_cast<u8>(closed[k] + closed[k + 4]);
        u8 score = LineScore(pieces, closedEnds);
        if (score >= kStrongLine) strongLines = static_cast<u8>(strongLines + 1);
        if (strongLines == 2) score = static_cast<u8>(score + kStrongBonus);
        if (cell < score) cell = score;
    }
    layer[col][row] = cell;
}

}  // namespace

void ScoreEmptyCells(Game& game, u8 side) {
    GridLayer& layer = game.Board[side];
    const PieceWalker walker(game, side, side);
    for (u8 r = kTopRow; r <= kBottomRow; ++r)
        for (u8 c = kFirstCol; c <= kLastCol; ++c)
            if (IsEmpty(layer[c][r])) ScoreCell(layer, walker, c, r);
}

}  // namespace mofu
