// Reading the backdrop and the tile strip. A picture that cannot be used is an
// error that names the file and says what is wrong; the program cannot go on.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <stdexcept>

namespace mofu {

inline constexpr int kPictureWidth = 288;
inline constexpr int kPictureHeight = 256;
inline constexpr int kTileSize = 32;
inline constexpr int kTileCount = 9;
inline constexpr int kMaxBitmapSide = 16384;  // larger headers are refused before any allocation
// Larger files are not read at all: the toolkit's reader would refuse their pictures anyway.
inline constexpr qint64 kMaxPictureFileBytes = 128 * 1024 * 1024;

// Pixels of exactly this colour in a tile are transparent: teal, red 0, green 128, blue 128.
inline constexpr QRgb kMaskColour = 0xFF008080;

// The tiles that are not pieces (0-2 are side 0's frames, 3-5 side 1's).
inline constexpr int kEmptyCellTile = 6;
inline constexpr int kCursorTile = 7;
inline constexpr int kFrameTile = 8;

class PictureError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Loads a Windows bitmap found by its bare name (see FindDataFile) as RGB32.
// Throws PictureError when it is missing, not an ordinary file, far too large, unreadable, not a
// bitmap, cut short, of a kind the reader cannot decode, claims an absurd size, or
// is smaller than minimumSize.
QImage LoadBitmap(const QString& bareName, QSize minimumSize = {1, 1});

// The backdrop as a full 288 x 256 picture: a smaller file is placed at the top
// left over a plain fill, a larger one is cut to its top-left corner.
QImage FitBackdrop(const QImage& loaded);

}  // namespace mofu
