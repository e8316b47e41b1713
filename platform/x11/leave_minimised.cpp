/*
 * Polls from a timer until the window manager has the window, then clears its minimised state;
 * without an X connection, clears it at once.
 */
#include "leave_minimised.h"
#include "x11_reply.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstring>

namespace mofu {

namespace {

constexpr int kLookInterval = 50;  // ms
constexpr int kLooks = 100;

void LeaveMinimised(QWidget* window) {
    // Only the minimised bit is cleared, so a maximised window stays maximised; a window hidden
    // meanwhile is left alone.
    if (window->isVisible() && (window->windowState() & Qt::WindowMinimized))
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

// Whether the window manager has taken the window on: it sets WM_STATE, normal or iconic.
bool Managed(xcb_connection_t* connection, xcb_window_t window) {
    static constexpr char kName[] = "WM_STATE";
    // The 1 looks the atom up without creating it: none means that no client has named it yet.
    const X11Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::strlen(kName), kName), nullptr));
    if (atom == nullptr || atom->atom == XCB_ATOM_NONE) return false;
    const X11Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom->atom, atom->atom, 0, 1),
        nullptr));
    // A property of another type comes back with its format but no value, hence the length check
    // too.
    return reply != nullptr && reply->format == 32 &&
           xcb_get_property_value_length(reply.get()) >= 4;
}

}  // namespace

void LeaveMinimisedOnceManaged(QWidget* window) {
    if (window == nullptr) return;
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        LeaveMinimised(window);
        return;
    }
    auto* timer = new QTimer(window);
    timer->setInterval(kLookInterval);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [connection, timer, target = QPointer<QWidget>(window), looks = 0]() mutable {
        if (target.isNull()) return;
        const QWindow* native = target->windowHandle();
        // Counted first, so every look counts: 100 at 50 ms make five seconds. Managed() comes
        // last because it waits for the server.
        const bool ready = ++looks >= kLooks || !target->isVisible() ||
                           (native != nullptr && native->isExposed()) ||
                           Managed(connection, static_cast<xcb_window_t>(target->winId()));
        if (!ready) return;
        LeaveMinimised(target);
        timer->stop();
        // Deleted later, as the timer's connection holds the lambda still running.
        timer->deleteLater();
    });
    timer->start();
}

}  // namespace mofu
