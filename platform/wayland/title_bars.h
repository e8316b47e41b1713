// Who draws the windows' title bars: the desktop, or the program itself.
#pragma once

namespace mofu {

// True where the program has to draw its windows' title bars itself to get ones of its own
// look: on Wayland, when the compositor offers no server-side decorations (mutter). False on
// X11 (the window manager draws them), on KWin and any other compositor that offers them,
// and where the compositor cannot be asked. Call once the application object exists.
bool TitleBarsLeftToProgram();

}  // namespace mofu
