// The tile strip: nine 32 x 32 tiles side by side. 0-2 the mofu piece and 3-5
// the rice ball (rest, a little squashed, more squashed), 6 the empty hole,
// 7 the column cursor, 8 the board's face. Teal (0, 128, 128) is transparent.
//
// The game draws every piece frame over the hole tile and over the side's
// other frames without clearing the cell, and draws the falling piece one
// pixel lower each step over its own earlier images. So all three frames of a
// side are opaque on the same area, the union of the three shapes grown by one
// pixel upwards, and each is painted there as "this frame over the hole":
// whatever frame was there before is wholly replaced, and the row a falling
// piece leaves behind carries the hole's own colour.
#pragma once

#include <QImage>

namespace mofu::art {

inline constexpr int kTileSize = 32;
inline constexpr int kTileCount = 9;

QImage TileStrip();

}  // namespace mofu::art
