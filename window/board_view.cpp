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

// The picture fills the view at every scale factor. Whole factors (1 on an ordinary
// screen) are left to the painter, which doubles or triples pixels; a fractional one is
// scaled here, sharp bilinear, into a picture of the view's own device pixels that is then
// drawn one to one.
void BoardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const qreal ratio = devicePixelRatioF();
    if (ratio == std::floor(ratio)) {
        painter.drawImage(QPoint(0, 0), backBuffer_);
        return;
    }
    const QSize device = (QSizeF(size()) * ratio).toSize();
    if (!scale_ || scale_->Target() != device || scale_->Source() != backBuffer_.size()) {
        scale_.emplace(backBuffer_.size(), device);
        presented_ = QImage(device, QImage::Format_RGB32);
    }
    scale_->Scale(backBuffer_, presented_);
    // Drawn in device pixels: the painter's own scaling undone, the copy is a plain blit
    // (through the scaling it would be a slow per-pixel transform).
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    painter.drawImage(QPoint(0, 0), presented_);
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
    // The picture fills the view: view coordinates are picture coordinates.
    const QPointF at = event->position();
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
