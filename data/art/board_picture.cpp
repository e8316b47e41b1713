/*
 * Composes the board in an off-screen buffer of 9 by 8 cells, while a grid indexed by column, then
 * row, remembers which side holds each cell. The constructor leaves the buffer black, so
 * EmptyBoard comes first; Drop then adds to the grid, and Tick redraws from it.
 */
#include "board_picture.h"

#include "masked_draw.h"

namespace mofu::art {
namespace {

constexpr int kCell = 32;

// The phase may grow without wrapping but must not be negative: side 1 at phase 6 takes entry 2,
// tile 5.
int Frame(int side, int phase) {
    static constexpr int kFrames[2][4] = {{0, 1, 2, 1}, {3, 4, 5, 4}};
    return kFrames[side][phase % 4];
}

}  // namespace

BoardPicture::BoardPicture(const QImage& strip)
    : strip_(strip.convertToFormat(QImage::Format_RGB32)),
      buffer_(9 * kCell, 8 * kCell, QImage::Format_RGB32) {
    buffer_.fill(Qt::black);
    for (auto& column : pieces_) column.fill(-1);
}

void BoardPicture::EmptyBoard() {
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 9; ++c) {
            Draw(8, c * kCell, r * kCell);
            if (c >= 1 && c <= 7 && r >= 1 && r <= 6) Draw(6, c * kCell, r * kCell);
        }
    }
    for (auto& column : pieces_) column.fill(-1);
}

// A fall into an empty column lands in row 6 after 32 * 5 = 160 steps, at y = 32 + 160 = 192.
// Stopping early skips both the closing tile and the grid entry.
void BoardPicture::Drop(int side, int column, int phase, int lastStep) {
    int landing = 6;
    while (landing > 1 && pieces_[column][landing] >= 0) --landing;
    const int steps = kCell * (landing - 1);
    for (int i = 0; i <= steps; ++i) {
        if (lastStep >= 0 && i > lastStep) return;
        Draw(Frame(side, phase), kCell * column, kCell + i);
        if (i >= kCell) Draw(6, kCell * column, kCell * (i / kCell));
    }
    Draw(6, kCell * column, kCell * landing);
    pieces_[column][landing] = side;
}

void BoardPicture::Tick(int phase) {
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 7; ++c) {
            if (pieces_[c][r] >= 0) Draw(Frame(pieces_[c][r], phase), kCell * c, kCell * r);
        }
    }
}

void BoardPicture::Cursor(int column) {
    for (int c = 1; c <= 7; ++c) {
        Draw(6, kCell * c, kCell);
        if (c == column) Draw(7, kCell * c, kCell);
    }
}

void BoardPicture::Draw(int tile, int x, int y) {
    DrawMaskedTile(buffer_, strip_, tile, x, y);
}

}  // namespace mofu::art
