// The one entry point of the help engine library, looked up by name at run time.
// Plain C types only, so the launcher needs nothing from the engine but this header.
#pragma once

#include <cstdint>

class QWidget;

namespace mofu::help {

// The exported name of the entry point.
inline constexpr char kHelpEntryName[] = "MofuHtmlHelp";

// The command that opens a help file with its table of contents shown.
inline constexpr std::uint32_t kHelpDisplayToc = 1;

// owner: the window that owns the viewer (may be null); path: the help file's full path,
// zero-terminated UTF-16; command and data: what to do (kHelpDisplayToc, 0).
// Returns the viewer window, or null when nothing was opened.
using HelpEntryPoint = QWidget* (*)(QWidget* owner, const char16_t* path, std::uint32_t command,
                                    std::uintptr_t data);

}  // namespace mofu::help
