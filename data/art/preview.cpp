/*
 * Turns the generated art into PNG sheets for viewing by eye. WritePreviews loads the tile strip
 * once, has each helper compose a picture from it or from the other data files, and then saves
 * them all. The board scenes replay drops, ticks and cursor moves through BoardPicture; Zoom, Row
 * and Column arrange the results.
 */
#include "preview.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTextStream>
#include <array>
#include <vector>

#include "board_picture.h"

namespace mofu::art {
namespace {

// A file that cannot be opened gives the same empty array as an empty one, which Waveform accepts.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage Zoom(const QImage& image, int factor) {
    // Fast transformation repeats pixels instead of blending them, so single pixels stay sharp
    // when enlarged.
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Lays `images` out left to right on `background`, with a gap between them.
QImage Row(const std::vector<QImage>& images, const QColor& background) {
    constexpr int kGap = 8;
    // The gap also surrounds the row: two images 32 wide need 8 + 40 + 40 = 88.
    int width = kGap;
    int height = 0;
    for (const QImage& image : images) {
        width += image.width() + kGap;
        height = std::max(height, image.height());
    }
    QImage row(width, height + 2 * kGap, QImage::Format_ARGB32);
    row.fill(background);
    QPainter painter(&row);
    int x = kGap;
    for (const QImage& image : images) {
        painter.drawImage(x, kGap, image);
        x += image.width() + kGap;
    }
    return row;
}

QImage Column(const std::vector<QImage>& rows) {
    int width = 0;
    int height = 0;
    for (const QImage& row : rows) {
        width = std::max(width, row.width());
        height += row.height();
    }
    // The sheet is as wide as its widest row; narrower ones leave white on the right.
    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int y = 0;
    for (const QImage& row : rows) {
        painter.drawImage(0, y, row);
        y += row.height();
    }
    return sheet;
}

// A game in progress: pieces animated through every frame, the cursor, and a
// piece caught in mid-fall.
QImage GamePicture(const QImage& strip, int fallStep) {
    BoardPicture board(strip);
    board.EmptyBoard();
    const int moves[] = {4, 4, 3, 5, 5, 2, 6, 3, 3, 4, 2, 1};
    int phase = 0;
    for (size_t m = 0; m < std::size(moves); ++m) {
        board.Drop(static_cast<int>(m % 2), moves[m], phase);
        // Two ticks follow each drop, so twelve drops bring the phase to 24; Frame wraps it.
        for (int t = 0; t < 2; ++t) board.Tick(++phase);
    }
    // The cursor goes before the tick because it repaints the whole top row.
    board.Cursor(5);
    board.Tick(++phase);
    // No move above uses column 7, so its fall has the full 160 steps and a `fallStep` below that
    // stops in the air.
    board.Drop(0, 7, phase, fallStep);
    return board.Image();
}

// A full column under the cursor: the next tick draws its top piece over the
// cursor tile.
QImage FullColumnPicture(const QImage& strip) {
    BoardPicture board(strip);
    board.EmptyBoard();
    int phase = 0;
    // Six drops fill column 4 from row 6 up to row 1, where the cursor is drawn.
    for (int m = 0; m < 6; ++m) board.Drop(m % 2, 4, phase);
    board.Drop(1, 3, phase);
    board.Cursor(4);
    board.Tick(++phase);
    board.Tick(++phase);
    return board.Image();
}

// The drop sound's waveform.
QImage Waveform(const QByteArray& wav) {
    constexpr int kHeader = 44;
    // An empty array makes the count negative: the plot is then one pixel wide and the loop does
    // not run.
    const int count = (wav.size() - kHeader) / 2;
    QImage plot(std::max(count / 4, 1), 128, QImage::Format_RGB32);
    plot.fill(Qt::white);
    QPainter painter(&plot);
    painter.setPen(QColor(200, 200, 200));
    painter.drawLine(0, 64, plot.width(), 64);
    painter.setPen(QColor(200, 60, 110));
    for (int i = 0; i < count; ++i) {
        const auto lo = static_cast<uchar>(wav[kHeader + 2 * i]);
        const auto hi = static_cast<uchar>(wav[kHeader + 2 * i + 1]);
        // The bytes are joined unsigned, and the cast to 16 bits brings the sign back.
        const auto sample = static_cast<int16_t>(lo | (hi << 8));
        // Four samples share a pixel column. The extremes -32768 and 32767 land at y = 127 and y =
        // 2, inside the 128 rows.
        painter.drawPoint(i / 4, 64 - sample * 63 / 32768);
    }
    return plot;
}

// One column's cells during a fall, a picture every few steps.
QImage FallFilm(const QImage& strip) {
    std::vector<QImage> shots;
    for (int step = 0; step <= 160; step += 10) {
        // Each shot replays the fall on a fresh board, since a drop leaves its pixels in the
        // buffer. The last one, at step 160, runs to the end and settles the piece.
        BoardPicture board(strip);
        board.EmptyBoard();
        board.Drop(1, 3, 0, step);
        // Column 3 covers x from 96 to 127, so the cut shows it with half a cell to its left, and
        // rows 1 to 6 with 8 pixels above and below.
        shots.push_back(Zoom(board.Image().copy(80, 24, 48, 208), 2));
    }
    return Row(shots, QColor(60, 60, 60));
}

QImage IconSheet(const QDir& data) {
    const QImage program(data.filePath("icons/program_icon.bmp"));
    const QImage small(data.filePath("icons/mofu32.png"));
    const QImage medium(data.filePath("icons/mofu48.png"));
    const QImage large(data.filePath("icons/mofu128.png"));
    const QImage smallBmp(data.filePath("icons/mofu32.bmp"));
    std::vector<QImage> rows;
    rows.push_back(
        Row({program, Zoom(program, 4), smallBmp, Zoom(smallBmp, 4)}, QColor(60, 60, 60)));
    // The same icons on a light and a dark ground show how their transparent edges blend with
    // each.
    for (const QColor& background : {QColor(240, 240, 240), QColor(40, 40, 48)}) {
        rows.push_back(Row({small, Zoom(small, 4), medium, Zoom(medium, 3), large}, background));
    }
    return Column(rows);
}

}  // namespace

bool WritePreviews(const QString& dataDir, const QString& outDir) {
    const QDir data(dataDir);
    const QImage strip =
        QImage(data.filePath("mofupatn.bmp")).convertToFormat(QImage::Format_RGB32);
    QDir out(outDir);
    // Creates the output directory itself, with any missing parents.
    if (!out.mkpath(QStringLiteral("."))) return false;
    const struct {
        const char* name;
        QImage image;
    } previews[] = {
        {"icons.png", IconSheet(data)},
        {"title.png", Row({QImage(data.filePath("mofudemo.bmp")),
                           Zoom(QImage(data.filePath("mofudemo.bmp")), 3)},
                          Qt::white)},
        {"strip.png", Zoom(strip, 6)},
        {"game.png", Row({GamePicture(strip, 50), Zoom(GamePicture(strip, 50), 3)}, Qt::white)},
        {"game3x.png", Zoom(GamePicture(strip, 77), 3)},
        {"fullcolumn.png", Zoom(FullColumnPicture(strip), 3)},
        {"sound.png", Waveform(ReadAll(data.filePath("mofu.wav")))},
        {"fall.png", FallFilm(strip)},
    };
    QTextStream log(stdout);
    bool allWritten = true;
    for (const auto& preview : previews) {
        const QString path = out.filePath(QString::fromLatin1(preview.name));
        const bool written = preview.image.save(path);
        log << (written ? "wrote " : "FAILED ") << path << "\n";
        // A failed save is remembered but does not stop the remaining ones.
        allWritten = allWritten && written;
    }
    return allWritten;
}

}  // namespace mofu::art
