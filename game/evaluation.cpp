/*
 * Runs one layer's evaluation as a fixed chain: cell scores feed the candidate records, which are
 * corrected in column order before ranking reorders them.
 */
#include "evaluation.h"

#include "candidates.h"
#include "cell_scores.h"
#include "ranking.h"

namespace mofu {

void EvaluateLayer(Game& game, u8 side, RandomSource& random) {
    ResetScores(game, side);
    ScoreEmptyCells(game, side);
    FillCandidates(game, side);
    LowerExactly40Candidates(game, side);
    CorrectByCellAbove(game, side);
    if (side == 1) CorrectByBlockerVerdict(game);
    RankCandidates(game, side, random);
}

}  // namespace mofu
