// The memo control as the monitor uses it: an editable plain-text box whose pastes (and
// drops) are bounded, so that no paste keeps the game from running for more than a frame or
// so. Laying out a line costs time that grows with the square of its length when it has no
// place to wrap, and every line has a cost of its own: a paste takes at most a game's worth
// of the monitor's text and no line longer than it could show in a few hundred rows;
// the rest of the clipboard is dropped, as a memo control drops what goes past its limit.
#pragma once

#include <QClipboard>
#include <QPlainTextEdit>
#include <QString>
#include <memory>
#include <optional>

#include "paste_guarded.h"

namespace mofu {

// A whole game of the monitor's own text (42 drops of 28 lines, 33,000 characters) fits.
inline constexpr qsizetype kMaxPasteCharacters = 40'000;
inline constexpr qsizetype kMaxPasteLineBreaks = 1'200;
// The longest a paste may make a line.
inline constexpr qsizetype kMaxLineCharacters = 8'000;

// The start of `text` that a paste takes, landing in a line that holds `lineLength`
// characters, `afterCursor` of them after the cursor (the part the pasted text's last line
// joins). Never cuts a character written as two UTF-16 units in half.
QString PastablePart(const QString& text, qsizetype lineLength, qsizetype afterCursor);

class SelectionReader;

// On X11 a paste from the clipboard or the selection, by any gesture or the context menu,
// reads it without waiting for its owner, and the text is inserted when it comes.
class MemoTextBox : public PasteGuarded<QPlainTextEdit> {
  public:
    explicit MemoTextBox(QWidget* parent = nullptr);
    ~MemoTextBox() override;

  protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    // The toolkit's clipboard or selection that `source` is, when it is one of them and can
    // be read without waiting (on X11); else nothing.
    std::optional<QClipboard::Mode> ReadableWithoutWaiting(const QMimeData* source) const;
    void InsertLimited(const QString& text);

    std::unique_ptr<SelectionReader> reader_;
};

}  // namespace mofu
