#include "exact_size.h"
#include "x11_reply.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace mofu {

namespace {

// The fields of WM_SIZE_HINTS (ICCCM 4.1.2.3): flags first; the resize step's flag.
constexpr std::size_t kSizeHintFields = 18;
constexpr std::uint32_t kResizeStepFlag = 1u << 6;

void DropResizeStep(QWidget* window) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || window->minimumSize() != window->maximumSize()) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const X11Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0,
                         kSizeHintFields),
        nullptr));
    if (reply == nullptr || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != int(kSizeHintFields * 4))
        return;
    std::array<std::uint32_t, kSizeHintFields> hints{};
    std::memcpy(hints.data(), xcb_get_property_value(reply.get()), sizeof hints);
    if ((hints[0] & kResizeStepFlag) == 0) return;
    hints[0] &= ~kResizeStepFlag;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, kSizeHintFields, hints.data());
    xcb_flush(connection);
}

// A fixed-size window moved onto a screen of another scale factor keeps its device size on
// X11 (Qt takes the window's new logical size from it: half its own at 2 x): it is given its
// own logical size back, and so the device size of the new factor.
void RestoreFixedSize(QWidget* window) {
    const QSize fixed = window->minimumSize();
    if (fixed == window->maximumSize() && window->size() != fixed) window->resize(fixed);
}

class ExactSize : public QObject {
  public:
    explicit ExactSize(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        // Sent after Qt has written the hints and asked for the window to be mapped; Qt
        // writes them again with every move or resize of the window.
        const auto type = event->type();
        if ((type == QEvent::ShowToParent || type == QEvent::Move || type == QEvent::Resize) &&
            window_->isVisible())
            DropResizeStep(window_);
        // Qt resizes the window to the size it reads from the new screen right after telling
        // of the change: the fixed size is put back once that is done.
        if (type == QEvent::ScreenChangeInternal)
            QMetaObject::invokeMethod(
                this, [this] { RestoreFixedSize(window_); }, Qt::QueuedConnection);
        return false;
    }

  private:
    QWidget* window_;
};

}  // namespace

void KeepExactSize(QWidget* window) {
    if (window != nullptr) new ExactSize(window);
}

}  // namespace mofu
