// The edges of a frameless window that can be resized: a band of the window's own pixels
// around its content (its top is the title bar's). A press there asks the window system to
// resize the window from that edge or corner, and over it the pointer shows which.
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <functional>

class QWidget;

namespace mofu {

class ResizeEdges : public QObject {
    Q_OBJECT
  public:
    static constexpr int kBand = 4;     // logical pixels
    static constexpr int kCorner = 16;  // along a band from a corner: both edges

    // Gives `window` the band on its left, right and bottom; the window grows by it.
    explicit ResizeEdges(QWidget* window);

    // The edges a point of a window of `size` lies on; none inside the band.
    static Qt::Edges At(QSize size, QPoint at);

    // Asks the window system to resize from `edges` with the pointer; false where it cannot.
    // Tests replace it.
    std::function<bool(Qt::Edges)> startResize;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
};

}  // namespace mofu
