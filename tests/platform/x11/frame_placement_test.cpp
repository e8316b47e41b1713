// A centred window is centred again, frame and all, once the window manager's frame comes,
// even when Qt's idea of the window's size is still an older one the X server reported at
// that moment (as on a busy machine, where a new window's first configure events arrive
// late). Run on a real X server with no window manager: the test frames the window itself.
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstring>

#include "platform/x11/screen_placement.h"
#include "platform/x11/x11_reply.h"

namespace mofu {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const X11Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply == nullptr ? xcb_atom_t{XCB_ATOM_NONE} : reply->atom;
}

// What a window manager tells the window when it frames it: its borders, and a configure
// event; here one that reports `size` rather than the window's own.
void Frame(const QWidget& window, QMargins border, QSize size) {
    xcb_connection_t* connection = X11Connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_configure_notify_event_t event{};
    event.response_type = XCB_CONFIGURE_NOTIFY;
    event.event = id;
    event.window = id;
    event.x = static_cast<std::int16_t>(window.geometry().x());
    event.y = static_cast<std::int16_t>(window.geometry().y());
    event.width = static_cast<std::uint16_t>(size.width());
    event.height = static_cast<std::uint16_t>(size.height());
    xcb_send_event(connection, 0, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    const std::uint32_t extents[4] = {
        static_cast<std::uint32_t>(border.left()), static_cast<std::uint32_t>(border.right()),
        static_cast<std::uint32_t>(border.top()), static_cast<std::uint32_t>(border.bottom())};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id,
                        Atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 32, 4, extents);
    xcb_flush(connection);
}

}  // namespace

class FramePlacementTest : public QObject {
    Q_OBJECT
  private slots:
    void centredByItsOwnSizeWhenQtHoldsAnOlderOne() {
        if (X11Connection() == nullptr) QSKIP("needs an X server");
        QWidget window;
        window.setFixedSize(288, 274);
        new ScreenPlacement(&window, ScreenPlacement::Rule::kCentre,
                            ScreenPlacement::When::kFirstShowing);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QMargins border(1, 20, 1, 1);
        Frame(window, border, QSize(640, 480));
        const QRect area = window.screen()->availableGeometry();
        const QRect frame = CentredInArea(QRect(QPoint(), QSize(288, 274).grownBy(border)), area);
        const QPoint inside = frame.topLeft() + QPoint(border.left(), border.top());
        QTRY_COMPARE_WITH_TIMEOUT(window.geometry().topLeft(), inside, 20000);
    }
};

}  // namespace mofu

QTEST_MAIN(mofu::FramePlacementTest)
#include "frame_placement_test.moc"
