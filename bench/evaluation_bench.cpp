// What every drop costs the game besides drawing: both layers scored, corrected and ranked,
// then the result check, on positions from recorded games against the computer. Every global
// operator new of this program is counted, so the run also shows that nothing allocates.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "allocation_counter.h"
#include "game/board.h"
#include "game/evaluation.h"
#include "game/random_source.h"
#include "game/result.h"

namespace mofu {
namespace {

struct RecordedGame {
    u8 firstSide;
    std::string_view moves;  // columns, the sides alternating from firstSide
};

// Whole games, the computer playing side 1, each to its win.
constexpr RecordedGame kRecordedGames[] = {
    {0, "7776573455766565567644343334431111112222"},
    {1, "372466424433133544322122711167776671655"},
    {0, "34433546743347766477362671161122"},
    {1, "5655666777444432564223332111212"},
};

// Every position of the recorded games right after a piece is stored, before its evaluation.
std::vector<Game> RecordedPositions() {
    std::vector<Game> positions;
    for (const RecordedGame& recorded : kRecordedGames) {
        Game game;
        InitOnCreate(game);
        ResetGrid(game);
        u8 side = recorded.firstSide;
        for (char move : recorded.moves) {
            const auto col = static_cast<u8>(move - '0');
            StorePiece(game, side, col, LandingRow(game, col));
            positions.push_back(game);
            side ^= 1;
        }
    }
    return positions;
}

// Runs `work` over the recorded positions in turn and reports the allocations it made.
template <typename Work>
void OverRecordedPositions(benchmark::State& state, Work work) {
    std::vector<Game> positions = RecordedPositions();
    ClockRandom random;
    random.SeedFromClock();
    std::size_t next = 0;
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        work(positions[next], random);
        if (++next == positions.size()) next = 0;
    }
    const std::size_t made = AllocationCount() - before;
    state.counters["allocations"] = static_cast<double>(made);
    if (made != 0) state.SkipWithError("allocated inside the measured loop");
}

void BM_WholeDropEvaluation(benchmark::State& state) {
    OverRecordedPositions(state, [](Game& game, RandomSource& random) {
        EvaluateLayer(game, 0, random);
        EvaluateLayer(game, 1, random);
        benchmark::DoNotOptimize(CheckResult(game));
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_WholeDropEvaluation);

void BM_EvaluateOneLayer(benchmark::State& state) {
    OverRecordedPositions(state, [](Game& game, RandomSource& random) {
        EvaluateLayer(game, 0, random);
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_EvaluateOneLayer);

void BM_CheckResult(benchmark::State& state) {
    OverRecordedPositions(
        state, [](Game& game, RandomSource&) { benchmark::DoNotOptimize(CheckResult(game)); });
}
BENCHMARK(BM_CheckResult);

}  // namespace
}  // namespace mofu
