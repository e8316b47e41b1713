// The X selection reader against real owners on a real X server: xclip offering the text in
// one type each (the text arrives as it was meant, whatever the type), a text large enough to
// come in pieces, an owner that lists no types and gives only STRING, and one that has stopped
// answering.
#include "platform/x11/selection_reader.h"
#include "platform/x11/x11_reply.h"

#include <QProcess>
#include <QSocketNotifier>
#include <QStringEncoder>
#include <QTest>
#include <QTemporaryFile>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>

namespace mofu {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const X11Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The selection's owner as the X server knows it, on a connection of the test's own.
class OwnerWatch {
  public:
    OwnerWatch() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~OwnerWatch() { xcb_disconnect(connection_); }
    xcb_window_t Owner(QClipboard::Mode mode) {
        const xcb_atom_t selection = mode == QClipboard::Selection
                                         ? xcb_atom_t{XCB_ATOM_PRIMARY}
                                         : Atom(connection_, "CLIPBOARD");
        const X11Reply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, selection), nullptr));
        return reply ? reply->owner : xcb_window_t{XCB_NONE};
    }

  private:
    xcb_connection_t* connection_;
};

// xclip owning a selection with `bytes` as `type`, until destroyed.
class Xclip {
  public:
    Xclip(QClipboard::Mode mode, const QString& type, const QByteArray& bytes) {
        OwnerWatch watch;
        const xcb_window_t before = watch.Owner(mode);
        file_.open();
        file_.write(bytes);
        file_.flush();
        process_.setProgram(QStringLiteral("xclip"));
        process_.setArguments({QStringLiteral("-quiet"), QStringLiteral("-selection"),
                               mode == QClipboard::Selection ? QStringLiteral("primary")
                                                             : QStringLiteral("clipboard"),
                               QStringLiteral("-t"), type, QStringLiteral("-i"), file_.fileName()});
        process_.start();
        owns_ = process_.waitForStarted();
        // Owning means the X server names a new owner.
        for (int i = 0; owns_ && i < 1000 && watch.Owner(mode) == before; ++i) QTest::qWait(20);
        owns_ = owns_ && watch.Owner(mode) != before;
    }
    ~Xclip() {
        Resume();
        process_.kill();
        process_.waitForFinished();
    }
    bool Owns() const { return owns_; }
    void Stop() { ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP); }
    void Resume() { ::kill(static_cast<pid_t>(process_.processId()), SIGCONT); }

  private:
    QTemporaryFile file_;
    QProcess process_;
    bool owns_ = false;
};

// An owner of the clipboard, on a connection of its own, that refuses to list its types and
// gives its text only as STRING, as some older programs do. Counts what it was asked for.
class OwnerWithoutTargets {
  public:
    explicit OwnerWithoutTargets(const QByteArray& latin1) : text_(latin1) {
        connection_ = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = Atom(connection_, "CLIPBOARD");
        xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
        // Owner once the server has made it so: a reader's request that the server took before
        // this connection's would still reach the owner before it (the last test's xclip).
        const X11Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                      QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Answer(); });
    }
    ~OwnerWithoutTargets() {
        notifier_.reset();
        xcb_disconnect(connection_);
    }
    int Requests() const { return requests_; }

  private:
    void Answer() {
        while (auto* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
                ++requests_;
                xcb_selection_notify_event_t notify{};
                notify.response_type = XCB_SELECTION_NOTIFY;
                notify.time = request->time;
                notify.requestor = request->requestor;
                notify.selection = request->selection;
                notify.target = request->target;
                notify.property = XCB_ATOM_NONE;  // refused
                if (request->target == XCB_ATOM_STRING) {
                    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor,
                                        request->property, XCB_ATOM_STRING, 8, text_.size(),
                                        text_.constData());
                    notify.property = request->property;
                }
                xcb_send_event(connection_, 0, request->requestor, 0,
                               reinterpret_cast<const char*>(&notify));
                xcb_flush(connection_);
            }
            std::free(event);
        }
    }

    QByteArray text_;
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    int requests_ = 0;
};

// What one read delivers; none while it has delivered nothing.
struct Delivery {
    std::optional<QString> text;
    int times = 0;
};

std::function<void(const QString&)> Into(Delivery& delivery) {
    return [&delivery](const QString& text) {
        delivery.text = text;
        ++delivery.times;
    };
}

QByteArray Utf16Le(const QString& text) {
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return encoder(text);
}

constexpr qsizetype kLimit = 4 * 40'000 + 4;  // what the monitor asks for

}  // namespace

class SelectionReaderTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void TextArrivesInEveryTextType_data();
    void TextArrivesInEveryTextType();
    void ATextInPiecesArrivesWholeOrCutAtTheLimit_data();
    void ATextInPiecesArrivesWholeOrCutAtTheLimit();
    void AnOwnerListingNoTypesIsAskedForString();
    void AStalledOwnerIsGivenUpOnWhileTheGameGoesOn();

  private:
    std::unique_ptr<SelectionReader> reader_;
};

void SelectionReaderTest::init() {
    reader_ = SelectionReader::ForX11();
    QVERIFY2(reader_ != nullptr, "not on X11");
}

void SelectionReaderTest::TextArrivesInEveryTextType_data() {
    QTest::addColumn<QClipboard::Mode>("mode");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString mofu = QStringLiteral("もふ café\n二行目");
    const QByteArray utf8 = mofu.toUtf8(), latin1 = QByteArrayLiteral("caf\xe9\ttab\nline");
    const QString fromLatin1 = QStringLiteral("café\ttab\nline");
    const auto clipboard = QClipboard::Clipboard;
    QTest::newRow("UTF8_STRING") << clipboard << "UTF8_STRING" << utf8 << mofu;
    QTest::newRow("UTF8_STRING, primary") << QClipboard::Selection << "UTF8_STRING" << utf8 << mofu;
    QTest::newRow("text/plain;charset=utf-8") << clipboard << "text/plain;charset=utf-8" << utf8 << mofu;
    QTest::newRow("text/plain;charset=UTF-8") << clipboard << "text/plain;charset=UTF-8" << utf8 << mofu;
    QTest::newRow("STRING as Latin-1") << clipboard << "STRING" << latin1 << fromLatin1;
    QTest::newRow("STRING, primary") << QClipboard::Selection << "STRING" << latin1 << fromLatin1;
    QTest::newRow("TEXT in Latin-1") << clipboard << "TEXT" << latin1 << fromLatin1;
    QTest::newRow("TEXT in UTF-8") << clipboard << "TEXT" << utf8 << mofu;
    QTest::newRow("text/plain in Latin-1") << clipboard << "text/plain" << latin1 << fromLatin1;
    QTest::newRow("text/plain ending in Latin-1") << clipboard << "text/plain"
                                                  << QByteArrayLiteral("caf\xe9")
                                                  << QStringLiteral("café");
    QTest::newRow("text/plain in UTF-8") << clipboard << "text/plain" << utf8 << mofu;
    QTest::newRow("text/plain;charset=ISO-8859-1")
        << clipboard << "text/plain;charset=ISO-8859-1" << latin1 << fromLatin1;
    QTest::newRow("text/plain;charset=UTF-16LE")
        << clipboard << "text/plain;charset=UTF-16LE" << Utf16Le(mofu) << mofu;
    QTest::newRow("COMPOUND_TEXT in Latin-1") << clipboard << "COMPOUND_TEXT" << latin1 << fromLatin1;
    QTest::newRow("a C string's end is not text") << clipboard << "UTF8_STRING"
                                                  << QByteArray("end\0", 4) << "end";
    QTest::newRow("a picture is no text") << clipboard << "image/png"
                                          << QByteArrayLiteral("\x89PNG\r\n\x1a\n") << "";
    QTest::newRow("text/html is no plain text") << clipboard << "text/html"
                                                << QByteArrayLiteral("<b>bold</b>") << "";
}

void SelectionReaderTest::TextArrivesInEveryTextType() {
    QFETCH(QClipboard::Mode, mode);
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    Xclip owner(mode, type, bytes);
    QVERIFY(owner.Owns());
    Delivery delivery;
    reader_->Read(mode, kLimit, Into(delivery));
    QTRY_VERIFY_WITH_TIMEOUT(delivery.text.has_value(), 10'000);
    QCOMPARE(*delivery.text, text);
    QCOMPARE(delivery.times, 1);
}

void SelectionReaderTest::ATextInPiecesArrivesWholeOrCutAtTheLimit_data() {
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<qsizetype>("characters");  // of the text that arrive
    // xclip sends anything over about a megabyte in pieces; the limit falls inside a character.
    QTest::newRow("whole, in three pieces") << qsizetype{3'000'000} << qsizetype{900'000};
    QTest::newRow("cut at the monitor's limit") << kLimit << kLimit / 3;
}

void SelectionReaderTest::ATextInPiecesArrivesWholeOrCutAtTheLimit() {
    QFETCH(qsizetype, limit);
    QFETCH(qsizetype, characters);
    // Characters of three bytes each, in an order that repeats only every 62,976 bytes: a
    // piece lost, doubled or out of place shows.
    QString text(900'000, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(0x4E00 + (i * 7919) % 20992));
    const QByteArray bytes = text.toUtf8();
    Xclip owner(QClipboard::Clipboard, QStringLiteral("UTF8_STRING"), bytes);
    QVERIFY(owner.Owns());
    Delivery delivery;
    reader_->Read(QClipboard::Clipboard, limit, Into(delivery));
    QTRY_VERIFY_WITH_TIMEOUT(delivery.text.has_value(), 30'000);
    QCOMPARE(delivery.text->size(), characters);
    QVERIFY(*delivery.text == text.first(characters));
}

void SelectionReaderTest::AnOwnerListingNoTypesIsAskedForString() {
    OwnerWithoutTargets owner("caf\xe9");
    Delivery delivery;
    reader_->Read(QClipboard::Clipboard, kLimit, Into(delivery));
    QTRY_VERIFY_WITH_TIMEOUT(delivery.text.has_value(), 10'000);
    QCOMPARE(*delivery.text, QStringLiteral("café"));
    QCOMPARE(owner.Requests(), 3);  // TARGETS and UTF8_STRING refused, then STRING
}

// While an owner does not answer, the event loop goes on (the test's own waits run in it),
// and a read from another owner, asked for while the first still waits, takes its place.
void SelectionReaderTest::AStalledOwnerIsGivenUpOnWhileTheGameGoesOn() {
    Xclip stalled(QClipboard::Selection, QStringLiteral("UTF8_STRING"), "not to be pasted");
    QVERIFY(stalled.Owns());
    stalled.Stop();
    Delivery first;
    reader_->Read(QClipboard::Selection, kLimit, Into(first));
    QTest::qWait(0);  // the request goes out
    Xclip live(QClipboard::Clipboard, QStringLiteral("UTF8_STRING"), "pasted");
    QVERIFY(live.Owns());
    Delivery second;
    reader_->Read(QClipboard::Clipboard, kLimit, Into(second));
    QTRY_VERIFY_WITH_TIMEOUT(second.text.has_value(), 10'000);
    QCOMPARE(*second.text, QStringLiteral("pasted"));
    QVERIFY(!first.text.has_value());

}

}  // namespace mofu

QTEST_MAIN(mofu::SelectionReaderTest)
#include "selection_reader_test.moc"
