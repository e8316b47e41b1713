// The board picture: tiles cut from the strip, the mask colour, the empty board,
// the backdrop, and what happens when a picture cannot be used.
#include <QFile>
#include <QtTest>

#include "platform/files/image_list.h"
#include "window/board_view.h"
#include "window/game_board.h"
#include "window/pictures.h"
#include "window_test_support.h"

using namespace mofu;
using namespace mofu::test;

// Checks the board picture pixel by pixel against images built in memory. The tests that make a
// board first set up a PictureDir with the pictures it is to find, because the TGameBoard
// constructor already loads them and throws PictureError when one cannot be used. The good cases
// then compare BackBuffer() with the expected image, before and after StartClick() and
// StopClick(). The failing cases spoil one file first and look for fixed words in the exception's
// message.
class GraphicsTest : public QObject {
    Q_OBJECT

  private:
    // Columns and rows count from the picture's corner, frame included: cell (1, 1), the first
    // playing cell, starts at pixel (32, 32).
    static QImage Cell(const QImage& picture, int c, int r) {
        return picture.copy(32 * c, 32 * r, 32, 32);
    }

    // What a tile drawn over `under` looks like: teal pixels let `under` through.
    static QImage TileOver(int tile, const QImage& under) {
        // QImage's == treats images of different formats as different, so the expected picture is
        // made RGB32 like the back buffer.
        QImage out = under.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (!TileIsTealAt(tile, x, y)) out.setPixel(x, y, TileColour(tile));
        return out;
    }

  private slots:
    void maskColourIsExactlyTeal() {
        // One pixel of each kind: exactly teal, and teal off by one in each channel.
        QImage tile(32, 32, QImage::Format_RGB32);
        tile.fill(qRgb(200, 10, 10));
        const QRgb kinds[] = {kTeal, qRgb(1, 128, 128), qRgb(0, 127, 128), qRgb(0, 128, 129)};
        // The four kinds lie at x = 0 to 3 of the top row. Drawn at (3, 2) they land at x = 3 to
        // 6, y = 2, where only the first may leave the target's colour standing.
        for (int i = 0; i < 4; ++i) tile.setPixel(i, 0, kinds[i]);
        ImageList list(32, 32);
        list.Add(tile, QColor(0, 128, 128));
        QImage target(40, 40, QImage::Format_RGB32);
        target.fill(qRgb(5, 5, 5));
        list.Draw(target, 3, 2, 0);
        QCOMPARE(target.pixel(3, 2), qRgb(5, 5, 5));
        for (int i = 1; i < 4; ++i) QCOMPARE(target.pixel(3 + i, 2), kinds[i]);
        QCOMPARE(target.pixel(3 + 10, 2 + 10), qRgb(200, 10, 10));
        QCOMPARE(target.pixel(2, 2), qRgb(5, 5, 5));  // outside the tile: untouched
    }

    void backdropIsShownAtCreationAndAfterStop() {
        const QImage backdrop = MakeBackdrop(300, 260);  // larger: the top-left corner is used
        PictureDir dir(backdrop);
        TGameBoard board;
        const QImage expected = backdrop.copy(0, 0, 288, 256).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(board.BackBuffer(), expected);
        board.StartClick();
        // Shows that starting really replaced the backdrop; otherwise the last comparison would
        // pass even if StopClick() drew nothing.
        QVERIFY(board.BackBuffer() != expected);
        board.StopClick();
        QCOMPARE(board.BackBuffer(), expected);
    }

    void smallBackdropSitsTopLeftOverAPlainFill() {
        const QImage small = MakeBackdrop(100, 50);
        PictureDir dir(small);
        TGameBoard board;
        QCOMPARE(board.BackBuffer().copy(0, 0, 100, 50),
                 small.convertToFormat(QImage::Format_RGB32));
        // The fill colour itself is left open: the far corner is the sample, and the first pixel
        // right of the 100 x 50 picture and the first one below it must match.
        const QRgb fill = board.BackBuffer().pixel(287, 255);
        QCOMPARE(board.BackBuffer().pixel(100, 0), fill);
        QCOMPARE(board.BackBuffer().pixel(0, 50), fill);
    }

    void emptyBoardIsFrameEverywhereAndHoleOverFrameInPlayingCells_data() {
        QTest::addColumn<QSize>("stripSize");
        QTest::newRow("exact strip") << QSize(288, 32);
        // Nine tiles need 288 x 32. The extra 32 columns and 8 rows must neither shift a tile nor
        // count as a tenth one.
        QTest::newRow("wider and taller strip") << QSize(320, 40);
    }

    void emptyBoardIsFrameEverywhereAndHoleOverFrameInPlayingCells() {
        QFETCH(QSize, stripSize);
        PictureDir dir(MakeBackdrop(), MakeTileStrip(stripSize.width(), stripSize.height()));
        TGameBoard board;
        board.StartClick();
        QImage frame(32, 32, QImage::Format_RGB32);
        frame.fill(TileColour(8));
        const QImage hole = TileOver(6, frame);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 9; ++c) {
                // The picture is 9 x 8 cells with a frame one cell wide: (7, 6) is the last
                // playing cell, (7, 7) is frame again.
                const bool playing = c >= 1 && c <= 7 && r >= 1 && r <= 6;
                QVERIFY2(Cell(board.BackBuffer(), c, r) == (playing ? hole : frame),
                         qPrintable(QStringLiteral("cell %1,%2").arg(c).arg(r)));
            }
        QCOMPARE(board.Tiles().Count(), 9);
    }

    // Looked for in the working directory first, then beside the program: the message names
    // the first place and says the second was looked at too.
    void missingPictureIsNamedInTheWorkingDirectory() {
        PictureDir dir;
        // The test also relies on no file of this name lying beside the test program, as the
        // second lookup would find it and nothing would be thrown.
        QFile::remove(dir.FilePath(QStringLiteral("mofudemo.bmp")));
        try {
            TGameBoard board;
            QFAIL("the window was created");
        } catch (const PictureError& error) {
            const QString message = QString::fromUtf8(error.what());
            const QString inWorkingDir =
                QFileInfo(QDir::current(), QStringLiteral("mofudemo.bmp")).absoluteFilePath();
            // The quotes make sure the path stands in the message whole, not as the start of a
            // longer one.
            QVERIFY2(message.contains(QLatin1Char('"') + inWorkingDir + QLatin1Char('"')),
                     qPrintable(message));
            QVERIFY2(message.contains(QCoreApplication::applicationDirPath()), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("looked at too")), qPrintable(message));
        }
    }

    void unusablePictureNamesTheFileAndSaysWhatIsWrong_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");  // empty: the file is missing; "<dir>": a folder
        QTest::addColumn<QString>("says");

        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            MakeTileStrip().save(&buffer, "PNG");
        }
        QByteArray smallStrip;
        {
            QBuffer buffer(&smallStrip);
            buffer.open(QIODevice::WriteOnly);
            // One pixel too narrow for nine tiles; the message must give the size found.
            MakeTileStrip(287, 32).save(&buffer, "BMP");
        }
        // A valid 54-byte header that claims 100000 x 100000 pixels at 24 bits.
        QByteArray absurd(54, '\0');
        // Writes a number lowest byte first, as bitmap headers store it: 100000 is 0x186A0 and
        // becomes A0 86 01 00.
        auto put32 = [&absurd](int at, quint32 v) {
            for (int i = 0; i < 4; ++i) absurd[at + i] = char((v >> (8 * i)) & 0xFF);
        };
        absurd[0] = 'B';
        absurd[1] = 'M';
        put32(2, 54);
        put32(10, 54);
        put32(14, 40);
        // Width and height. At 3 bytes a pixel they claim 30,000,000,000 bytes, so the size has to
        // be refused from the header alone.
        put32(18, 100000);
        put32(22, 100000);
        absurd[26] = 1;
        absurd[28] = 24;

        QTest::newRow("missing backdrop") << "mofudemo.bmp" << QByteArray() << "does not exist";
        QTest::newRow("unreadable strip")
            << "mofupatn.bmp" << QByteArray("<dir>") << "cannot be read";
        QTest::newRow("strip is a PNG") << "mofupatn.bmp" << png << "not a Windows bitmap";
        QTest::newRow("garbage backdrop")
            << "mofudemo.bmp" << QByteArray("hello") << "not a Windows bitmap";
        QTest::newRow("strip too small") << "mofupatn.bmp" << smallStrip << "287 x 32";
        QTest::newRow("absurd header") << "mofupatn.bmp" << absurd << "impossible size";
        QByteArray backdrop;
        {
            QBuffer buffer(&backdrop);
            buffer.open(QIODevice::WriteOnly);
            MakeBackdrop().save(&buffer, "BMP");
        }
        // Cut at the end, so the header stays valid and only pixel data is missing.
        QTest::newRow("backdrop cut short")
            << "mofudemo.bmp" << backdrop.left(backdrop.size() - 1000) << "cut short";
    }

    void unusablePictureNamesTheFileAndSaysWhatIsWrong() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        PictureDir dir;
        // Removed in every case: mkdir() below would fail while a file has that name, and for
        // empty content this removal is the whole setup.
        QFile::remove(dir.FilePath(file));
        if (content == "<dir>") {
            QVERIFY(QDir(dir.FilePath(QString())).mkdir(file));
        } else if (!content.isEmpty()) {
            QFile out(dir.FilePath(file));
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The file is closed, and so flushed, when this branch ends, before the board reads
            // it.
            out.write(content);
        }
        // A missing file is looked for beside the program too; the message names that place.
        try {
            TGameBoard board;
            QFAIL("the window was created");
        } catch (const PictureError& error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(file), qPrintable(message));
            QVERIFY2(message.contains(says), qPrintable(message));
        }
    }
};

// Creates the application object before the tests run; the board's widgets and
// applicationDirPath() need it.
QTEST_MAIN(GraphicsTest)
#include "graphics_test.moc"
