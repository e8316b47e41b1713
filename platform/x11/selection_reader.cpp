#include "selection_reader.h"
#include "x11_reply.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace mofu {

namespace {

// As long as Qt waits for an owner, but without stopping the game meanwhile.
constexpr int kOwnerTimeoutMs = 5000;

template <class Reply>
using ReplyPtr = X11Reply<Reply>;

// The atoms of `names`, asked for together: one wait for the server, not one each.
template <std::size_t N>
std::array<xcb_atom_t, N> Atoms(xcb_connection_t* connection, const std::array<const char*, N>& names) {
    std::array<xcb_intern_atom_cookie_t, N> cookies{};
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] = xcb_intern_atom(connection, 0,
                                     static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, N> atoms{};
    for (std::size_t i = 0; i < N; ++i) {
        const ReplyPtr<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookies[i], nullptr));
        atoms[i] = reply == nullptr ? xcb_atom_t{XCB_ATOM_NONE} : reply->atom;
    }
    return atoms;
}

}  // namespace

std::unique_ptr<SelectionReader> SelectionReader::ForX11() {
    const auto* x11 = qGuiApp == nullptr
                          ? nullptr
                          : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return nullptr;
    return std::unique_ptr<SelectionReader>(new SelectionReader(x11->connection()));
}

SelectionReader::SelectionReader(xcb_connection_t* connection) : connection_(connection) {
    const auto atoms = Atoms<4>(connection_, {"MOFU_PASTE", "UTF8_STRING", "INCR", "CLIPBOARD"});
    property_ = atoms[0];
    utf8_ = atoms[1];
    incr_ = atoms[2];
    clipboard_ = atoms[3];
    giveUp_.setSingleShot(true);
    giveUp_.setInterval(kOwnerTimeoutMs);
    connect(&giveUp_, &QTimer::timeout, this, [this] { Finish(false); });
    qGuiApp->installNativeEventFilter(this);
}

SelectionReader::~SelectionReader() {
    if (qGuiApp == nullptr) return;  // the X connection went with the application
    qGuiApp->removeNativeEventFilter(this);
    Finish(false);
}

void SelectionReader::Read(QClipboard::Mode mode, qsizetype maxBytes,
                           std::function<void(const QString&)> done) {
    Finish(false);  // a new paste replaces one still waiting
    // Our own text needs no asking: Qt holds it.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard() && mode == QClipboard::Clipboard) {
        done(clipboard->text(mode));
        return;
    }
    if (clipboard->ownsSelection() && mode == QClipboard::Selection) {
        done(clipboard->text(mode));
        return;
    }
    selection_ = mode == QClipboard::Selection ? unsigned{XCB_ATOM_PRIMARY} : clipboard_;
    maxBytes_ = maxBytes;
    // A window of its own for every read, unmapped, that receives the text and tells of its
    // property's changes: an owner given up on that answers late writes to a window gone.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    done_ = std::move(done);
    Ask(utf8_);
}

void SelectionReader::Ask(unsigned target) {
    target_ = target;
    incremental_ = false;
    bytes_.clear();
    xcb_delete_property(connection_, window_, property_);
    // With no owner the server answers at once, with no property.
    xcb_convert_selection(connection_, window_, selection_, target_, property_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    giveUp_.start();
}

bool SelectionReader::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (selection_ == 0 || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
        case XCB_SELECTION_NOTIFY: {
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
            if (notify->requestor != window_) return false;
            if (notify->property == XCB_ATOM_NONE) {
                // No text as UTF-8: older programs may still give it as Latin-1.
                if (target_ == utf8_) {
                    Ask(XCB_ATOM_STRING);
                } else {
                    Finish(true);
                }
                return true;
            }
            TakeProperty();
            return true;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notify->window != window_ || notify->atom != property_) return false;
            // In an incremental transfer every new piece is announced this way.
            if (incremental_ && notify->state == XCB_PROPERTY_NEW_VALUE) TakeProperty();
            return true;
        }
        default:
            return false;
    }
}

// Reads and deletes the property the owner wrote: the whole text, the announcement of an
// incremental transfer (deleting it asks for the first piece), or one piece of it (an empty
// piece ends it).
void SelectionReader::TakeProperty() {
    const std::uint32_t words = static_cast<std::uint32_t>((maxBytes_ - bytes_.size()) / 4 + 1);
    const auto cookie =
        xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, words);
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_, cookie, nullptr));
    xcb_flush(connection_);
    if (reply == nullptr) {
        Finish(true);
        return;
    }
    if (reply->type == incr_) {
        incremental_ = true;
        giveUp_.start();
        return;
    }
    if (reply->type != target_ || reply->format != 8) {  // not the text that was asked for
        bytes_.clear();
        Finish(true);
        return;
    }
    const int length = xcb_get_property_value_length(reply.get());
    bytes_.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
    if (!incremental_ || length == 0 || bytes_.size() >= maxBytes_) {
        Finish(true);
        return;
    }
    giveUp_.start();  // the owner is still answering
}

void SelectionReader::Finish(bool deliver) {
    if (selection_ == 0) return;
    giveUp_.stop();
    selection_ = 0;
    incremental_ = false;
    xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
    window_ = 0;
    auto done = std::move(done_);
    done_ = nullptr;
    QByteArray bytes = std::move(bytes_);
    bytes_.clear();
    if (!deliver || !done) return;
    if (target_ != utf8_) {
        done(QString::fromLatin1(bytes.first(std::min(bytes.size(), maxBytes_))));
        return;
    }
    if (bytes.size() > maxBytes_) {
        // Cut at the limit, but not inside a character.
        qsizetype end = maxBytes_;
        while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
        bytes.truncate(end);
    }
    done(QString::fromUtf8(bytes));
}

}  // namespace mofu
