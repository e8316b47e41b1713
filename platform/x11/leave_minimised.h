// Taking a window that is shown again out of the minimised state, at the window manager's
// pace.
#pragma once

class QWidget;

namespace mofu {

// Shown while Qt still holds it minimised, a window is mapped iconic, and Qt takes it out of
// that state with a second map request. A window manager sent both before it has taken the
// window on can keep it iconic from the first and drop the second, and the window stays
// minimised. So the second request waits until the window manager has the window (its
// WM_STATE is set), or until the window shows (no window manager), five seconds at most.
// Off X11, the state is left at once.
void LeaveMinimisedOnceManaged(QWidget* window);

}  // namespace mofu
