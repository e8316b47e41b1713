// placeholder: replaced by the rules work
#include "move_choice.h"
namespace mofu {
u8 ChooseComputerColumn(const Game& game, RandomSource&) { return game.Candidates[0][0].Col; }
void SeedOpening(Game& game, RandomSource& random) {
    for (auto& layer : game.Candidates)
        for (auto& record : layer) record.Score = 0;
    game.Candidates[0][0] = {50, static_cast<u8>(3 + random.Random(3)), 6};
}
}  // namespace mofu
