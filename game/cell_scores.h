// The first half of a layer's evaluation: every empty playing cell of layer `side` scored
// from side's lines through it. A scored cell holds a multiple of 5 from 20 to 75.
#pragma once

#include "board.h"

namespace mofu {

// A line scoring this or more is one of the cell's strong lines. The bonus goes to the line
// that makes the strong-line count 2, and to later lines while it stays 2.
inline constexpr u8 kStrongLine = 35;
inline constexpr u8 kStrongBonus = 5;

// Every empty playing cell of layer `side` back to the base score, so the scores that follow
// depend on the pieces alone.
void ResetScores(Game& game, u8 side);

// Scores the empty playing cells of layer `side`, row by row from the top, each row left to
// right; writes nothing else. Expects the scores reset.
void ScoreEmptyCells(Game& game, u8 side);

// One line's score before the bonus: `pieces` of the side beside the cell in the line (the
// cell not counted) and `closedEnds` (0 to 2) of its two ends occupied.
inline u8 LineScore(u8 pieces, u8 closedEnds) {
    // 10A - 5B + 20 in unsigned 8-bit arithmetic: A = 0, B = 2 passes through a wrap to 10,
    // which the override below replaces.
    auto score = static_cast<u8>(10 * pieces - 5 * closedEnds + 20);
    if (pieces == 3) score = 50;                    // completes four, however closed
    if (pieces < 3 && closedEnds == 2) score = 20;  // shut in short of four: the base score
    return score;
}

}  // namespace mofu
