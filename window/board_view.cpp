#include "board_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace mofu {

BoardView::BoardView(const QImage& backBuffer, QWidget* parent)
    : QWidget(parent), backBuffer_(backBuffer) {
    setFixedSize(backBuffer.size());
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardView::Present() {
    ++presentCount_;
    repaint();
    if (onPresent) onPresent();
}

// Whole-number scaling only, so the tiles stay crisp on high-DPI screens: the
// picture is drawn at this fraction of the view, nearest neighbour, the rest left
// as background. 1 on an ordinary screen and at whole device pixel ratios.
qreal BoardView::PictureScale() const {
    const qreal ratio = devicePixelRatioF();
    return std::max<qreal>(1.0, std::floor(ratio)) / ratio;
}

void BoardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal scale = PictureScale();
    if (scale < 1.0) painter.fillRect(rect(), palette().button());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.scale(scale, scale);
    painter.drawImage(QPoint(0, 0), backBuffer_);
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position() / PictureScale();
    if (onMouseMove) onMouseMove(static_cast<int>(at.x()), static_cast<int>(at.y()));
}

void BoardView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    if (rect().contains(event->position().toPoint()) && onClick) onClick();
}

// The second press of a double click is not a click: its release is ignored too.
void BoardView::mouseDoubleClickEvent(QMouseEvent*) {
    pressed_ = false;
}

}  // namespace mofu
