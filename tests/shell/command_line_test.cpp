// Which command lines print instead of starting the game, and what they print.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts the program name in front, as a real argv has it: Asked({"--help"}) passes a count of 2
// with "mofu" and "--help". The vector is taken by value, so the caller's list stays as it was,
// and no null pointer follows the last argument.
std::optional<std::string> Asked(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "mofu");
    return mofu::InformationAsked(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLine, VersionIsTheProjectsFourPartVersion) {
    EXPECT_EQ(Asked({"--version"}), "mofu 2.0.2.3\n");
}

TEST(CommandLine, HelpStartsWithTheUsage) {
    const auto text = Asked({"--help"});
    ASSERT_TRUE(text);
    // Searching backwards from position 0 can match at the very start or nowhere, so this is a
    // prefix test.
    EXPECT_EQ(text->rfind("Usage: mofu [--help | --version]\n", 0), 0u);
}

TEST(CommandLine, TheFirstOfTheTwoWinsAndOtherArgumentsAreIgnored) {
    EXPECT_EQ(Asked({"-platform", "xcb", "--version", "--help"}), Asked({"--version"}));
    EXPECT_EQ(Asked({"file.txt", "--help", "--version"}), Asked({"--help"}));
}

TEST(CommandLine, AnythingElseStartsTheGame) {
    const std::vector<std::vector<const char*>> starting = {
        {}, {"file.txt"}, {"-version"}, {"--versions"}, {"--Help"}, {"-h"}, {"-v"}, {""}, {"--"},
    };
    for (const auto& arguments : starting)
        EXPECT_FALSE(Asked(arguments)) << (arguments.empty() ? "(none)" : arguments[0]);
    // With a count of 0 there is not even a program name, and the single entry is null, so it must
    // not be read as text.
    const char* noArguments[] = {nullptr};
    EXPECT_FALSE(mofu::InformationAsked(0, noArguments));
}

}  // namespace
