#include "preview.h"

#include <QDir>
#include <QPainter>
#include <QTextStream>
#include <array>
#include <vector>

#include "masked_draw.h"

namespace mofu::art {
namespace {

QImage Zoom(const QImage& image, int factor) {
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Lays `images` out left to right on `background`, with a gap between them.
QImage Row(const std::vector<QImage>& images, const QColor& background) {
    constexpr int kGap = 8;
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

// The main window's picture, composed with the game's own drawing steps.
class BoardPicture {
  public:
    explicit BoardPicture(const QImage& strip)
        : strip_(strip), buffer_(288, 256, QImage::Format_RGB32) {
        buffer_.fill(Qt::black);
    }

    void ShowBackdrop(const QImage& backdrop) {
        buffer_ = backdrop.convertToFormat(QImage::Format_RGB32);
    }

    void EmptyBoard() {
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 9; ++c) {
                Draw(8, c * 32, r * 32);
                if (c >= 1 && c <= 7 && r >= 1 && r <= 6) Draw(6, c * 32, r * 32);
            }
        }
        for (auto& column : pieces_) column.fill(-1);
    }

    // The fall of a drop, step by step; with `lastStep` the fall is caught in
    // the middle and the piece is not stored.
    void Drop(int side, int column, int phase, int lastStep = -1) {
        int landing = 6;
        while (pieces_[column][landing] >= 0) --landing;
        const int steps = 32 * (landing - 1);
        for (int i = 0; i <= steps; ++i) {
            if (lastStep >= 0 && i > lastStep) return;
            Draw(Frame(side, phase), 32 * column, 32 + i);
            if (i >= 32) Draw(6, 32 * column, 32 * (i / 32));
        }
        Draw(6, 32 * column, 32 * landing);
        pieces_[column][landing] = side;
    }

    void Tick(int phase) {
        for (int r = 1; r <= 6; ++r) {
            for (int c = 1; c <= 7; ++c) {
                if (pieces_[c][r] >= 0) Draw(Frame(pieces_[c][r], phase), 32 * c, 32 * r);
            }
        }
    }

    void Cursor(int column) {
        for (int c = 1; c <= 7; ++c) {
            Draw(6, 32 * c, 32);
            if (c == column) Draw(7, 32 * c, 32);
        }
    }

    const QImage& Image() const { return buffer_; }

  private:
    static int Frame(int side, int phase) {
        static constexpr int kFrames[2][4] = {{0, 1, 2, 1}, {3, 4, 5, 4}};
        return kFrames[side][phase % 4];
    }
    void Draw(int tile, int x, int y) { DrawMaskedTile(buffer_, strip_, tile, x, y); }

    QImage strip_;
    QImage buffer_;
    std::array<std::array<int, 8>, 9> pieces_{};
};

// A game in progress: pieces animated through every frame, the cursor, and a
// piece caught in mid-fall.
QImage GamePicture(const QImage& strip, int fallStep) {
    BoardPicture board(strip);
    board.EmptyBoard();
    const int moves[] = {4, 4, 3, 5, 5, 2, 6, 3, 3, 4, 2, 1};
    int phase = 0;
    for (size_t m = 0; m < std::size(moves); ++m) {
        board.Drop(static_cast<int>(m % 2), moves[m], phase);
        for (int t = 0; t < 2; ++t) board.Tick(++phase);
    }
    board.Cursor(5);
    board.Tick(++phase);
    board.Drop(0, 7, phase, fallStep);
    return board.Image();
}

// One column's cells during a fall, a picture every few steps.
QImage FallFilm(const QImage& strip) {
    std::vector<QImage> shots;
    for (int step = 0; step <= 160; step += 10) {
        BoardPicture board(strip);
        board.EmptyBoard();
        board.Drop(1, 3, 0, step);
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
        {"fall.png", FallFilm(strip)},
    };
    QTextStream log(stdout);
    bool allWritten = true;
    for (const auto& preview : previews) {
        const QString path = out.filePath(QString::fromLatin1(preview.name));
        const bool written = preview.image.save(path);
        log << (written ? "wrote " : "FAILED ") << path << "\n";
        allWritten = allWritten && written;
    }
    return allWritten;
}

}  // namespace mofu::art
