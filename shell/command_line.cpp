/*
 * Finds the first argument that asks for a text, and writes such a text out with its success
 * checked.
 */
#include "command_line.h"

#include <cstdio>
#include <string_view>

namespace mofu {

namespace {

std::string HelpText() {
    return "Usage: mofu [--help | --version]\n"
           "A four-in-a-row game for the desktop (もふつみき).\n"
           "\n"
           "  --help     print this help and exit\n"
           "  --version  print the version and exit\n"
           "\n"
           "Any other argument is ignored. The game's own help is in its Help menu.\n";
}

}  // namespace

std::optional<std::string> InformationAsked(int argc, const char* const* argv) {
    // Starts past the program's name; a count of 0 leaves nothing to look at.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") return HelpText();
        if (argument == "--version") return std::string("mofu " MOFU_VERSION "\n");
    }
    return std::nullopt;
}

bool PrintToStandardOutput(const std::string& text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // Output may wait in the buffer until now, so a full disk can first show here; the flush runs
    // even after a short write.
    return std::fflush(stdout) == 0 && written;
}

}  // namespace mofu
