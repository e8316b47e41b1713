#include "debug_window.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/paste_guarded.h"

namespace mofu {

TDebug::TDebug(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("Debug"));
    setWindowTitle(QStringLiteral("MOFU Debug"));
    QFont windowFont(QStringLiteral("ＭＳ Ｐゴシック"));
    windowFont.setPixelSize(12);
    setFont(windowFont);

    // An ordinary editable memo, safe from Qt's crash on pasting an empty clipboard.
    Memo = new PasteGuarded<QPlainTextEdit>(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    QFont memoFont(QStringLiteral("ＭＳ Ｐゴシック"));
    memoFont.setPixelSize(13);
    Memo->setFont(memoFont);
    QPalette memoPalette = Memo->palette();
    memoPalette.setColor(QPalette::Text, Qt::black);
    Memo->setPalette(memoPalette);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo);

    // The designed place and size: 218 x 414 outside, the text box 210 x 387 inside.
    resize(210, 387);
    move(560, 126);
}

}  // namespace mofu
