// Every way a user pastes into a text box: Ctrl+V, Shift+Insert and a middle click
// (the last pastes the selection where the platform has one: X11, not offscreen).
#pragma once

#include <QAbstractScrollArea>
#include <QTest>

namespace mofu::test {

inline void PasteEveryWay(QAbstractScrollArea* textBox) {
    textBox->setFocus();
    QTest::keyClick(textBox, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(textBox, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::mouseClick(textBox->viewport(), Qt::MiddleButton, {}, QPoint(10, 10));
}

}  // namespace mofu::test
