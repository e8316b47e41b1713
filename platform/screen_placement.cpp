#include "screen_placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace mofu {

QMargins FrameBorder(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    if (!frame.contains(inside)) return {};
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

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
    : QObject(window), window_(window), rule_(rule), when_(when), ownShowEvent_(ownShowEvent) {
    window_->installEventFilter(this);
}

bool ScreenPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    // Sent by the program's own show() just before the window is mapped; a window coming back
    // from the taskbar shows spontaneously and stays where it was.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        if (!ownShowEvent_) Showing();
    } else if (frameCheckPending_ &&
               (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // The first move or resize that comes with the real frame settles the placing.
        const QMargins border = FrameBorder(window_);
        if (!border.isNull()) {
            frameCheckPending_ = false;
            if (border != assumedBorder_) Place(border);
        }
    }
    return false;
}

void ScreenPlacement::Showing() {
    if (when_ == When::kFirstShowing && placedOnce_) return;
    placedOnce_ = true;
    QMargins border = FrameBorder(window_);
    if (border.isNull() && window_->parentWidget() != nullptr)
        border = FrameBorder(window_->parentWidget()->window());
    Place(border);
    frameCheckPending_ = true;
}

void ScreenPlacement::Place(QMargins border) {
    assumedBorder_ = border;
    const QScreen* screen = window_->screen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    // A top-level window's position is its frame's, shown or not.
    const QRect frame(window_->pos(), window_->size().grownBy(border));
    const bool resizable = window_->minimumSize() != window_->maximumSize();
    const QRect wanted = rule_ == Rule::kCentre ? CentredInArea(frame, area)
                                                : OntoArea(frame, area, resizable);
    if (wanted.size() != frame.size()) window_->resize(wanted.size().shrunkBy(border));
    if (wanted.topLeft() != frame.topLeft()) window_->move(wanted.topLeft());
}

}  // namespace mofu
