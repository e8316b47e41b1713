// The program's icons: the version box's picture and the window icon, all the
// mofu critter.
#pragma once

#include <QImage>

namespace mofu::art {

// 64 x 64, standard 16 colours: the critter in red and yellow on black.
QImage ProgramIcon();

// `size` square, standard 16 colours, hard-edged, teal (0, 128, 128) where
// nothing is drawn.
QImage WindowIcon16(int size);

// `size` square, full colour with a soft alpha edge.
QImage WindowIconFull(int size);

// `indexed` with its teal entry made fully transparent, for a PNG.
QImage WithTealTransparent(const QImage& indexed);

}  // namespace mofu::art
