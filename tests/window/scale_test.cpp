// The board at scale factors from 1 to 3, on the real window's device pixels: the picture
// fills the client area exactly, the pointer's column is the column drawn under it, and
// what a present leaves on the screen is the whole back buffer scaled, however little it
// sent. The scale factor is fixed for a process, so each sweep runs this program again
// once per factor, with only the test for one factor.
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QRandomGenerator>
#include <QBackingStore>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "platform/files/image_list.h"
#include "window/board_view.h"
#include "window/device_pixels.h"
#include "window/game_board.h"
#include "window/sharp_scale.h"
#include "window_test_support.h"

using namespace mofu;
using namespace mofu::test;

namespace {

// Set in the runs for one factor; the sweeps themselves run without it.
bool InOneFactorRun() {
    return qEnvironmentVariableIsSet("MOFU_SCALE_TEST_FACTOR");
}

// Runs this program's test `function` at each factor; reports the first that fails.
void Sweep(const char* function, const QList<double>& factors) {
    for (const double factor : factors) {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(factor));
        environment.insert(QStringLiteral("MOFU_SCALE_TEST_FACTOR"), QString::number(factor));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(function)});
        QVERIFY(run.waitForFinished(-1));
        const QString output = QString::fromLocal8Bit(run.readAll());
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                 qPrintable(QStringLiteral("at %1:\n%2").arg(factor).arg(output)));
        QVERIFY2(!output.contains(QStringLiteral("SKIP")),
                 qPrintable(QStringLiteral("at %1:\n%2").arg(factor).arg(output)));
    }
}

// The window's device pixels: its backing store, which the window system is sent from and
// which keeps what was painted between presents.
QImage DevicePixels(QWidget& window) {
    QPaintDevice* device = window.backingStore()->paintDevice();
    if (!device || device->devType() != QInternal::Image) return {};
    return static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
}

QImage ScaledWhole(const QImage& picture, QSize device) {
    QImage scaled(device, QImage::Format_RGB32);
    SharpScale(picture.size(), device).Scale(picture, scaled);
    return scaled;
}

// The first row and column where the window's pixels in `area` differ from `expected`.
QString Differences(const QImage& shown, QRect area, const QImage& expected) {
    if (!shown.rect().contains(area)) return QStringLiteral("the picture is outside the window");
    for (int y = 0; y < area.height(); ++y) {
        const auto* have = reinterpret_cast<const QRgb*>(shown.constScanLine(area.top() + y)) +
                           area.left();
        const auto* want = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < area.width(); ++x)
            if ((have[x] & 0xFFFFFF) != (want[x] & 0xFFFFFF))
                return QStringLiteral("picture pixel %1,%2 is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(have[x] & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(want[x] & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    }
    return {};
}

// A pointer motion at a device pixel, through the window system's way in: Qt gets the
// device position and works out the logical ones itself.
void PointerAt(QWidget& window, QPoint device) {
    QWindow* handle = window.windowHandle();
    const qreal ratio = handle->devicePixelRatio();
    const QPointF local = QPointF(device) / ratio;
    static int time = 0;
    qt_handleMouseEvent(handle, local, handle->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                        QEvent::MouseMove, Qt::NoModifier, time += 20);
    QCoreApplication::processEvents();
}

// Nine tile columns, each its own colour: a mixed pixel at a seam is nearest in colour
// to the column that covers most of it.
QRgb ColumnColour(int column) {
    return qRgb(28 * column, 255 - 28 * column, column % 2 == 0 ? 0 : 255);
}

int NearestColumn(QRgb pixel) {
    int best = 0;
    int bestDistance = INT_MAX;
    for (int column = 0; column < 9; ++column) {
        const QRgb colour = ColumnColour(column);
        const int r = qRed(pixel) - qRed(colour), g = qGreen(pixel) - qGreen(colour),
                  b = qBlue(pixel) - qBlue(colour);
        const int distance = r * r + g * g + b * b;
        if (distance < bestDistance) {
            best = column;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

class ScaleTest : public QObject {
    Q_OBJECT
  private slots:
    void pictureFitsAtEveryFactor() {
        if (InOneFactorRun()) QSKIP("the sweep itself");
        QList<double> factors;
        for (int step = 0; step <= 40; ++step) factors.append(1.0 + step * 0.05);
        Sweep("pictureFitsTheWindow", factors);
    }
    void columnsAtEveryFactor() {
        if (InOneFactorRun()) QSKIP("the sweep itself");
        Sweep("pointerColumnIsTheDrawnColumn", {1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3});
    }
    void presentsAtEveryFactor() {
        if (InOneFactorRun()) QSKIP("the sweep itself");
        Sweep("presentsShowTheWholePicture", {1, 1.25, 1.5, 2, 3});
    }

    // The picture's device rectangle reaches the window's right and bottom edges and holds
    // the whole back buffer scaled to it: no row or column cut off, none left unpainted.
    void pictureFitsTheWindow() {
        if (!InOneFactorRun()) QSKIP("run by pictureFitsAtEveryFactor");
        PictureDir pictures;
        TGameBoard board;
        board.Timer()->stop();
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        for (const bool game : {false, true}) {
            if (game) board.StartClick();  // the frame's last row and column are its edges
            const QImage shown = DevicePixels(board);
            const QRect picture = board.View()->DevicePicture();
            QCOMPARE(picture.right(), shown.width() - 1);
            QCOMPARE(picture.bottom(), shown.height() - 1);
            const QString wrong =
                Differences(shown, picture, ScaledWhole(board.BackBuffer(), picture.size()));
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
    }

    // Every device pixel of the client area across, the pointer over it picks the column
    // whose colour is drawn there; in the game, that is the column of the ring.
    void pointerColumnIsTheDrawnColumn() {
        if (!InOneFactorRun()) QSKIP("run by columnsAtEveryFactor");
        QImage stripes(288, 256, QImage::Format_RGB32);
        for (int column = 0; column < 9; ++column)
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 32; ++x) stripes.setPixel(32 * column + x, y, ColumnColour(column));
        QMainWindow striped;
        auto* view = new BoardView(stripes, &striped);
        striped.setCentralWidget(view);
        striped.show();
        QVERIFY(QTest::qWaitForWindowExposed(&striped));
        int reported = -1;
        view->onMouseMove = [&](int x, int) { reported = x; };
        const QImage shown = DevicePixels(striped);
        const QRect picture = view->DevicePicture();
        const int row = picture.top() + picture.height() / 2;
        std::vector<int> drawn;
        for (int x = picture.left(); x <= picture.right(); ++x) {
            drawn.push_back(NearestColumn(shown.pixel(x, row)));
            PointerAt(striped, {x, row});
            QVERIFY2(reported / 32 == drawn.back(),
                     qPrintable(QStringLiteral("device x %1 shows column %2, the pointer gives %3")
                                    .arg(x)
                                    .arg(drawn.back())
                                    .arg(reported / 32)));
        }

        PictureDir pictures;
        TGameBoard board;
        board.Timer()->stop();
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QCOMPARE(board.View()->DevicePicture().left(), picture.left());
        QCOMPARE(board.View()->DevicePicture().width(), picture.width());
        board.StartClick();
        const QRect boardPicture = board.View()->DevicePicture();
        PointerAt(board, boardPicture.center());  // into the window first
        // The first and the last device pixel of every column, both edges of every seam.
        for (int i = 0; i < static_cast<int>(drawn.size()); ++i) {
            const bool edge = i == 0 || i + 1 == static_cast<int>(drawn.size()) ||
                              drawn[i - 1] != drawn[i] || drawn[i + 1] != drawn[i];
            if (!edge || drawn[i] < 1 || drawn[i] > 7) continue;
            const int x = boardPicture.left() + i;
            PointerAt(board, {x, boardPicture.top() + boardPicture.height() / 2});
            QVERIFY2(board.State().CursorCol == drawn[i],
                     qPrintable(QStringLiteral("device x %1 shows column %2; the ring is in %3")
                                    .arg(x)
                                    .arg(drawn[i])
                                    .arg(int(board.State().CursorCol))));
        }
    }

    // Random tiles drawn anywhere (partly outside too) and presented in random batches, with
    // repaints of random parts between: after each, the window shows exactly the whole back
    // buffer scaled by this factor's method.
    void presentsShowTheWholePicture() {
        if (!InOneFactorRun()) QSKIP("run by presentsAtEveryFactor");
        QImage backBuffer = MakeBackdrop();
        ImageList tiles(32, 32);
        const QImage strip = MakeTileStrip();
        for (int tile = 0; tile < 9; ++tile)
            tiles.Add(strip.copy(32 * tile, 0, 32, 32), QColor::fromRgb(kTeal));
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&Game"));  // the picture below a menu bar
        auto* view = new BoardView(backBuffer, &window);
        window.setCentralWidget(view);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QRandomGenerator random(23);
        long presents = 0;
        for (int round = 0; round < 400; ++round) {
            // A repaint comes with nothing drawn since the last present, as in the game.
            const bool repaint = random.bounded(8) == 0;
            const int draws = repaint ? 0 : static_cast<int>(random.bounded(4));
            for (int d = 0; d < draws; ++d) {
                const int x = static_cast<int>(random.bounded(-40, 300));
                const int y = static_cast<int>(random.bounded(-40, 270));
                view->Drawn(tiles.Draw(backBuffer, x, y, static_cast<int>(random.bounded(9))));
            }
            if (repaint) {
                const QRect part(static_cast<int>(random.bounded(288)),
                                 static_cast<int>(random.bounded(256)),
                                 static_cast<int>(random.bounded(1, 100)),
                                 static_cast<int>(random.bounded(1, 100)));
                view->repaint(part);  // as an expose asks, with nothing drawn
            } else {
                view->Present();
                ++presents;
            }
            const QImage shown = DevicePixels(window);
            const QRect picture = view->DevicePicture();
            const QString wrong = Differences(shown, picture, ScaledWhole(backBuffer, picture.size()));
            QVERIFY2(wrong.isEmpty(),
                     qPrintable(QStringLiteral("round %1: %2").arg(round).arg(wrong)));
        }
        QVERIFY(presents > 300);
    }
};

QTEST_MAIN(ScaleTest)
#include "scale_test.moc"
