#include "board_view.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>
#include <cstring>
#include <utility>

#include "device_pixels.h"

namespace mofu {

BoardView::BoardView(const QImage& backBuffer, QWidget* parent)
    : QWidget(parent), backBuffer_(backBuffer), drawn_(backBuffer.rect()) {
    setFixedSize(backBuffer.size());
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The window's own factor: the widget's is cut to 16 fractional bits, which moves a rounded
// edge by a pixel (1.1 reads as 1.09999).
qreal BoardView::Ratio() const {
    const QWindow* handle = window()->windowHandle();
    return handle ? handle->devicePixelRatio() : devicePixelRatioF();
}

QRect BoardView::DevicePicture() const {
    return DeviceRect(mapTo(window(), QPoint(0, 0)), size(), Ratio());
}

bool BoardView::ScaledIsCurrent() {
    const QSize device = DevicePicture().size();
    if (scale_ && scale_->Target() == device && scale_->Source() == backBuffer_.size())
        return true;
    scale_.emplace(backBuffer_.size(), device);
    presented_ = QImage(device, QImage::Format_RGB32);
    scale_->Scale(backBuffer_, presented_);
    return false;
}

QRect BoardView::Covering(const QRect& device) const {
    // The painter places the picture on the device pixel its logical corner rounds to, up
    // to half a device pixel from the exact place: one logical pixel more on each side.
    const qreal ratio = Ratio();
    const int left = static_cast<int>(std::floor(device.left() / ratio)) - 1;
    const int top = static_cast<int>(std::floor(device.top() / ratio)) - 1;
    const int right = static_cast<int>(std::ceil((device.right() + 1) / ratio)) + 1;
    const int bottom = static_cast<int>(std::ceil((device.bottom() + 1) / ratio)) + 1;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & rect();
}

// Only the part of the back buffer drawn since the last present is scaled and sent: a step
// of the fall changes two tiles, an animation tick one cell at a time.
void BoardView::Present() {
    ++presentCount_;
    const QRect drawn = std::exchange(drawn_, QRect()) & backBuffer_.rect();
    if (!drawn.isEmpty()) {
        if (Ratio() == 1.0) {
            repaint(drawn);
        } else if (!ScaledIsCurrent()) {
            repaint();
        } else {
            const QRect device = scale_->Affected(drawn);
            scale_->Scale(backBuffer_, presented_, device);
            repaint(Covering(device));
        }
    }
    if (onPresent) onPresent();
}

// The picture fills the view at every scale factor. At 1 the back buffer is drawn as it
// is; at any other factor its scaled copy, kept up to date by the presents, is copied one to
// one into the window's device pixels. Either way only what the repaint asks for.
void BoardView::paintEvent(QPaintEvent* event) {
    const qreal ratio = Ratio();
    const QRect asked = event->rect();
    if (ratio == 1.0) {
        QPainter painter(this);
        painter.drawImage(asked.topLeft(), backBuffer_, asked);
        return;
    }
    ScaledIsCurrent();
    const QRect picture = DevicePicture();
    // The device pixels of the asked logical ones, a pixel more on each side for the
    // rounding of the picture's corner.
    const QRect device =
        QRectF(QPointF(asked.topLeft()) * ratio - QPointF(1, 1),
               QPointF(asked.topLeft() + QPoint(asked.width(), asked.height())) * ratio +
                   QPointF(1, 1))
            .toAlignedRect() &
        presented_.rect();
    if (device.isEmpty()) return;
    // Straight into the window's pixels where they are a picture of their own (the usual
    // case): the painter would clip to the view's edges rounded with a factor cut to 16
    // fractional bits, which leaves the window's last device row bare at some factors.
    // Only when the repaint goes to the window itself, not into a picture of it (grab()).
    QBackingStore* store = window()->backingStore();
    QPaintDevice* target = store ? store->paintDevice() : nullptr;
    if (target && target == redirected(nullptr) && target->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(target);
        const QRect into = device.translated(picture.topLeft()) & image->rect();
        if (image->depth() == 32 && !into.isEmpty()) {
            // Not through bits(), which would copy the window's pixels first if it chose.
            auto* const base = const_cast<uchar*>(image->constBits());
            const auto bytes = static_cast<std::size_t>(into.width()) * 4;
            for (int y = into.top(); y <= into.bottom(); ++y)
                std::memcpy(base + y * image->bytesPerLine() + into.left() * 4,
                            presented_.constScanLine(y - picture.top()) +
                                (into.left() - picture.left()) * 4,
                            bytes);
            return;
        }
    }
    // Elsewhere through the painter: its own scaling undone and the corner moved to the
    // device pixel the view's logical corner rounds to, a plain blit.
    QPainter painter(this);
    const QPointF corner = painter.deviceTransform().map(QPointF(0, 0));
    const QPointF shift(std::floor(corner.x() + 0.5) - corner.x(),
                        std::floor(corner.y() + 0.5) - corner.y());
    painter.setWorldTransform(
        QTransform(1.0 / ratio, 0, 0, 1.0 / ratio, shift.x() / ratio, shift.y() / ratio));
    painter.drawImage(device.topLeft(), presented_, device);
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
    // The view's own position comes rounded to a whole logical pixel; the window's is exact.
    // The pointer's device pixel is mapped to the picture pixel drawn on it. (The first
    // motion into a window can carry no window position: then the view's is all there is.)
    const qreal ratio = Ratio();
    const QRect device = DevicePicture();
    const QPointF local = event->position();
    QPointF at = event->scenePosition();
    const QPointF expected = local + QPointF(mapTo(window(), QPoint(0, 0)));
    if (std::abs(at.x() - expected.x()) >= 1 || std::abs(at.y() - expected.y()) >= 1)
        at = expected;
    const int x = PicturePixel(DevicePixelOf(at.x(), ratio), device.left(), device.width(),
                               backBuffer_.width());
    const int y = PicturePixel(DevicePixelOf(at.y(), ratio), device.top(), device.height(),
                               backBuffer_.height());
    if (onMouseMove) onMouseMove(x, y);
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
