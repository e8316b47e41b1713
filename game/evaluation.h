// The computer opponent's view of the board: every empty cell of a layer scored
// for its side, then one corrected candidate per column, then the ranking.
#pragma once

#include "board.h"
#include "random_source.h"

namespace mofu {

// Scores layer `side` from side's pieces, rebuilds Candidates[side] and ranks it.
// EvaluateLayer(1) reads layer 0's candidates, so layer 0 is always evaluated first.
void EvaluateLayer(Game& game, u8 side, RandomSource& random);

}  // namespace mofu
