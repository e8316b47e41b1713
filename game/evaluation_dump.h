// The evaluation monitor's text for one drop: both layers with their scores and
// both ranked candidate tables, 28 lines in all (UTF-8).
#pragma once

#include <string>
#include <vector>

#include "board.h"

namespace mofu {

inline constexpr int kDumpLinesPerDrop = 28;

std::vector<std::string> DumpEvaluationLines(const Game& game);

}  // namespace mofu
