#include "memo_text_box.h"

#include <QMimeData>
#include <QTextBlock>
#include <algorithm>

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
