// The main window's own title bar (where the compositor draws none): the window grows by it,
// the board under it lands on whole device pixels and shows pixel for pixel; its close button
// closes the window as the window system's close does; a press elsewhere on it asks for a move.
#include "window/own_title_bar.h"

#include <QBackingStore>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QtTest>

#include "window/about_box.h"
#include "window/board_view.h"
#include "window/debug_window.h"
#include "window/game_board.h"
#include "window/resize_edges.h"
#include "window/sharp_scale.h"
#include "window_test_support.h"

using namespace mofu;
using namespace mofu::test;

namespace {

GameBoardServices WithTitleBar(bool own) {
    GameBoardServices services;
    services.ownTitleBar = own;
    return services;
}

}  // namespace

class OwnTitleBarTest : public QObject {
    Q_OBJECT

  private slots:
    // Drawn by the window only where asked: elsewhere the window keeps the desktop's frame.
    void onlyWhereAsked() {
        PictureDir pictures;
        TGameBoard plain(WithTitleBar(false));
        QVERIFY(plain.TitleBar() == nullptr);
        QVERIFY(!(plain.windowFlags() & Qt::FramelessWindowHint));
        TGameBoard own(WithTitleBar(true));
        QVERIFY(own.TitleBar() != nullptr);
        QVERIFY(own.windowFlags() & Qt::FramelessWindowHint);
    }

    // The least height of at least the one wanted that ends on a multiple of four, whatever
    // the menu bar's height (another font, another style).
    void heightOverAnyMenuBar() {
        for (int below = 0; below < 40; ++below) {
            const int height = OwnTitleBar::HeightOver(21, below);
            QVERIFY2(height >= 21 && height < 25 && (height + below) % 4 == 0,
                     qPrintable(QStringLiteral("%1 over %2").arg(height).arg(below)));
        }
    }

    // At every factor (the _scale_ entries set one) the window is the bar, the menu bar and the
    // 288 x 256 board; the board's top is a multiple of four logical pixels, so a whole device
    // pixel at 1, 1.25, 1.5, 1.75 and 2, and the board shows there pixel for pixel.
    void boardOnWholeDevicePixels() {
        PictureDir pictures;
        TGameBoard board(WithTitleBar(true));
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QApplication::processEvents();
        const OwnTitleBar* bar = board.TitleBar();
        QCOMPARE(bar->geometry(), QRect(0, 0, board.width(), bar->height()));
        QVERIFY(bar->height() >= board.fontMetrics().height());
        const QPoint top = board.View()->mapTo(&board, QPoint(0, 0));
        QCOMPARE(top, QPoint(0, bar->height() + board.menuBar()->height()));
        QCOMPARE(board.menuBar()->geometry().top(), bar->height());
        QCOMPARE(top.y() % 4, 0);
        QCOMPARE(board.size(), QSize(288, top.y() + 256));
        QCOMPARE(board.View()->size(), QSize(288, 256));

        const qreal ratio = board.windowHandle()->devicePixelRatio();
        const QSize device = (QSizeF(288, 256) * ratio).toSize();
        QCOMPARE(board.View()->DevicePicture(), QRect(QPoint(0, qRound(top.y() * ratio)), device));
        QCOMPARE(top.y() * ratio, std::round(top.y() * ratio));
        QPaintDevice* store = board.backingStore()->paintDevice();
        QVERIFY(store && store->devType() == QInternal::Image);
        QImage shown = static_cast<QImage*>(store)
                           ->copy(board.View()->DevicePicture())
                           .convertToFormat(QImage::Format_RGB32);
        shown.setDevicePixelRatio(1);
        QImage expected(device, QImage::Format_RGB32);
        if (ratio == 1.0)
            expected = board.BackBuffer().convertToFormat(QImage::Format_RGB32);
        else
            SharpScale(board.BackBuffer().size(), device).Scale(board.BackBuffer(), expected);
        QCOMPARE(shown, expected);
    }

    // Closes at a left release over the close button after a left press there, as a button
    // does; then the window closes as at the window system's close (Alt+F4).
    void closeButton_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("pressOnClose");
        QTest::addColumn<bool>("releaseOnClose");
        QTest::addColumn<bool>("closes");
        QTest::newRow("pressed and let go there") << Qt::LeftButton << true << true << true;
        QTest::newRow("let go beside it") << Qt::LeftButton << true << false << false;
        QTest::newRow("pressed beside it") << Qt::LeftButton << false << true << false;
        QTest::newRow("the right button") << Qt::RightButton << true << true << false;
    }
    void closeButton() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, pressOnClose);
        QFETCH(bool, releaseOnClose);
        QFETCH(bool, closes);
        PictureDir pictures;
        TGameBoard board(WithTitleBar(true));
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        OwnTitleBar* bar = board.TitleBar();
        int moves = 0;
        bar->startMove = [&moves] { return ++moves, true; };
        const QPoint onClose = bar->CloseButton().center();
        const QPoint beside(bar->width() / 2, bar->height() / 2);
        QVERIFY(bar->CloseButton().contains(onClose) && !bar->CloseButton().contains(beside));
        QVERIFY(bar->CloseButton().right() == bar->width() - 1);
        QTest::mousePress(bar, button, {}, pressOnClose ? onClose : beside);
        QTest::mouseRelease(bar, button, {}, releaseOnClose ? onClose : beside);
        QCOMPARE(board.isVisible(), !closes);
        // A press on the close button never moves the window.
        QCOMPARE(moves, button == Qt::LeftButton && !pressOnClose ? 1 : 0);
    }

    // The version box of a main window with the bar has it too: its content, placed by hand,
    // moves down under it, the box grows by it and keeps its fixed size; the bar closes it.
    void versionBoxFollowsTheMainWindow() {
        PictureDir pictures;
        TGameBoard plain(WithTitleBar(false));
        const TAboutBox plainBox(&plain);
        QVERIFY(!OwnTitleBar::On(&plainBox));
        TGameBoard board(WithTitleBar(true));
        TAboutBox box(&board);
        QVERIFY(OwnTitleBar::On(&box));
        QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
        const OwnTitleBar* bar = box.findChild<OwnTitleBar*>();
        const int height = bar->height();
        QCOMPARE(height % 4, 0);
        QCOMPARE(box.minimumSize(), QSize(294, 214 + height));
        QCOMPARE(box.maximumSize(), box.minimumSize());
        QCOMPARE(box.OKButton->geometry(), plainBox.OKButton->geometry().translated(0, height));
        QCOMPARE(box.Panel1->geometry(), plainBox.Panel1->geometry().translated(0, height));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(bar->geometry(), QRect(0, 0, 294, height));
        QTest::mouseClick(box.findChild<OwnTitleBar*>(), Qt::LeftButton, {},
                          bar->CloseButton().center());
        QVERIFY(!box.isVisible());
    }

    // The monitor of a main window with the bar has it too, and it can still be resized: a
    // band around its text box, which keeps its designed size, is its edges.
    void monitorFollowsTheMainWindow() {
        PictureDir pictures;
        TGameBoard board(WithTitleBar(true));
        TDebug debug(&board);
        QVERIFY(OwnTitleBar::On(&debug));
        const int height = debug.findChild<OwnTitleBar*>()->height();
        constexpr int band = ResizeEdges::kBand;
        QCOMPARE(debug.size(), QSize(210 + 2 * band, 387 + height + band));
        debug.show();
        QVERIFY(QTest::qWaitForWindowExposed(&debug));
        QCOMPARE(debug.Memo()->geometry(), QRect(band, height, 210, 387));
        QCOMPARE(debug.findChild<OwnTitleBar*>()->geometry(), QRect(0, 0, debug.width(), height));
        auto* edges = debug.findChild<ResizeEdges*>();
        QVERIFY(edges != nullptr);
        QVERIFY(!edges->startResize(Qt::BottomEdge));  // offscreen: harmlessly refused
        std::vector<Qt::Edges> asked;
        edges->startResize = [&asked](Qt::Edges at) { return asked.push_back(at), true; };
        const QPoint bottomRight(debug.width() - 1, debug.height() - 1);
        QTest::mousePress(&debug, Qt::LeftButton, {}, bottomRight);
        QTest::mouseRelease(&debug, Qt::LeftButton, {}, bottomRight);
        QTest::mousePress(&debug, Qt::RightButton, {}, bottomRight);
        QTest::mouseClick(debug.Memo()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(asked, std::vector<Qt::Edges>{Qt::RightEdge | Qt::BottomEdge});
    }

    // Which edges a point of the band stands for: each side, and both near a corner.
    void resizeEdgesAt() {
        const QSize size(218, 420);
        const struct {
            QPoint at;
            Qt::Edges edges;
        } cases[] = {
            {{109, 200}, {}},
            {{0, 200}, Qt::LeftEdge},
            {{3, 200}, Qt::LeftEdge},
            {{4, 200}, {}},
            {{217, 200}, Qt::RightEdge},
            {{214, 200}, Qt::RightEdge},
            {{213, 200}, {}},
            {{109, 419}, Qt::BottomEdge},
            {{109, 415}, Qt::Edges{}},
            {{109, 416}, Qt::BottomEdge},
            {{0, 419}, Qt::LeftEdge | Qt::BottomEdge},
            {{15, 418}, Qt::LeftEdge | Qt::BottomEdge},
            {{16, 418}, Qt::BottomEdge},
            {{1, 404}, Qt::LeftEdge | Qt::BottomEdge},
            {{1, 403}, Qt::LeftEdge},
            {{217, 419}, Qt::RightEdge | Qt::BottomEdge},
            {{202, 417}, Qt::RightEdge | Qt::BottomEdge},
            {{201, 417}, Qt::BottomEdge},
            {{216, 404}, Qt::RightEdge | Qt::BottomEdge},
        };
        for (const auto& one : cases)
            QVERIFY2(ResizeEdges::At(size, one.at) == one.edges,
                     qPrintable(QStringLiteral("%1,%2").arg(one.at.x()).arg(one.at.y())));
    }

    // A left press on the bar beside the close button asks the window system for a move (which
    // it takes only while that button is down), once; other buttons do not.
    void pressAsksForMove() {
        PictureDir pictures;
        TGameBoard board(WithTitleBar(true));
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        OwnTitleBar* bar = board.TitleBar();
        // The offscreen platform cannot move a window: asked, it answers no, harmlessly.
        QVERIFY(!bar->startMove());
        int moves = 0;
        bar->startMove = [&moves] { return ++moves, true; };
        for (const QPoint at : {QPoint(2, 2), QPoint(bar->width() / 2, bar->height() - 1),
                                QPoint(bar->CloseButton().left() - 1, 1)}) {
            QTest::mousePress(bar, Qt::LeftButton, {}, at);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
        }
        QCOMPARE(moves, 3);
        QTest::mousePress(bar, Qt::RightButton, {}, QPoint(2, 2));
        QTest::mousePress(bar, Qt::MiddleButton, {}, QPoint(2, 2));
        QCOMPARE(moves, 3);
        QVERIFY(board.isVisible());
    }
};

QTEST_MAIN(OwnTitleBarTest)
#include "own_title_bar_test.moc"
