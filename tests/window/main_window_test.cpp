// The main window's frame: its menu as a table, its caption and client area, the
// monitor window's settings, and the picture on a high-DPI screen.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QtTest>

#include "window/board_view.h"
#include "window/debug_window.h"
#include "window/game_board.h"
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
    void highDpiScalesByWholeFactors() {
        PictureDir pictures;
        TGameBoard board;
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        const qreal ratio = board.devicePixelRatioF();
        if (ratio == 1.0) QSKIP("needs QT_SCALE_FACTOR above 1");
        const int factor = int(ratio);
        const QImage shown = board.View()->grab().toImage();
        const QImage& picture = board.BackBuffer();
        for (const QPoint at : {QPoint(0, 0), QPoint(100, 37), QPoint(287, 255)})
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx)
                    QCOMPARE(shown.pixel(at.x() * factor + dx, at.y() * factor + dy),
                             picture.pixel(at));
        board.StartClick();
        // Logical x 100 is device pixel 100 * ratio, picture x 100 * ratio / factor.
        QMouseEvent move(QEvent::MouseMove, QPointF(100, 100),
                         board.View()->mapToGlobal(QPointF(100, 100)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(board.View(), &move);
        QCOMPARE(int(board.State().CursorCol), int(100 * ratio / factor) / 32);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
