// The version box: its contents, its layout and how it closes.
#include "window/about_box.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "window/icons.h"

namespace mofu {

class AboutBoxTest : public QObject {
    Q_OBJECT
  private slots:
    void ShowsTitleVersionAndPicture();
    void ClosesWithResultOne_data();
    void ClosesWithResultOne();
    void ProgramIconIsThe32PixelMofu();
    void ShownLabelsHoldTheirWholeText();
};

void AboutBoxTest::ShowsTitleVersionAndPicture() {
    TAboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("Version"));
    QCOMPARE(box.size(), QSize(294, 214));
    QCOMPARE(box.ProductName->text(), QStringLiteral("もふつみき"));
    QCOMPARE(box.Version->text(), QStringLiteral("Version 2.0"));
    QVERIFY(!box.Copyright->text().isEmpty());
    QCOMPARE(box.OKButton->text(), QStringLiteral("OK"));
    QVERIFY(box.OKButton->isDefault());

    QCOMPARE(box.Panel1->geometry(), QRect(8, 8, 277, 158));
    QCOMPARE(box.ProgramIcon->geometry(), QRect(28, 8, 64, 64));
    QVERIFY(!box.ProgramIcon->pixmap().isNull());
    QCOMPARE(box.ProductName->pos(), QPoint(106, 16));
    QCOMPARE(box.Version->pos(), QPoint(174, 51));
    QCOMPARE(box.Copyright->geometry(), QRect(31, 106, 217, 15));
    QCOMPARE(box.OKButton->geometry(), QRect(118, 175, 64, 33));
    // The copyright line is fixed in size, so its wording must fit it.
    QVERIFY(box.Copyright->sizeHint().width() <= 217);
}

void AboutBoxTest::ClosesWithResultOne_data() {
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("OK clicked") << false;
    QTest::newRow("Enter") << true;
}

// Twice each way: the box is shown again, with the OK button in focus every time.
void AboutBoxTest::ClosesWithResultOne() {
    QFETCH(bool, byEnter);
    TAboutBox box;
    for (int round = 0; round < 2; ++round) {
        bool readyForKeys = false;
        QTimer::singleShot(0, &box, [&] {
            readyForKeys =
                QTest::qWaitForWindowActive(&box) && QApplication::focusWidget() == box.OKButton;
            if (byEnter) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            } else {
                QTest::mouseClick(box.OKButton, Qt::LeftButton);
            }
            if (box.isVisible()) box.done(-1);  // never leave the test waiting
        });
        QCOMPARE(box.exec(), 1);
        QVERIFY(readyForKeys);
        QVERIFY(!box.isVisible());
    }
}

void AboutBoxTest::ProgramIconIsThe32PixelMofu() {
    const QIcon icon = MofuIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
}

// The title's face is wider than the designed label: showing the box widens it in place.
void AboutBoxTest::ShownLabelsHoldTheirWholeText() {
    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    for (QLabel* label : {box.ProductName, box.Version}) {
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        QVERIFY(label->height() >= label->sizeHint().height());
    }
    QCOMPARE(box.ProductName->pos(), QPoint(106, 16));
    QCOMPARE(box.Version->pos(), QPoint(174, 51));
}

}  // namespace mofu

QTEST_MAIN(mofu::AboutBoxTest)
#include "about_box_test.moc"
