// The main window's client area: shows the back buffer and reports the mouse.
// Presenting is a copy onto the window at the moment of the change, of what changed only.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

#include "sharp_scale.h"

namespace mofu {

class BoardView : public QWidget {
    Q_OBJECT
  public:
    BoardView(const QImage& backBuffer, QWidget* parent);

    // The back buffer's pixels in `rect` were drawn into: the next present sends them.
    void Drawn(const QRect& rect) { drawn_ |= rect; }
    // Sends what was drawn since the last present to the screen now.
    void Present();
    long PresentCount() const { return presentCount_; }

    // The picture's device pixels in the top-level window: its logical edges rounded.
    QRect DevicePicture() const;

    std::function<void(int x, int y)> onMouseMove;  // picture coordinates
    std::function<void()> onClick;                  // left press and release over the view
    std::function<void()> onPresent;                // after every present; tests watch the fall

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // The window's factor, the view's corner in the window (logical) and the picture's
    // device pixels in it.
    struct Placement {
        qreal ratio = 1;
        QPoint origin;
        QRect picture;
    };
    qreal Ratio() const;
    Placement Where() const;
    void Send(const QRect& drawn);
    // Scale factors other than 1: the scaler for the current device size; false when it had
    // to be made anew.
    bool ScaledIsCurrent(const Placement& where);
    // Whether the window system lets a present write the window's pixels outside a paint.
    static bool CanWriteBetweenPaints();
    // The window's own pixels when they can be written to directly: 32-bit, the window's
    // current size, holding the whole picture. Null otherwise.
    QImage* WindowPixels(const Placement& where);
    // The device pixels `device` of the picture (at 1, its pixels) into the window's.
    void CopyToWindow(const QRect& device, const Placement& where, QImage& pixels);
    // The view's logical pixels that hold the device pixels `device` of the picture.
    QRect Covering(const QRect& device, const Placement& where) const;

    const QImage& backBuffer_;
    QRect drawn_;
    std::optional<SharpScale> scale_;
    QImage presented_;  // a picture of the view through the painter: the scaled pixels asked for
    long presentCount_ = 0;
    bool pressed_ = false;
};

}  // namespace mofu
