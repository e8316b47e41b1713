/*
 * Lets a frameless window be resized by a margin kept free around its content. The constructor
 * makes the margin and puts an event filter on the window; the filter has At name the edges under
 * the pointer, then sets the cursor or, on a left press, calls startResize. The resizing itself is
 * the window system's work.
 */
#include "resize_edges.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace mofu {

ResizeEdges::ResizeEdges(QWidget* window) : QObject(window), window_(window) {
    // Added to the margins already there, so room made at the top for a title bar stays. The
    // window grows to match and the content keeps its size: 400 x 300 becomes 408 x 304.
    window->setContentsMargins(window->contentsMargins() + QMargins(kBand, 0, kBand, kBand));
    window->resize(window->size() + QSize(2 * kBand, kBand));
    // Without tracking, moves arrive only while a button is down, and the cursor would not change
    // on hovering.
    window->setMouseTracking(true);
    window->installEventFilter(this);
    startResize = [this](Qt::Edges edges) {
        QWindow* handle = window_->windowHandle();
        return handle != nullptr && handle->startSystemResize(edges);
    };
}

// In a 408 x 304 window (10, 302) is in the bottom band and within 16 of the left side, so it
// gives both edges; (10, 290) is in no band and gives none.
Qt::Edges ResizeEdges::At(QSize size, QPoint at) {
    const bool left = at.x() < kBand, right = at.x() >= size.width() - kBand;
    const bool bottom = at.y() >= size.height() - kBand;
    Qt::Edges edges;
    if (bottom) {
        edges |= Qt::BottomEdge;
        if (at.x() < kCorner) edges |= Qt::LeftEdge;
        if (at.x() >= size.width() - kCorner) edges |= Qt::RightEdge;
    }
    if (left || right) {
        edges |= left ? Qt::LeftEdge : Qt::RightEdge;
        if (at.y() >= size.height() - kCorner) edges |= Qt::BottomEdge;
    }
    return edges;
}

namespace {

// Expects at least one edge. Corners are tested first, since they contain the bottom edge too.
Qt::CursorShape CursorFor(Qt::Edges edges) {
    if (edges == (Qt::LeftEdge | Qt::BottomEdge)) return Qt::SizeBDiagCursor;
    if (edges == (Qt::RightEdge | Qt::BottomEdge)) return Qt::SizeFDiagCursor;
    if (edges & Qt::BottomEdge) return Qt::SizeVerCursor;
    return Qt::SizeHorCursor;
}

}  // namespace

// The window itself gets the pointer only where no child covers it: in the band.
bool ResizeEdges::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const Qt::Edges edges = At(window_->size(), mouse->position().toPoint());
    if (event->type() == QEvent::MouseMove) {
        if (edges)
            window_->setCursor(CursorFor(edges));
        else
            window_->unsetCursor();
        return false;
    }
    // The window system takes a resize only while the button that asked for it is down.
    if (mouse->button() != Qt::LeftButton || !edges) return false;
    if (startResize) startResize(edges);
    // The press is used up here even if the window system refused the resize.
    return true;
}

}  // namespace mofu
