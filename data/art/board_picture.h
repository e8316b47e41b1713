// The main window's picture, composed with the game's own drawing steps: the
// empty board, the pixel-by-pixel fall of a drop, the animation tick and the
// cursor row, each tile drawn with the teal mask over what the cell held.
#pragma once

#include <QImage>
#include <array>

namespace mofu::art {

class BoardPicture {
  public:
    explicit BoardPicture(const QImage& strip);

    void EmptyBoard();
    // The fall of a drop into `column` (1 to 7), step by step; with `lastStep`
    // the fall is caught in the middle and the piece is not stored.
    void Drop(int side, int column, int phase, int lastStep = -1);
    // Every piece drawn with its side's frame for `phase` (0 to 3).
    void Tick(int phase);
    // The top row redrawn with the cursor over `column`.
    void Cursor(int column);

    const QImage& Image() const { return buffer_; }

  private:
    void Draw(int tile, int x, int y);

    QImage strip_;
    QImage buffer_;
    std::array<std::array<int, 8>, 9> pieces_{};  // side, or -1 for an empty cell
};

}  // namespace mofu::art
