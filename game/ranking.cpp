#include "ranking.h"

#include <utility>

namespace mofu {

namespace {

inline constexpr u8 kShuffleFloor = 20;  // equal scores below this (10s and full columns) stay put
inline constexpr std::uint32_t kCoin = 50;

}  // namespace

void RankCandidates(Game& game, u8 side, RandomSource& random) {
    CandidateLayer& records = game.Candidates[side];
    CandidateLayer& ranked = game.RankBuffer[side];

    // Insertion in front of the first score that is not greater: among equal scores the
    // record that came later (the higher column) stands first.
    ranked[0] = records[0];
    for (int size = 1; size < kPlayCols; ++size) {
        const Candidate next = records[size];
        int p = 0;
        while (p < size && ranked[p].Score > next.Score) ++p;
        for (int i = size; i > p; --i) ranked[i] = ranked[i - 1];
        ranked[p] = next;
    }
    records = ranked;

    // One pass from the top, one draw per equal pair: the top of a run of equal scores can
    // sink several places, a record rises at most one.
    for (int k = 0; k + 1 < kPlayCols; ++k) {
        if (records[k].Score != records[k + 1].Score || records[k].Score < kShuffleFloor) continue;
        if (random.Random(kCoin) % 2 == 0) std::swap(records[k], records[k + 1]);
    }
}

}  // namespace mofu
