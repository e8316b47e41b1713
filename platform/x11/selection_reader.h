// Reads the X clipboard or primary selection as text without waiting for the program that
// owns it. Qt's clipboard waits for the owner in the event loop's place, up to five seconds
// for each of its requests, so an owner that has stopped answering would freeze the game for
// seconds at every paste. Here each request goes out, the answer comes back through the event
// loop when the owner sends it, and an owner that has not answered after a few seconds is
// given up on.
//
// The owner is first asked which types it offers (TARGETS), and the text is asked for in the
// best text type among them: UTF8_STRING, text/plain with a character set named, STRING
// (Latin-1), TEXT, text/plain (the locale's, else Latin-1), COMPOUND_TEXT (its Latin-1 part).
// An owner that lists no types is asked for UTF8_STRING, then STRING, then TEXT. Whatever text
// type the owner answers in is read as that type; a long text may come in pieces (INCR).
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QClipboard>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
    // At most `maxBytes` bytes of text are taken from the owner.
    void Read(QClipboard::Mode mode, qsizetype maxBytes, std::function<void(const QString&)> done);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    explicit SelectionReader(xcb_connection_t* connection);
    void Ask(unsigned target);
    void AskNext();
    void TakeProperty();
    void Answered();
    void TakeTargets();
    std::vector<QByteArray> AtomNames(const std::vector<unsigned>& atoms);
    void Finish(std::optional<QString> text);

    xcb_connection_t* connection_;
    unsigned window_ = 0;  // the current read's
    unsigned property_ = 0, incr_ = 0, clipboard_ = 0, targets_ = 0, utf8_ = 0, text_ = 0;
    unsigned selection_ = 0;  // what is being read; 0 when nothing is
    unsigned target_ = 0;     // what was asked for last
    std::deque<unsigned> candidates_;  // text types still to ask for, best first
    bool incremental_ = false;
    unsigned answerType_ = 0;  // the type the owner answered in
    int answerFormat_ = 0;
    qsizetype maxBytes_ = 0;
    QByteArray bytes_;
    QHash<unsigned, QByteArray> names_;  // atom names already asked for
    std::function<void(const QString&)> done_;
    QTimer giveUp_;
};

}  // namespace mofu
