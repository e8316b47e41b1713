// Keeps a fixed-size window at its exact size on X11 at fractional scale factors. Qt asks the
// window manager for a resize step of one logical pixel, which it rounds to whole device
// pixels (2 at 1.5 x): a window manager that keeps to the step (openbox does) then makes the
// window a pixel smaller than Qt made it, cutting off the picture's last row. Moved onto a
// monitor of another scale factor, such a window keeps its device size, so it is resized to
// its own logical size there.
#pragma once

class QWidget;

namespace mofu {

// From now on, each time `window` is shown, moved or resized, its size hints lose the resize
// step when its smallest and largest sizes are the same (nothing happens off X11), and when it
// reaches another screen it gets that size back.
void KeepExactSize(QWidget* window);

}  // namespace mofu
