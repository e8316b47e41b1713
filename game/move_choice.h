// The computer's choice of column and the opening seed that Start writes.
#pragma once

#include "board.h"
#include "random_source.h"

namespace mofu {

// The column the computer drops into, from record 0 of each layer's candidates.
u8 ChooseComputerColumn(const Game& game, RandomSource& random);

// Every Score of both layers to 0, then layer 0's record 0 to {50, 3 + Random(3), 6}.
void SeedOpening(Game& game, RandomSource& random);

}  // namespace mofu
