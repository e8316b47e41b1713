/*
 * Compares the text dump of a game's two layers with literal lines: once for a whole fresh game,
 * and once for a single number that runs through several values. Both tests set the Game up
 * directly, so no move is played and nothing is scored.
 */
#include "game/evaluation_dump.h"

#include <gtest/gtest.h>

namespace mofu {
namespace {

// The state Start leaves at the first game after launch, with the opening seed in column 4.
TEST(EvaluationDump, FreshGameWithSeedMatchesTheMonitorFormat) {
    Game game;
    InitOnCreate(game);
    ResetGrid(game);
    // The record is printed downwards: its score, column and row become the first numbers of the
    // first block's three "++" lines, 50, 04 and 06.
    game.Candidates[0][0] = {50, 4, 6};
    const std::vector<std::string> expected = {
        "-防御------------------",
        "",
        "99 99 99 99 99 99 99 99 99 ",
        "99 20 20 20 20 20 20 20 99 ",
        "99 20 20 20 20 20 20 20 99 ",
        "99 20 20 20 20 20 20 20 99 ",
        "99 20 20 20 20 20 20 20 99 ",
        "99 20 20 20 20 20 20 20 99 ",
        "99 20 20 20 20 20 20 20 99 ",
        "99 99 99 99 99 99 99 99 99 ",
        "++ 50 00 00 00 00 00 00 ",
        "++ 04 00 00 00 00 00 00 ",
        "++ 06 00 00 00 00 00 00 ",
        "",
        "-攻撃-",
        "",
        "99 99 99 99 99 99 99 99 99 ",
        "99 20 20 20 20 20 20 20 99 ",
        "99 20 20 20 20 20 20 20 99 ",
        "99 20 20 20 20 20 20 20 99 ",
        "99 20 20 20 20 20 20 20 99 ",
        "99 20 20 20 20 20 20 20 99 ",
        "99 20 20 20 20 20 20 20 99 ",
        "99 99 99 99 99 99 99 99 99 ",
        "++ 00 00 00 00 00 00 00 ",
        "++ 00 00 00 00 00 00 00 ",
        "++ 00 00 00 00 00 00 00 ",
        "",
    };
    EXPECT_EQ(DumpEvaluationLines(game), expected);
}

// A value below 10 is padded to two digits, and a larger one takes as many as it needs.
TEST(EvaluationDump, NumberRule) {
    Game game;
    const struct {
        u8 value;
        const char* text;
    } cases[] = {{0, "00 "},  {6, "06 "},    {9, "09 "},   {10, "10 "},
                 {85, "85 "}, {100, "100 "}, {255, "255 "}};
    for (const auto& c : cases) {
        game.Candidates[1][6].Row = c.value;
        const auto lines = DumpEvaluationLines(game);
        // Counted from 0, the second block's "++" lines are 24, 25 and 26, and 26 holds the rows.
        // Record 6 is the layer's last, so its number ends the line and can be compared as a
        // suffix.
        const std::string& rowLine = lines[26];
        EXPECT_EQ(rowLine.substr(rowLine.size() - std::string(c.text).size()), c.text)
            << int(c.value);
    }
}

}  // namespace
}  // namespace mofu
