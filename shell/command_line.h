// The command line. The game takes no arguments; it answers only the two questions every
// program answers, --help and --version, by printing and ending. Everything else is
// ignored, and nothing of it reaches the toolkit: Qt's own options could otherwise make
// the game read a file named on the command line (a style sheet, a plugin folder).
#pragma once

#include <optional>
#include <string>

namespace mofu {

// The text that --help or --version (whichever comes first) asks for, to be printed
// before the program ends; nothing when the game is to start.
std::optional<std::string> InformationAsked(int argc, const char* const* argv);

// Prints text to standard output. False when it could not all be written.
bool PrintToStandardOutput(const std::string& text);

}  // namespace mofu
