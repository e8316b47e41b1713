// Reads the X clipboard or primary selection as text without waiting for the program that
// owns it. Qt's clipboard waits for the owner in the event loop's place, up to five seconds
// for each of its requests, so an owner that has stopped answering would freeze the game for
// seconds at every paste. Here the request goes out, the text comes back through the event
// loop when the owner sends it, and an owner that has not answered after a few seconds is
// given up on.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QClipboard>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

struct xcb_connection_t;

namespace mofu {

class SelectionReader final : public QObject, public QAbstractNativeEventFilter {
  public:
    // Null where the program does not run on X11: there Qt's clipboard is used as it is.
    static std::unique_ptr<SelectionReader> ForX11();
    ~SelectionReader() override;
    SelectionReader(const SelectionReader&) = delete;
    SelectionReader& operator=(const SelectionReader&) = delete;

    // Asks for the selection's text; `done` gets it later, once, unless the owner does not
    // answer or another read is asked for first. No owner, or none with text: empty text.
    // At most `maxBytes` bytes are taken from the owner.
    void Read(QClipboard::Mode mode, qsizetype maxBytes, std::function<void(const QString&)> done);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    explicit SelectionReader(xcb_connection_t* connection);
    void Ask(unsigned target);
    void TakeProperty();
    void Finish(bool deliver);

    xcb_connection_t* connection_;
    unsigned window_ = 0;  // the current read's
    unsigned property_ = 0, utf8_ = 0, incr_ = 0, clipboard_ = 0;
    unsigned selection_ = 0;  // what is being read; 0 when nothing is
    unsigned target_ = 0;
    bool incremental_ = false;
    qsizetype maxBytes_ = 0;
    QByteArray bytes_;
    std::function<void(const QString&)> done_;
    QTimer giveUp_;
};

}  // namespace mofu
