// The main window's client area: shows the back buffer and reports the mouse.
// Presenting is a synchronous repaint at the moment of the change.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

#include "sharp_scale.h"

namespace mofu {

class BoardView : public QWidget {
    Q_OBJECT
  public:
    BoardView(const QImage& backBuffer, QWidget* parent);

    // Copies the whole back buffer to the screen now.
    void Present();
    long PresentCount() const { return presentCount_; }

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
    const QImage& backBuffer_;
    // Fractional scale factors only: the scaler for the current size and its output.
    std::optional<SharpScale> scale_;
    QImage presented_;
    long presentCount_ = 0;
    bool pressed_ = false;
};

}  // namespace mofu
