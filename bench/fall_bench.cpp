// How long a whole drop into an empty column takes in the real window: the fall of
// 161 one-pixel steps, each a present of what changed, then the landing, both
// evaluations and the monitor; and an animation tick. Run on a real display (or under
// xvfb-run), at any QT_SCALE_FACTOR; bench/fall_scales.py runs it at 1 to 3:
//   build/release/bin/fall_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include "window/board_view.h"
#include "window/game_board.h"

namespace {

class SilentSound final : public mofu::SoundPlayer {
  public:
    void PlayAsync(const QString&) override {}
};

mofu::TGameBoard* board = nullptr;

void BM_DropIntoEmptyColumn(benchmark::State& state) {
    long presents = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board->StartClick();
        const long before = board->View()->PresentCount();
        state.ResumeTiming();
        board->DropPiece(0, 4);
        presents = board->View()->PresentCount() - before;
    }
    state.counters["presents"] = static_cast<double>(presents);
}
BENCHMARK(BM_DropIntoEmptyColumn)->Unit(benchmark::kMillisecond);

void BM_AnimationTick(benchmark::State& state) {
    board->StartClick();
    for (int c = 1; c <= 7; ++c) board->DropPiece(c % 2, static_cast<mofu::u8>(c));
    long presents = 0;
    for (auto _ : state) {
        const long before = board->View()->PresentCount();
        board->TimerTimer();
        presents = board->View()->PresentCount() - before;
    }
    state.counters["presents"] = static_cast<double>(presents);
}
BENCHMARK(BM_AnimationTick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SilentSound sound;
    mofu::TGameBoard window(mofu::GameBoardServices{nullptr, &sound, {}});
    window.Timer()->stop();
    window.show();
    QApplication::processEvents();
    board = &window;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
