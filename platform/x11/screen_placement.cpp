#include "screen_placement.h"

#include "safe_area.h"
#include "window_corner.h"
#include "window_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace mofu {

namespace {
// Up to two seconds: with no window manager no frame ever comes.
constexpr int kFrameLookInterval = 50;  // ms
constexpr int kFrameLooks = 40;
// A window the X server holds elsewhere than where it was put is put there again this often
// at most: enough for Qt's stale places to die out, not enough to fight a window manager
// that wants it elsewhere.
constexpr int kPlacingsAgain = 3;
}  // namespace

QRect OntoArea(const QRect& frame, const QRect& area, bool mayShrink) {
    const QSize size = mayShrink ? frame.size().boundedTo(area.size()) : frame.size();
    // Right and bottom first, so a frame larger than the area keeps its top-left corner on it.
    QPoint corner = frame.topLeft();
    corner.setX(std::min(corner.x(), area.x() + area.width() - size.width()));
    corner.setY(std::min(corner.y(), area.y() + area.height() - size.height()));
    corner.setX(std::max(corner.x(), area.x()));
    corner.setY(std::max(corner.y(), area.y()));
    return {corner, size};
}

QRect CentredInArea(const QRect& frame, const QRect& area) {
    const QPoint corner(area.x() + (area.width() - frame.width()) / 2,
                        area.y() + (area.height() - frame.height()) / 2);
    return OntoArea(QRect(corner, frame.size()), area, false);
}

ScreenPlacement::ScreenPlacement(QWidget* window, Rule rule, When when, bool ownShowEvent)
    : QObject(window),
      window_(window),
      rule_(rule),
      when_(when),
      ownShowEvent_(ownShowEvent),
      frameWatch_(new QTimer(this)) {
    window_->installEventFilter(this);
    frameWatch_->setInterval(kFrameLookInterval);
    connect(frameWatch_, &QTimer::timeout, this, [this] {
        // In place at two looks in a row: Qt may still be answering what it heard before. A
        // window just put in its place for its real frame is looked at again next time: the X
        // server has yet to hear of it.
        const int placings = placings_;
        const bool settled = CheckFrame() && placings_ == placings && InPlace();
        if ((settled && std::exchange(settledOnce_, true)) || ++frameLooks_ >= kFrameLooks)
            frameWatch_->stop();
        else if (!settled)
            settledOnce_ = false;
    });
}

bool ScreenPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    // Sent by the program's own show() just before the window is mapped; a window coming back
    // from the taskbar shows spontaneously and stays where it was.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        if (!ownShowEvent_) Showing();
    } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        CheckFrame();
    }
    return false;
}

bool ScreenPlacement::CheckFrame() {
    if (!frameCheckPending_) return true;
    if (!window_->isVisible()) return false;
    // At the factor of the monitor it was put on: while it gets there Qt may still count the
    // window on the monitor where it was made, at that one's factor.
    const QMargins border =
        WindowFrame(window_, placedOn_ ? placedOn_->devicePixelRatio() : qreal(0));
    if (border.isNull()) return false;
    frameCheckPending_ = false;
    // Around the inside where it was put, at the size it was given: Qt's own idea of the
    // window's place is still settling while the window manager frames it (it briefly holds
    // the frame's corner), and on a busy machine its size may still be one the X server
    // reported before the window had its own (a new window's default 640 x 480).
    if (border != assumedBorder_)
        Place(QRect(placedInside_ - QPoint(border.left(), border.top()),
                    placedSize_.grownBy(border)),
              border);
    return true;
}

bool ScreenPlacement::InPlace() {
    const std::optional<QPoint> corner = WindowCorner(window_);
    if (!corner || placedOn_ == nullptr) return true;
    // A screen's logical place starts at its device corner; inside it, logical pixels are the
    // factor's device pixels.
    const QPoint origin = placedOn_->geometry().topLeft();
    const qreal ratio = placedOn_->devicePixelRatio();
    const QPoint wanted = origin + (placedInside_ - origin) * ratio;
    const int rounding = static_cast<int>(std::ceil(ratio));
    if (std::abs(corner->x() - wanted.x()) <= rounding &&
        std::abs(corner->y() - wanted.y()) <= rounding)
        return true;
    if (placingsAgain_ >= kPlacingsAgain) return true;
    ++placingsAgain_;
    Place(QRect(placedInside_ - QPoint(assumedBorder_.left(), assumedBorder_.top()),
                placedSize_.grownBy(assumedBorder_)),
          assumedBorder_);
    return false;
}

void ScreenPlacement::Showing() {
    if (when_ == When::kFirstShowing && placedOnce_) return;
    const bool shownBefore = placedOnce_;
    placedOnce_ = true;
    const QWidget* framed = window_;
    if (WindowFrame(window_).isNull() && window_->parentWidget() != nullptr)
        framed = window_->parentWidget()->window();
    QMargins border = WindowFrame(framed);
    // Not mapped yet: its position is where its frame is to be. A window shown before comes
    // back around its inside's last place: Qt's idea of its frame may have gone meanwhile, and
    // its position with it.
    const QPoint corner = shownBefore
                              ? window_->geometry().topLeft() - QPoint(border.left(), border.top())
                              : window_->pos();
    // The borders are the same device pixels on every monitor: counted in the logical pixels
    // of the monitor the window goes to, which need not be its owner's or its last one's.
    if (const QScreen* screen = ScreenFor(QRect(corner, window_->size().grownBy(border))))
        border = WindowFrame(framed, screen->devicePixelRatio());
    Place(QRect(corner, window_->size().grownBy(border)), border);
    frameCheckPending_ = true;
    frameLooks_ = 0;
    placingsAgain_ = 0;
    settledOnce_ = false;
    frameWatch_->start();
}

// A centred window opens on its owner's screen when its owner is up (the version box and the
// result box follow the game), else on the primary screen (a window never shown is on the
// one under the desktop's corner). A window kept at its place stays on the screen that holds
// it, else goes to the one it reaches with the least move.
QScreen* ScreenPlacement::ScreenFor(const QRect& frame) const {
    if (rule_ == Rule::kCentre) {
        const QWidget* owner = window_->parentWidget() ? window_->parentWidget()->window() : nullptr;
        if (owner && owner->isVisible() && owner->screen()) return owner->screen();
        return QGuiApplication::primaryScreen();
    }
    QScreen* nearest = nullptr;
    long long least = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect area = SafeArea(*screen);
        const QRect onto = OntoArea(frame, area, false);
        const QPoint move = onto.topLeft() - frame.topLeft();
        const long long distance =
            static_cast<long long>(move.x()) * move.x() + static_cast<long long>(move.y()) * move.y();
        if (!nearest || distance < least) {
            nearest = screen;
            least = distance;
        }
    }
    return nearest ? nearest : window_->screen();
}

void ScreenPlacement::Place(const QRect& frame, QMargins border) {
    ++placings_;
    assumedBorder_ = border;
    QScreen* screen = ScreenFor(frame);
    if (screen == nullptr) return;
    if (window_->screen() != screen) window_->setScreen(screen);
    placedOn_ = screen;
    const QRect area = SafeArea(*screen);
    const bool resizable = window_->minimumSize() != window_->maximumSize();
    const QRect wanted = rule_ == Rule::kCentre ? CentredInArea(frame, area)
                                                : OntoArea(frame, area, resizable);
    if (wanted.size() != frame.size()) window_->resize(wanted.size().shrunkBy(border));
    // move() places the frame by Qt's idea of it, which may still be none: aim at the inside.
    // Done also when the frame seems to be in place already: before the first showing Qt may
    // take the place it was given for the inside's.
    const QPoint inside = wanted.topLeft() + QPoint(border.left(), border.top());
    placedInside_ = inside;
    placedSize_ = wanted.size().shrunkBy(border);
    window_->move(inside - (window_->geometry().topLeft() - window_->pos()));
}

}  // namespace mofu
