// Where a window's frame goes on the screen's available area: kept where it is when it is
// wholly there, else moved the least distance onto it; centred; shrunk only when allowed.
#include "platform/x11/screen_placement.h"

#include <QTest>

namespace mofu {

class ScreenPlacementTest : public QObject {
    Q_OBJECT
  private slots:
    void ontoTheArea_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<bool>("mayShrink");
        QTest::addColumn<QRect>("placed");
        // The monitor's designed place on screens of several sizes (a 0,0 1280 x 800 area).
        QTest::newRow("on the screen: stays") << QRect(560, 126, 212, 412) << false
                                              << QRect(560, 126, 212, 412);
        QTest::newRow("over the right edge") << QRect(1200, 126, 212, 412) << false
                                             << QRect(1068, 126, 212, 412);
        QTest::newRow("over the bottom edge") << QRect(560, 500, 212, 412) << false
                                              << QRect(560, 388, 212, 412);
        QTest::newRow("over the top left corner") << QRect(-30, -5, 212, 412) << false
                                                  << QRect(0, 0, 212, 412);
        QTest::newRow("taller than the screen, shrunk") << QRect(560, 126, 212, 900) << true
                                                        << QRect(560, 0, 212, 800);
        QTest::newRow("taller than the screen, fixed: top kept on it")
            << QRect(560, 126, 212, 900) << false << QRect(560, 0, 212, 900);
    }
    void ontoTheArea() {
        QFETCH(QRect, frame);
        QFETCH(bool, mayShrink);
        QFETCH(QRect, placed);
        QCOMPARE(OntoArea(frame, QRect(0, 0, 1280, 800), mayShrink), placed);
    }

    void centredOnTheArea() {
        // An area that does not start at 0,0, as beside a panel.
        const QRect area(0, 30, 1024, 738);
        const QRect placed = CentredInArea(QRect(5, 5, 296, 235), area);
        QCOMPARE(placed.size(), QSize(296, 235));
        QVERIFY(std::abs(2 * placed.x() + placed.width() - (2 * area.x() + area.width())) <= 1);
        QVERIFY(std::abs(2 * placed.y() + placed.height() - (2 * area.y() + area.height())) <= 1);
        // Larger than the area: its top-left corner stays on it.
        QCOMPARE(CentredInArea(QRect(0, 0, 2000, 900), area).topLeft(), area.topLeft());
    }
};

}  // namespace mofu

QTEST_MAIN(mofu::ScreenPlacementTest)
#include "screen_placement_test.moc"
