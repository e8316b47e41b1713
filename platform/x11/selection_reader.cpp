#include "selection_reader.h"
#include "x11_reply.h"

#include <QGuiApplication>
#include <QStringDecoder>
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
// More types than any owner offers.
constexpr std::uint32_t kMaxTargets = 1024;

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

enum class Encoding {
    kUtf8,
    kLatin1,
    kLocaleOrLatin1,  // where the bytes are no text in the locale's encoding, Latin-1
    kCompoundText,    // only its Latin-1 part: one with escape sequences is not read
    kNamed,
};

struct TextType {
    int rank;  // lower is better
    Encoding encoding;
    QByteArray charset;  // kNamed's
};

// The type of that name as text, or none where it is no text type. Types named by the
// ICCCM (STRING, TEXT, COMPOUND_TEXT), the freedesktop UTF8_STRING, and MIME's text/plain,
// with or without a character set.
std::optional<TextType> TextTypeNamed(const QByteArray& name) {
    if (name == "UTF8_STRING") return TextType{0, Encoding::kUtf8, {}};
    if (name == "STRING") return TextType{3, Encoding::kLatin1, {}};
    if (name == "TEXT") return TextType{4, Encoding::kLocaleOrLatin1, {}};
    if (name == "COMPOUND_TEXT") return TextType{6, Encoding::kCompoundText, {}};
    const QByteArray mime = name.toLower();
    if (!mime.startsWith("text/plain")) return std::nullopt;
    QByteArray parameters = mime.mid(10).trimmed();
    if (parameters.isEmpty()) return TextType{5, Encoding::kLocaleOrLatin1, {}};
    if (!parameters.startsWith(';')) return std::nullopt;  // text/plainer
    parameters = parameters.mid(1).trimmed();
    if (!parameters.startsWith("charset=")) return std::nullopt;
    QByteArray charset = parameters.mid(8);
    if (const qsizetype end = charset.indexOf(';'); end >= 0) charset.truncate(end);
    charset = charset.trimmed();
    if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
        charset = charset.mid(1, charset.size() - 2);
    if (charset == "utf-8" || charset == "utf8") return TextType{1, Encoding::kUtf8, {}};
    if (charset == "us-ascii" || charset == "ascii" || charset == "iso-8859-1" ||
        charset == "latin1")
        return TextType{2, Encoding::kLatin1, {}};
    if (!QStringDecoder(charset.constData()).isValid()) return std::nullopt;
    return TextType{2, Encoding::kNamed, charset};
}

// At most `maxBytes` bytes of text of that type; none where they cannot be read as that type.
std::optional<QString> Decode(const TextType& type, QByteArray bytes, qsizetype maxBytes) {
    // A text cut at the limit is read as a stream that goes on: a character cut at its end is
    // held back, not made a wrong one. A whole text is read to its end.
    const bool cut = bytes.size() > maxBytes;
    if (cut)
        bytes.truncate(maxBytes);
    else if (bytes.endsWith('\0'))
        bytes.chop(1);  // some owners end their text as C does
    const auto flags = cut ? QStringDecoder::Flag::Default : QStringDecoder::Flag::Stateless;
    switch (type.encoding) {
        case Encoding::kUtf8: {
            QStringDecoder decoder(QStringDecoder::Utf8, flags);
            return QString(decoder(bytes));
        }
        case Encoding::kLatin1:
            return QString::fromLatin1(bytes);
        case Encoding::kLocaleOrLatin1: {
            QStringDecoder decoder(QStringDecoder::System, flags);
            QString text = decoder(bytes);
            if (decoder.hasError()) return QString::fromLatin1(bytes);
            return text;
        }
        case Encoding::kCompoundText:
            if (bytes.contains('\x1b')) return std::nullopt;
            return QString::fromLatin1(bytes);
        case Encoding::kNamed: {
            QStringDecoder decoder(type.charset.constData(), flags);
            return QString(decoder(bytes));
        }
    }
    return std::nullopt;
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
    const auto atoms = Atoms<6>(
        connection_, {"MOFU_PASTE", "INCR", "CLIPBOARD", "TARGETS", "UTF8_STRING", "TEXT"});
    property_ = atoms[0];
    incr_ = atoms[1];
    clipboard_ = atoms[2];
    targets_ = atoms[3];
    utf8_ = atoms[4];
    text_ = atoms[5];
    names_.insert(utf8_, "UTF8_STRING");
    names_.insert(text_, "TEXT");
    names_.insert(XCB_ATOM_STRING, "STRING");
    giveUp_.setSingleShot(true);
    giveUp_.setInterval(kOwnerTimeoutMs);
    connect(&giveUp_, &QTimer::timeout, this, [this] { Finish(std::nullopt); });
    qGuiApp->installNativeEventFilter(this);
}

SelectionReader::~SelectionReader() {
    if (qGuiApp == nullptr) return;  // the X connection went with the application
    qGuiApp->removeNativeEventFilter(this);
    Finish(std::nullopt);
}

void SelectionReader::Read(QClipboard::Mode mode, qsizetype maxBytes,
                           std::function<void(const QString&)> done) {
    Finish(std::nullopt);  // a new paste replaces one still waiting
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
    candidates_.clear();
    Ask(targets_);
}

void SelectionReader::Ask(unsigned target) {
    target_ = target;
    incremental_ = false;
    answerType_ = XCB_ATOM_NONE;
    answerFormat_ = 0;
    bytes_.clear();
    xcb_delete_property(connection_, window_, property_);
    // With no owner the server answers at once, with no property.
    xcb_convert_selection(connection_, window_, selection_, target_, property_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    giveUp_.start();
}

// The next text type to ask for, after the owner has refused one or answered in no text.
void SelectionReader::AskNext() {
    if (candidates_.empty()) {
        Finish(QString());  // no text to be had
        return;
    }
    const unsigned next = candidates_.front();
    candidates_.pop_front();
    Ask(next);
}

bool SelectionReader::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (selection_ == 0 || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
        case XCB_SELECTION_NOTIFY: {
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
            if (notify->requestor != window_) return false;
            if (notify->target != target_) return true;  // not the answer to this request
            if (notify->property != XCB_ATOM_NONE) {
                TakeProperty();
            } else if (target_ == targets_) {
                // An owner that does not list its types, or none: the text types every
                // owner of text is likely to give, best first.
                candidates_ = {utf8_, XCB_ATOM_STRING, text_};
                AskNext();
            } else {
                AskNext();
            }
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

// Reads and deletes the property the owner wrote: the whole answer, the announcement of an
// incremental transfer (deleting it asks for the first piece), or one piece of it (an empty
// piece ends it). Of text no more than the limit is read.
void SelectionReader::TakeProperty() {
    const std::uint32_t words =
        target_ == targets_ ? kMaxTargets
                            : static_cast<std::uint32_t>((maxBytes_ - bytes_.size()) / 4 + 1);
    const auto cookie =
        xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, words);
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_, cookie, nullptr));
    xcb_flush(connection_);
    if (reply == nullptr) {
        Finish(QString());
        return;
    }
    if (reply->type == incr_ && !incremental_) {
        incremental_ = true;
        giveUp_.start();
        return;
    }
    if (bytes_.isEmpty()) {
        answerType_ = reply->type;
        answerFormat_ = reply->format;
    }
    const int length = xcb_get_property_value_length(reply.get());
    bytes_.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
    if (!incremental_ || length == 0 || (target_ != targets_ && bytes_.size() >= maxBytes_)) {
        Answered();
        return;
    }
    giveUp_.start();  // the owner is still answering
}

// The whole answer is in: the owner's types, or text in the type it answered in.
void SelectionReader::Answered() {
    if (target_ == targets_) {
        TakeTargets();
        return;
    }
    std::optional<QString> text;
    if (answerFormat_ == 8) {
        if (const auto type = TextTypeNamed(AtomNames({answerType_}).front()))
            text = Decode(*type, bytes_, maxBytes_);
    }
    if (text)
        Finish(std::move(text));
    else
        AskNext();  // no text it could be read as: the next type it offered may be
}

// Asks for the best of the text types the owner offers; none offered, no text.
void SelectionReader::TakeTargets() {
    if ((answerType_ != XCB_ATOM_ATOM && answerType_ != targets_) || answerFormat_ != 32) {
        candidates_ = {utf8_, XCB_ATOM_STRING, text_};  // a list not of types: as with none
        AskNext();
        return;
    }
    std::vector<unsigned> offered(static_cast<std::size_t>(bytes_.size()) / 4);
    std::memcpy(offered.data(), bytes_.constData(), offered.size() * 4);
    const std::vector<QByteArray> names = AtomNames(offered);
    std::vector<std::pair<int, unsigned>> texts;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        if (const auto type = TextTypeNamed(names[i])) texts.emplace_back(type->rank, offered[i]);
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    candidates_.clear();
    for (const auto& [rank, atom] : texts) {
        if (std::find(candidates_.begin(), candidates_.end(), atom) == candidates_.end())
            candidates_.push_back(atom);
    }
    AskNext();
}

// The names of atoms, from the X server (which answers at once, unlike an owner): all asked
// for together, each only once.
std::vector<QByteArray> SelectionReader::AtomNames(const std::vector<unsigned>& atoms) {
    std::vector<std::pair<unsigned, xcb_get_atom_name_cookie_t>> asked;
    for (const unsigned atom : atoms) {
        if (atom != XCB_ATOM_NONE && !names_.contains(atom) &&
            std::none_of(asked.begin(), asked.end(), [atom](const auto& a) { return a.first == atom; }))
            asked.emplace_back(atom, xcb_get_atom_name(connection_, atom));
    }
    for (const auto& [atom, cookie] : asked) {
        const ReplyPtr<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(connection_, cookie, nullptr));
        names_.insert(atom, reply == nullptr
                                ? QByteArray()
                                : QByteArray(xcb_get_atom_name_name(reply.get()),
                                             xcb_get_atom_name_name_length(reply.get())));
    }
    std::vector<QByteArray> names;
    names.reserve(atoms.size());
    for (const unsigned atom : atoms) names.push_back(names_.value(atom));
    return names;
}

void SelectionReader::Finish(std::optional<QString> text) {
    if (selection_ == 0) return;
    giveUp_.stop();
    selection_ = 0;
    incremental_ = false;
    candidates_.clear();
    xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
    window_ = 0;
    bytes_.clear();
    auto done = std::move(done_);
    done_ = nullptr;
    if (text && done) done(*text);
}

}  // namespace mofu
