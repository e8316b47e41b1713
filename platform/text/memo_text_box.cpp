#include "memo_text_box.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <algorithm>

#include "platform/x11/selection_reader.h"

namespace mofu {

QString PastablePart(const QString& text, qsizetype lineLength, qsizetype afterCursor) {
    qsizetype end = std::min(text.size(), kMaxPasteCharacters);
    qsizetype line = lineLength;  // the pasted text's first line joins the whole line
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < end; ++i) {
        if (text[i] == u'\n') {
            if (++breaks > kMaxPasteLineBreaks) {
                end = i;
                break;
            }
            line = afterCursor;  // any line may be the last, which the rest joins
        } else if (++line > kMaxLineCharacters) {
            end = i;
            break;
        }
    }
    if (end > 0 && end < text.size() && text[end - 1].isHighSurrogate()) --end;
    return text.first(end);
}

MemoTextBox::MemoTextBox(QWidget* parent)
    : PasteGuarded<QPlainTextEdit>(parent), reader_(SelectionReader::ForX11()) {}

MemoTextBox::~MemoTextBox() = default;

std::optional<QClipboard::Mode> MemoTextBox::ReadableWithoutWaiting(const QMimeData* source) const {
    if (reader_ == nullptr || source == nullptr) return std::nullopt;
    // Asking which data stands for a clipboard asks the X server, never the owner.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        if (source == clipboard->mimeData(mode)) return mode;
    }
    return std::nullopt;
}

bool MemoTextBox::canInsertFromMimeData(const QMimeData* source) const {
    // Whether there is text to paste would be the owner's answer to wait for: the reader
    // finds out, and pastes nothing when there is none.
    if (ReadableWithoutWaiting(source)) return true;
    return PasteGuarded::canInsertFromMimeData(source);
}

void MemoTextBox::insertFromMimeData(const QMimeData* source) {
    if (const auto mode = ReadableWithoutWaiting(source)) {
        // UTF-8 takes at most four bytes a character: no more is needed for the longest paste.
        reader_->Read(*mode, 4 * kMaxPasteCharacters + 4,
                      [this](const QString& text) { InsertLimited(text); });
        return;
    }
    // Without text the guard and the text box decide as before; they never insert anything else.
    if (source == nullptr || !source->hasText()) {
        PasteGuarded::insertFromMimeData(source);
        return;
    }
    InsertLimited(source->text());
}

void MemoTextBox::InsertLimited(const QString& text) {
    if (text.isEmpty()) return;
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const qsizetype lineLength = block.length() - 1;
    const qsizetype afterCursor =
        block.position() + lineLength - std::max(cursor.position(), cursor.anchor());
    QMimeData limited;
    limited.setText(PastablePart(text, lineLength, std::max<qsizetype>(afterCursor, 0)));
    PasteGuarded::insertFromMimeData(&limited);
}

}  // namespace mofu
