// The main window's frame: its menu as a table, its caption and client area, the
// monitor window's settings, and the picture on a high-DPI screen.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QBackingStore>
#include <QtTest>

#include "window/board_view.h"
#include "window/debug_window.h"
#include "window/game_board.h"
#include "window/sharp_scale.h"
#include "window_test_support.h"

using namespace mofu;
using namespace mofu::test;

namespace {

// One row per menu entry in display order: "name|caption|flags", flags from
// c (checkable and checked), u (checkable, unchecked), d (disabled), s (separator), m (submenu).
const char* const kMenuTable[] = {
    "Game|&Game|m",          "Start|&Start|",
    "Stop|Sto&p|d",          "N1||s",
    "Exit|E&xit|",           "Option|&Option|m",
    "PlayMode|&Play Mode|m", "Mode1P|1 Player|c",
    "Mode2P|2 Player|u",     "FirstAttack|&First Attack|m",
    "Attack1P|Player 1|c",   "Attack2P|Computer or Player2|u",
    "Sound|&Sound|c",        "Help|&Help|m",
    "Topic|&Help|",          "N2||s",
    "Varsion|&Varsion|",
};

void Flatten(const QList<QAction*>& actions, QStringList& rows) {
    for (QAction* item : actions) {
        QString flags;
        if (item->menu()) flags += u'm';
        if (item->isSeparator()) flags += u's';
        if (item->isCheckable()) flags += item->isChecked() ? u'c' : u'u';
        if (!item->isEnabled()) flags += u'd';
        rows << QStringLiteral("%1|%2|%3").arg(item->objectName(), item->text(), flags);
        if (item->menu()) Flatten(item->menu()->actions(), rows);
    }
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void menuIsTheDesignedTable() {
        PictureDir pictures;
        TGameBoard board;
        QStringList rows;
        Flatten(board.menuBar()->actions(), rows);
        QStringList expected;
        for (const char* row : kMenuTable) expected << QString::fromUtf8(row);
        QCOMPARE(rows, expected);
        for (QAction* item : board.menuBar()->actions()) QVERIFY(item->shortcut().isEmpty());
    }

    void captionAndClientArea() {
        PictureDir pictures;
        TGameBoard board;
        QCOMPARE(board.windowTitle(), QStringLiteral("もふつみき"));
        QCOMPARE(board.View()->size(), QSize(288, 256));
        QCOMPARE(board.Timer()->interval(), 1000);
        QVERIFY(board.Timer()->isActive());
    }

    void monitorWindowSettings() {
        PictureDir pictures;
        TGameBoard board;
        TDebug debug(&board);
        QCOMPARE(debug.windowTitle(), QStringLiteral("MOFU Debug"));
        QVERIFY(debug.isWindow());
        QVERIFY(!debug.isVisible());
        QCOMPARE(debug.pos(), QPoint(560, 126));
        QCOMPARE(debug.size(), QSize(210, 387));  // the text box fills it
        QCOMPARE(debug.Memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(debug.Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(debug.Memo()->font().pixelSize(), 13);
        QCOMPARE(debug.font().pixelSize(), 12);
        QVERIFY(debug.Memo()->toPlainText().isEmpty());
    }

    // Run with QT_SCALE_FACTOR set: the picture is scaled by the largest whole factor
    // that fits, nearest neighbour, and the mouse stays in picture coordinates.
    // At every scale factor the picture fills the view, sharp-bilinear scaled to its device
    // pixels (at whole factors: every pixel repeated), and the pointer's column is the one
    // drawn under it.
    void highDpiFillsTheView() {
        PictureDir pictures;
        TGameBoard board;
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        const qreal ratio = board.devicePixelRatioF();
        if (ratio == 1.0) QSKIP("needs QT_SCALE_FACTOR above 1");
        const QImage shown =
            board.View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage& picture = board.BackBuffer();
        const QSize device = (QSizeF(picture.size()) * ratio).toSize();
        QCOMPARE(shown.size(), device);
        QImage expected(device, QImage::Format_RGB32);
        SharpScale(picture.size(), device).Scale(picture, expected);
        for (int y = 0; y < device.height(); ++y)
            for (int x = 0; x < device.width(); ++x)
                if (shown.pixel(x, y) != expected.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("device pixel %1,%2 differs").arg(x).arg(y)));
        board.StartClick();
        for (const int x : {40, 100, 250}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 100),
                             board.View()->mapToGlobal(QPointF(x, 100)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(board.View(), &move);
            QCOMPARE(int(board.State().CursorCol), x / 32);
        }
    }

    // Each item of the menu bar draws its own stretch of the line under it; at fractional
    // factors their edges fell between device pixels and left gaps in the line.
    void menuBarLineUnbroken() {
        PictureDir pictures;
        TGameBoard board;
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        // What the window shows, as its backing store holds it, not a fresh rendering.
        QApplication::processEvents();
        QPaintDevice* store = board.backingStore()->paintDevice();
        QVERIFY(store && store->devType() == QInternal::Image);
        const qreal ratio = board.devicePixelRatioF();
        const QRect barArea(board.menuBar()->mapTo(&board, QPoint(0, 0)), board.menuBar()->size());
        const QRect device((QPointF(barArea.topLeft()) * ratio).toPoint(),
                           (QSizeF(barArea.size()) * ratio).toSize());
        const QImage bar =
            static_cast<QImage*>(store)->copy(device).convertToFormat(QImage::Format_RGB32);
        const int rows = qCeil(ratio) + 1;
        for (int y = bar.height() - rows; y < bar.height(); ++y)
            for (int x = 1; x < bar.width(); ++x)
                if (bar.pixel(x, y) != bar.pixel(0, y))
                    QFAIL(qPrintable(QStringLiteral("device row %1 changes at x %2").arg(y).arg(x)));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
