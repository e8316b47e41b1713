#include "debug_window.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "own_title_bar.h"
#include "platform/text/memo_text_box.h"
#include "platform/x11/screen_placement.h"

namespace mofu {

TDebug::TDebug(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("Debug"));
    setWindowTitle(QStringLiteral("MOFU Debug"));
    QFont windowFont(QStringLiteral("ＭＳ Ｐゴシック"));
    windowFont.setPixelSize(12);
    setFont(windowFont);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The designed place and size: 218 x 414 outside, the text box 210 x 387 inside.
    resize(210, 387);
    move(560, 126);
    // At that place wherever it lies on the screen, else moved the least distance onto it.
    new ScreenPlacement(this, ScreenPlacement::Rule::kKeepOnScreen,
                        ScreenPlacement::When::kEveryShowing);
    if (OwnTitleBar::On(owner)) new OwnTitleBar(this, OwnTitleBar::Size::kResizable);
}

QPlainTextEdit* TDebug::Memo() {
    if (memo_) return memo_;
    // An ordinary editable memo, safe from Qt's crash on pasting an empty clipboard, whose
    // pastes are bounded so that none keeps the game waiting.
    memo_ = new MemoTextBox(this);
    memo_->setObjectName(QStringLiteral("Memo"));
    QFont memoFont(QStringLiteral("ＭＳ Ｐゴシック"));
    memoFont.setPixelSize(13);
    memo_->setFont(memoFont);
    QPalette memoPalette = memo_->palette();
    memoPalette.setColor(QPalette::Text, Qt::black);
    memo_->setPalette(memoPalette);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout()->addWidget(memo_);
    return memo_;
}

void TDebug::ClearMemo() {
    if (memo_) memo_->clear();
}

void TDebug::setVisible(bool visible) {
    // Built before the window first shows, so its first frame already has the text box.
    if (visible) Memo();
    QWidget::setVisible(visible);
}

}  // namespace mofu
