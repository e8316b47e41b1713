// placeholder: replaced by the rules work
#include "ranking.h"
namespace mofu {
void RankCandidates(Game&, u8, RandomSource&) {}
}  // namespace mofu
