#include "own_title_bar.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>

#include "resize_edges.h"

namespace mofu {

int OwnTitleBar::HeightOver(int wanted, int below) {
    int height = std::max(wanted, 0);
    while ((height + below) % 4 != 0) ++height;
    return height;
}

OwnTitleBar::OwnTitleBar(QWidget* window, Size size) : QWidget(window), window_(window) {
    setObjectName(QStringLiteral("OwnTitleBar"));
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window's type alone, frameless: Qt drops the frameless hint beside hints that ask
    // for a title.
    window->setWindowFlags((window->windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
    startMove = [this] {
        QWindow* handle = window_->windowHandle();
        return handle != nullptr && handle->startSystemMove();
    };
    // Room for the title in the window's font; over a main window's menu bar the height is
    // chosen for the picture under both.
    QFont titleFont = font();
    titleFont.setBold(true);
    setFont(titleFont);
    const auto* main = qobject_cast<QMainWindow*>(window);
    const int below = main ? main->menuBar()->sizeHint().height() : 0;
    const int height = HeightOver(fontMetrics().height() + 12, below);
    if (window->layout()) {
        window->setContentsMargins(window->contentsMargins() + QMargins(0, height, 0, 0));
        if (size == Size::kResizable) {
            window->resize(window->size() + QSize(0, height));
            new ResizeEdges(window);
        }
    } else {
        // Content placed by hand moves down under the bar, and the window grows by it.
        for (QObject* child : window->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && widget != this && !widget->isWindow())
                widget->move(widget->pos() + QPoint(0, height));
        }
        const QSize grown = window->size() + QSize(0, height);
        if (window->minimumSize() == window->maximumSize())
            window->setFixedSize(grown);
        else
            window->resize(grown);
    }
    setGeometry(0, 0, window->width(), height);
    window->installEventFilter(this);
    connect(window, &QWidget::windowTitleChanged, this, [this] { update(); });
}

bool OwnTitleBar::On(const QWidget* window) {
    return window != nullptr &&
           window->findChild<OwnTitleBar*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

QRect OwnTitleBar::CloseButton() const {
    const int side = height();
    return {width() - side, 0, side, side};
}

bool OwnTitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize)
        setGeometry(0, 0, window_->width(), height());
    return false;
}

void OwnTitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool active = window_->isActiveWindow();
    const QPalette& colours = palette();
    // The game's colours while the window is active (the cream and pink of its pictures),
    // the desktop's plain ones while it is not.
    if (active) {
        QLinearGradient ground(0, 0, 0, height());
        ground.setColorAt(0, QColor(0xFF, 0xF4, 0xE4));
        ground.setColorAt(1, QColor(0xFB, 0xE0, 0xE4));
        painter.fillRect(rect(), ground);
    } else {
        painter.fillRect(rect(), colours.color(QPalette::Window));
    }
    const QColor ink =
        active ? QColor(0x6B, 0x45, 0x3A) : colours.color(QPalette::Disabled, QPalette::WindowText);
    // The title in the middle of the bar, cut short only where it would reach the button.
    const QRect button = CloseButton();
    const QRect title = rect().adjusted(button.width(), 0, -button.width(), 0);
    painter.setPen(ink);
    painter.drawText(
        title, Qt::AlignCenter,
        fontMetrics().elidedText(window_->windowTitle(), Qt::ElideRight, title.width()));
    // The close button: a cross, on a round ground while the pointer is over it.
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(button).center();
    const qreal radius = button.height() * 0.34;
    if (closeHovered_ || closePressed_) {
        painter.setPen(Qt::NoPen);
        QColor ground = ink;
        ground.setAlpha(closePressed_ && closeHovered_ ? 90 : 45);
        painter.setBrush(ground);
        painter.drawEllipse(centre, radius, radius);
    }
    const qreal arm = radius * 0.45;
    painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
}

// The window system takes a move only while the button that asked for it is down: it is
// asked at the press.
void OwnTitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (CloseButton().contains(event->position().toPoint())) {
        closePressed_ = true;
        update();
        return;
    }
    if (startMove) startMove();
}

void OwnTitleBar::mouseMoveEvent(QMouseEvent* event) {
    SetHovered(CloseButton().contains(event->position().toPoint()));
}

// A close button closes at its release over it, as any button does: the window's closing is
// the same as the window system's close (Alt+F4), which ends the game.
void OwnTitleBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !closePressed_) return;
    closePressed_ = false;
    update();
    if (CloseButton().contains(event->position().toPoint())) window_->close();
}

void OwnTitleBar::leaveEvent(QEvent*) {
    SetHovered(false);
}

void OwnTitleBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) update();
    QWidget::changeEvent(event);
}

void OwnTitleBar::SetHovered(bool hovered) {
    if (hovered == closeHovered_) return;
    closeHovered_ = hovered;
    update();
}

}  // namespace mofu
