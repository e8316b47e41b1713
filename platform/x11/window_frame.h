// The window manager's frame around a top-level window, as the window manager states it
// (_NET_FRAME_EXTENTS on X11). Qt's own idea of it lags: Qt reads the frame once and keeps
// what it read, even when it read it before the window manager had framed the window.
#pragma once

#include <QMargins>

class QWidget;

namespace mofu {

// The frame's borders in the window's logical pixels, or in those of the scale factor `ratio`
// when it is given (the window manager draws the same device pixels on every monitor); none
// while the window is not framed, and none off X11, where Qt's idea is all there is (see
// QWidget::frameGeometry()).
QMargins WindowFrame(const QWidget* window, qreal ratio = 0);

// Qt's own idea of the borders: none before the window has been shown, and none while Qt is
// updating it (it briefly reports frames that do not even hold the window, as when the
// window manager has just activated it).
QMargins QtWindowFrame(const QWidget* window);

}  // namespace mofu
