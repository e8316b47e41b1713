#include "cell_scores.h"

#include "walk.h"

namespace mofu {

void ResetScores(Game& game, u8 side) {
    for (u8 c = kFirstCol; c <= kLastCol; ++c)
        for (u8 r = kTopRow; r <= kBottomRow; ++r)
            if (IsEmpty(game.Board[side][c][r])) game.Board[side][c][r] = kBaseScore;
}

u8 LineScore(u8 pieces, u8 closedEnds) {
    // 10A - 5B + 20 in unsigned 8-bit arithmetic: A = 0, B = 2 passes through a wrap to 10,
    // which the override below replaces.
    u8 score = static_cast<u8>(10 * pieces - 5 * closedEnds + 20);
    if (pieces == 3) score = 50;                    // completes four, however closed
    if (pieces < 3 && closedEnds == 2) score = 20;  // shut in short of four: the base score
    return score;
}

namespace {

// Line k is directions k and k + 4, taken in this fixed order: vertical, rising diagonal,
// horizontal, falling diagonal. The order decides which strong line gets the bonus.
inline constexpr int kLineCount = 4;

void ScoreCell(Game& game, u8 side, u8 col, u8 row) {
    u8 run[8];
    u8 closed[8];
    for (int d = 0; d < 8; ++d) {
        const WalkEnd end = WalkOverPieces(game, side, side, col, row, d);
        run[d] = end.Run;
        closed[d] = IsOccupied(game.Board[side][end.Col][end.Row]) ? 1 : 0;
    }

    u8& cell = game.Board[side][col][row];
    u8 strongLines = 0;
    for (int k = 0; k < kLineCount; ++k) {
        const auto pieces = static_cast<u8>(run[k] + run[k + 4]);
        const auto closedEnds = static_cast<u8>(closed[k] + closed[k + 4]);
        u8 score = LineScore(pieces, closedEnds);
        if (score >= kStrongLine) strongLines = static_cast<u8>(strongLines + 1);
        if (strongLines == 2) score = static_cast<u8>(score + kStrongBonus);
        if (cell < score) cell = score;
    }
}

}  // namespace

void ScoreEmptyCells(Game& game, u8 side) {
    for (u8 r = kTopRow; r <= kBottomRow; ++r)
        for (u8 c = kFirstCol; c <= kLastCol; ++c)
            if (IsEmpty(game.Board[side][c][r])) ScoreCell(game, side, c, r);
}

}  // namespace mofu
