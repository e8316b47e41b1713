// Where the help viewer opens beside its owner, as a table of screens and owner places, and
// the real viewer placed beside a real owner.
#include "viewer_placement.h"

#include <QScreen>
#include <QTest>
#include <QWidget>

#include "help_viewer.h"

namespace mofu::help {

class ViewerPlacementTest : public QObject {
    Q_OBJECT
  private slots:
    void PlacesTheFrameBesideTheOwner_data();
    void PlacesTheFrameBesideTheOwner();
    void TheViewerOpensBesideItsOwner();
};

void ViewerPlacementTest::PlacesTheFrameBesideTheOwner_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QRect>("expected");
    const QRect large(0, 0, 1280, 1024);
    // Wanted 770 x 560, narrowest 430 wide; the gap is 8.
    QTest::newRow("room on the right") << large << QRect(100, 100, 290, 295)
                                       << QRect(398, 100, 770, 560);
    QTest::newRow("room only on the left") << large << QRect(900, 100, 290, 295)
                                           << QRect(122, 100, 770, 560);
    QTest::newRow("centred: narrowed to the right side")
        << large << QRect(495, 355, 290, 295) << QRect(793, 355, 487, 560);
    QTest::newRow("left side wider: narrowed to it")
        << large << QRect(700, 100, 290, 295) << QRect(0, 100, 692, 560);
    QTest::newRow("near the bottom: lifted onto the screen")
        << large << QRect(100, 700, 290, 295) << QRect(398, 464, 770, 560);
    QTest::newRow("no room on either side: narrowest, against the edge")
        << QRect(0, 0, 800, 600) << QRect(255, 150, 290, 295) << QRect(370, 40, 430, 560);
    QTest::newRow("screen smaller than the viewer: shrunk to it")
        << QRect(0, 0, 640, 480) << QRect(0, 0, 290, 295) << QRect(210, 0, 430, 480);
    QTest::newRow("panels at the left and top")
        << QRect(64, 32, 1216, 992) << QRect(80, 20, 290, 295) << QRect(378, 32, 770, 560);
    QTest::newRow("owner partly off the right edge")
        << large << QRect(1100, 100, 290, 295) << QRect(322, 100, 770, 560);
}

void ViewerPlacementTest::PlacesTheFrameBesideTheOwner() {
    QFETCH(QRect, available);
    QFETCH(QRect, owner);
    QFETCH(QRect, expected);
    const QRect placed = PlaceBeside(owner, {770, 560}, {430, 310}, available);
    QCOMPARE(placed, expected);
    QVERIFY(available.contains(placed));
}

void ViewerPlacementTest::TheViewerOpensBesideItsOwner() {
    QWidget owner;
    owner.resize(290, 275);
    owner.move(40, 60);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    HelpViewer* viewer = ShowHelpViewer(&owner, QStringLiteral(MOFU_CHM_PATH));
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    const QRect frame = viewer->frameGeometry();
    QVERIFY2(!frame.intersects(owner.frameGeometry()), qPrintable(QDebug::toString(frame)));
    QVERIFY(viewer->screen()->availableGeometry().contains(frame));
    QCOMPARE(frame.top(), owner.frameGeometry().top());
}

}  // namespace mofu::help

QTEST_MAIN(mofu::help::ViewerPlacementTest)
#include "viewer_placement_test.moc"
