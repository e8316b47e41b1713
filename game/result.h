// Judging a position: four in a line for a side, a full field, or play on.
#pragma once

#include "board.h"

namespace mofu {

// kSide0Wins, kSide1Wins, kDraw or kGoesOn, read from layer 0 only. Changes nothing.
u8 CheckResult(const Game& game);

}  // namespace mofu
