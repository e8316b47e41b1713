// The second half of a layer's evaluation: one candidate per column (the cell a drop would
// land on, with its score), then the three corrections that look past the cell itself.
// Between these steps Candidates[side] stands in column order: record i is column i + 1.
#pragma once

#include "board.h"

namespace mofu {

// An empty cell scoring kThreatScore or more is worth a line to its side; kMarkedDown is the
// score of a column whose drop would hand side 0 such a cell next.
inline constexpr u8 kThreatScore = 45;
inline constexpr u8 kMarkedDown = 10;

// Record c - 1 becomes column c's lowest empty cell of layer `side` with its score, or
// {0, c, 0} when the column is full.
void FillCandidates(Game& game, u8 side);

// A candidate of exactly 40 loses 5 for each horizontal direction in which one or more of the
// side's pieces stand beside it and the cell ending them lies over an empty cell.
void LowerExactly40Candidates(Game& game, u8 side);

// A candidate whose cell above (the next landing cell of the column) scores 45 or more:
// side 0's becomes 10, side 1's gains 10.
void CorrectByCellAbove(Game& game, u8 side);

// Side 1 only, after layer 0 is ranked: in every column whose layer-0 candidate scores exactly
// 10, side 1's candidate goes down to 10 unless it scores 45 or more itself.
void CorrectByBlockerVerdict(Game& game);

}  // namespace mofu
