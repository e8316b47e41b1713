#include "seamless_menu_bar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>

namespace mofu {

void SeamlessMenuBar::paintEvent(QPaintEvent* event) {
    QMenuBar::paintEvent(event);
    // The empty area's look over the whole bar, kept to its last logical row: that is where
    // the style draws the line, in the same colour it gives the items' stretches.
    QPainter painter(this);
    painter.setClipRect(QRect(0, height() - 2, width(), 2));
    QStyleOptionMenuItem option;
    option.initFrom(this);
    option.menuItemType = QStyleOptionMenuItem::EmptyArea;
    option.checkType = QStyleOptionMenuItem::NotCheckable;
    // The style draws the line to its rectangle's last logical pixel, which above scale 1
    // leaves the last device column bare: the rectangle is a logical pixel wider than the bar.
    option.rect = rect().adjusted(0, 0, 1, 0);
    option.palette = palette();
    style()->drawControl(QStyle::CE_MenuBarEmptyArea, &option, &painter, this);
}

}  // namespace mofu
