// Loses eight vectors on purpose: the leak checker of the sanitizer runs must report them and
// fail the program. Kept out of sight of the optimiser, which could drop the allocations.
#include <cstdio>
#include <vector>

namespace {

std::vector<int>* volatile kept;

void LoseEightVectors() {
    for (int i = 0; i < 8; ++i) {
        kept = new std::vector<int>(100, i);
    }
    kept = nullptr;
}

}  // namespace

int main() {
    LoseEightVectors();
    std::puts("eight vectors lost");
    return 0;
}
