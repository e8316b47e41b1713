// The launcher icon in the desktop's icon theme: the cream mofu at every size a
// menu, a dock or a file manager asks for, each drawn at its own size.
#pragma once

#include <QImage>
#include <QString>
#include <array>

namespace mofu::art {

inline constexpr std::array<int, 6> kDesktopIconSizes = {16, 32, 48, 64, 128, 256};

// The file name the desktop entry's Icon= key looks up.
inline constexpr const char* kDesktopIconName = "io.github.mofu.Mofu";

// Where the `size` picture lies under data/icons, as it lies under share/icons.
QString DesktopIconPath(int size);

// `size` square, full colour on transparent. Up to 32 pixels every pixel is wholly
// clear or wholly opaque, so the small sizes do not blur; above that the edge is soft.
QImage DesktopIcon(int size);

// The largest size down-scaled to `size` with hard edges: the silhouette every
// size must keep.
QImage DesktopIconSilhouette(int size);

}  // namespace mofu::art
