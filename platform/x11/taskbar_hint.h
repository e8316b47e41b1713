// Keeps a secondary window of the game off the desktop's taskbar and pager, so the game
// shows as one entry there. X11 only: Wayland has no such hint, elsewhere nothing happens.
#pragma once

class QWidget;

namespace mofu {

// Call while the window is not mapped yet (from its show event): the window manager reads
// the hint when the window appears, and drops it again whenever the window is withdrawn.
void KeepOffTaskbar(QWidget* window);

}  // namespace mofu
