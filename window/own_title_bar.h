// The game's own title bar, where the compositor draws none (GNOME on Wayland), for the main
// window, the monitor and the boxes: the window's title and a close button; a press anywhere
// else on it moves the window. Maximize is left out (the main window and the boxes have a
// fixed size, and the monitor is a narrow column of text), and so is minimize, as on GNOME's
// own windows, whose desktop has nothing to restore a minimised window from.
#pragma once

#include <QWidget>
#include <functional>

namespace mofu {

class OwnTitleBar : public QWidget {
    Q_OBJECT
  public:
    enum class Size { kFixed, kResizable };
    // Makes `window` frameless and puts the bar across its top, its content below it (laid
    // out, or placed by hand: moved down); the window grows by the bar's height. A window
    // that can be resized gets edges to resize it by (ResizeEdges).
    explicit OwnTitleBar(QWidget* window, Size size = Size::kFixed);

    // Whether `window` has the bar: a box of a main window that has it gets it too.
    static bool On(const QWidget* window);

    // The bar's height over content whose top part (a main window's menu bar) is `below`
    // logical pixels high: the least of at least `wanted` that puts what comes after it on a
    // multiple of four logical pixels, so on a whole device pixel at 1, 1.25, 1.5, 1.75 and 2.
    static int HeightOver(int wanted, int below);

    // The close button, in the bar's coordinates.
    QRect CloseButton() const;

    // Asks the window system to move the window with the pointer; false where it cannot.
    // Tests replace it.
    std::function<bool()> startMove;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void SetHovered(bool hovered);

    QWidget* window_;
    bool closePressed_ = false;
    bool closeHovered_ = false;
};

}  // namespace mofu
