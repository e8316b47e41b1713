// placeholder: replaced by the rules work
#include "evaluation.h"
#include "ranking.h"
namespace mofu {
void EvaluateLayer(Game& game, u8 side, RandomSource& random) { RankCandidates(game, side, random); }
}  // namespace mofu
