// The title screen shown while no game is on: a pastel sky, the title, and
// the two pieces sitting on a little hill.
#pragma once

#include <QImage>

namespace mofu::art {

inline constexpr int kScreenWidth = 288;
inline constexpr int kScreenHeight = 256;

QImage TitleScreen();

}  // namespace mofu::art
