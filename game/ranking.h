// Putting a layer's candidates in order of falling score, equal neighbours shuffled.
#pragma once

#include "board.h"
#include "random_source.h"

namespace mofu {

// Candidates[side] in column order on entry, in rank order on return.
void RankCandidates(Game& game, u8 side, RandomSource& random);

}  // namespace mofu
