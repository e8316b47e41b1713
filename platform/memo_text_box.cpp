#include "memo_text_box.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <algorithm>

#include "selection_reader.h"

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

MemoTextBox::MemoTextBox(QWidget* parent) : PasteGuarded<QPlainTextEdit>(parent) {}

MemoTextBox::~MemoTextBox() = default;

bool MemoTextBox::PasteWithoutWaiting(QClipboard::Mode mode) {
    if (isReadOnly()) return false;
    if (!readerLookedFor_) {
        readerLookedFor_ = true;
        reader_ = SelectionReader::ForX11();
    }
    if (reader_ == nullptr) return false;
    // UTF-8 takes at most four bytes a character: no more is needed for the longest paste.
    reader_->Read(mode, 4 * kMaxPasteCharacters + 4, [this](const QString& text) {
        if (text.isEmpty()) return;
        QMimeData pasted;
        pasted.setText(text);
        insertFromMimeData(&pasted);
    });
    return true;
}

void MemoTextBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste) && PasteWithoutWaiting(QClipboard::Clipboard)) {
        event->accept();
        return;
    }
    PasteGuarded::keyPressEvent(event);
}

void MemoTextBox::mouseReleaseEvent(QMouseEvent* event) {
    // A middle click pastes the selection where it is made, as the toolkit does.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
        !isReadOnly()) {
        const QTextCursor at = cursorForPosition(event->position().toPoint());
        if (PasteWithoutWaiting(QClipboard::Selection)) {
            setTextCursor(at);
            event->accept();
            return;
        }
    }
    PasteGuarded::mouseReleaseEvent(event);
}

void MemoTextBox::insertFromMimeData(const QMimeData* source) {
    // Without text the guard and the text box decide as before; they never insert anything else.
    if (source == nullptr || !source->hasText()) {
        PasteGuarded::insertFromMimeData(source);
        return;
    }
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const qsizetype lineLength = block.length() - 1;
    const qsizetype afterCursor =
        block.position() + lineLength - std::max(cursor.position(), cursor.anchor());
    QMimeData limited;
    limited.setText(PastablePart(source->text(), lineLength, std::max<qsizetype>(afterCursor, 0)));
    PasteGuarded::insertFromMimeData(&limited);
}

}  // namespace mofu
