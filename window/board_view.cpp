#include "board_view.h"

#include <QBackingStore>
#include <QGuiApplication>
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
    return Where().picture;
}

// Looked up once for a present: at factors other than 1 each look-up of the factor goes
// through Qt's scaling of the screen.
BoardView::Placement BoardView::Where() const {
    Placement where;
    where.ratio = Ratio();
    where.origin = mapTo(window(), QPoint(0, 0));
    where.picture = DeviceRect(where.origin, size(), where.ratio);
    return where;
}

bool BoardView::ScaledIsCurrent(const Placement& where) {
    const QSize device = where.picture.size();
    if (scale_ && scale_->Target() == device && scale_->Source() == backBuffer_.size())
        return true;
    scale_.emplace(backBuffer_.size(), device);
    return false;
}

QImage* BoardView::WindowPixels(const Placement& where) {
    QBackingStore* store = window()->backingStore();
    QPaintDevice* target = store ? store->paintDevice() : nullptr;
    if (!target || target->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(target);
    // After a change of size or screen Qt makes new pixels at its next repaint; until then
    // this may still be the old picture.
    if (image->depth() != 32 ||
        image->size() != DeviceRect({}, window()->size(), where.ratio).size() ||
        !image->rect().contains(where.picture))
        return nullptr;
    return image;
}

void BoardView::CopyToWindow(const QRect& device, const Placement& where, QImage& pixels) {
    const QRect& picture = where.picture;
    // Not through bits(), which would copy the window's pixels first if it chose.
    uchar* const base = const_cast<uchar*>(pixels.constBits());
    const auto stride = pixels.bytesPerLine();
    // At other factors than 1 scaled straight from the back buffer into the window's pixels:
    // each output row is written once, as a copy would write it, and no scaled copy of the
    // whole picture has to be kept up to date.
    if (where.ratio != 1.0) {
        scale_->Scale(backBuffer_, base + picture.top() * stride + picture.left() * 4, stride,
                      device);
        return;
    }
    const QImage& from = backBuffer_;
    const QRect area = device & from.rect();
    if (area.isEmpty()) return;
    const auto bytes = static_cast<std::size_t>(area.width()) * 4;
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(base + (picture.top() + y) * stride + (picture.left() + area.left()) * 4,
                    from.constScanLine(y) + area.left() * 4, bytes);
}

// The smallest logical rectangle whose device pixels hold `device` (picture pixels): the
// window system is sent the logical rectangle rounded to device pixels. Held to both ways a
// rectangle can be rounded (its edges, or its corner and its size as Qt's region conversion
// does), so that neither can leave a changed pixel unsent.
QRect BoardView::Covering(const QRect& device, const Placement& where) const {
    const qreal ratio = where.ratio;
    const QPoint origin = where.origin;
    const QRect wanted = device.translated(where.picture.topLeft());
    const auto covers = [&](const QRect& logical) {
        const QRectF exact(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio);
        return exact.toRect().contains(wanted) &&
               DeviceRect(logical.topLeft(), logical.size(), ratio).contains(wanted);
    };
    int left = static_cast<int>(std::floor(wanted.left() / ratio));
    int top = static_cast<int>(std::floor(wanted.top() / ratio));
    int right = static_cast<int>(std::ceil((wanted.right() + 1) / ratio));
    int bottom = static_cast<int>(std::ceil((wanted.bottom() + 1) / ratio));
    const auto at = [&] { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); };
    for (int grow = 0; grow < 3 && !covers(at()); ++grow) {
        --left;
        --top;
        ++right;
        ++bottom;
    }
    // Each side in as far as it still covers.
    for (int* side : {&left, &top}) {
        ++*side;
        if (!covers(at())) --*side;
    }
    for (int* side : {&right, &bottom}) {
        --*side;
        if (!covers(at())) ++*side;
    }
    return at().translated(-origin) & rect();
}

// X11's (and the offscreen) window pixels stay one picture that a present may write into
// at any time. Wayland's backing store hands out one of several buffers only inside a paint,
// the one the compositor has let go of, so outside a paint there is no buffer to write into:
// there a present goes through a repaint.
bool BoardView::CanWriteBetweenPaints() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("offscreen");
}

// Only the part of the back buffer drawn since the last present is scaled and sent: a step
// of the fall changes the falling piece's tile, an animation tick one cell at a time.
void BoardView::Present() {
    ++presentCount_;
    const QRect drawn = std::exchange(drawn_, QRect()) & backBuffer_.rect();
    if (!drawn.isEmpty()) Send(drawn);
    if (onPresent) onPresent();
}

// A present is a copy onto the window: the changed device pixels are copied (at 1) or
// scaled (at any other factor) into the window's pixels, which are then sent. Through a
// repaint they would be the same pixels, but the paint would first wait for the server to
// have read the last present's (Qt guards the shared memory they go through), a round trip
// at every step of the fall.
void BoardView::Send(const QRect& drawn) {
    const Placement where = Where();
    QRect device = drawn;
    if (where.ratio != 1.0) {
        if (!ScaledIsCurrent(where)) {
            repaint();
            return;
        }
        device = scale_->Affected(drawn);
    }
    if (device.isEmpty()) return;
    const QRect logical = Covering(device, where);
    QWindow* const handle = window()->windowHandle();
    if (!isVisible() || !handle || !handle->isExposed()) {
        update(logical);  // repainted when it can be seen
        return;
    }
    QImage* pixels = CanWriteBetweenPaints() ? WindowPixels(where) : nullptr;
    if (!pixels) {
        repaint(logical);
        return;
    }
    CopyToWindow(device, where, *pixels);
    window()->backingStore()->flush(QRegion(logical.translated(where.origin)), handle);
}

// The picture fills the view at every scale factor: only what the repaint asks for is
// copied from the back buffer, at any other factor than 1 scaled on the way. Into the
// window's pixels directly when the repaint goes to the window (the usual case): the painter
// would clip to the view's edges rounded with a factor cut to 16 fractional bits, which
// leaves the window's last device row bare at some factors.
void BoardView::paintEvent(QPaintEvent* event) {
    const Placement where = Where();
    const qreal ratio = where.ratio;
    const QRect asked = event->rect();
    if (ratio == 1.0) {
        QPainter painter(this);
        painter.drawImage(asked.topLeft(), backBuffer_, asked);
        return;
    }
    ScaledIsCurrent(where);
    // The device pixels of the asked logical ones, a pixel more on each side for the
    // rounding of the picture's corner.
    const QRect device =
        QRectF(QPointF(asked.topLeft()) * ratio - QPointF(1, 1),
               QPointF(asked.topLeft() + QPoint(asked.width(), asked.height())) * ratio +
                   QPointF(1, 1))
            .toAlignedRect() &
        QRect(QPoint(), scale_->Target());
    if (device.isEmpty()) return;
    QBackingStore* store = window()->backingStore();
    QImage* pixels = WindowPixels(where);
    if (pixels && store && store->paintDevice() == redirected(nullptr)) {
        CopyToWindow(device, where, *pixels);
        return;
    }
    // Elsewhere (a picture of the view) through the painter: its own scaling undone and the
    // corner moved to the device pixel the view's logical corner rounds to, a plain blit.
    if (presented_.size() != scale_->Target())
        presented_ = QImage(scale_->Target(), QImage::Format_RGB32);
    scale_->Scale(backBuffer_, presented_, device);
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
