// The game's pictures built into the program: the window icon and the version box's picture.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace mofu {

// The 32 x 32 mofu: the icon of the program's windows.
QIcon MofuIcon();

// The 64 x 64 mofu on black shown in the version box.
QPixmap ProgramIconPixmap();

}  // namespace mofu
