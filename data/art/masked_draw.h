// Drawing a tile the way the game does: pixels of exactly the mask colour
// leave the target unchanged, every other pixel replaces it.
#pragma once

#include <QImage>
#include <QRgb>

namespace mofu::art {

inline constexpr QRgb kMaskTeal = 0xFF008080;  // red 0, green 128, blue 128

inline bool IsMaskTeal(QRgb pixel) {
    return (pixel | 0xFF000000) == kMaskTeal;
}

// Draws the `size`-square tile `index` of `strip` into `target` at (x, y).
inline void DrawMaskedTile(QImage& target, const QImage& strip, int index, int x, int y,
                           int size = 32) {
    for (int ty = 0; ty < size; ++ty) {
        for (int tx = 0; tx < size; ++tx) {
            const QRgb pixel = strip.pixel(index * size + tx, ty);
            if (IsMaskTeal(pixel) || !target.rect().contains(x + tx, y + ty)) continue;
            target.setPixel(x + tx, y + ty, pixel | 0xFF000000);
        }
    }
}

}  // namespace mofu::art
