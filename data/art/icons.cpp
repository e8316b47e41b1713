#include "icons.h"

#include "canvas.h"
#include "mofu_figure.h"
#include "ornaments.h"
#include "palette16.h"

namespace mofu::art {
namespace {

// The window icon's critter: the game's cream piece with a darker line, so it
// reads on light and dark title bars alike.
MofuLook WindowIconLook(int size) {
    MofuLook look = SoftMofuLook();
    look.outline = QColor(96, 60, 60);
    look.outlineWidth = size / 24.0;
    look.mouthWidth = size / 40.0;
    look.blush = QColor(255, 120, 140, 200);
    return look;
}

// The same critter for 16 colours: solid cheeks and black dot eyes, which
// survive the reduction to the standard palette.
MofuLook WindowIcon16Look(int size) {
    MofuLook look = WindowIconLook(size);
    look.outline = QColor(0, 0, 0);
    look.eye = QColor(0, 0, 0);
    look.eyeShine = QColor(0, 0, 0, 0);
    look.blush = QColor(255, 0, 0);
    look.mouth = QColor(128, 0, 0);
    look.bodyShade = QColor(200, 200, 200);
    return look;
}

QRectF WindowIconBody(int size) {
    const qreal s = size;
    return QRectF(0.06 * s, 0.1 * s, 0.88 * s, 0.82 * s);
}

}  // namespace

QImage ProgramIcon() {
    constexpr int kSize = 64;
    Canvas painter(kSize, kSize, QColor(0, 0, 0));
    PaintMofu(painter, QRectF(8, 12, 48, 44), IconMofuLook());
    PaintTwinkle(painter, QPointF(9, 9), 5.5, QColor(255, 255, 0));
    PaintTwinkle(painter, QPointF(56, 14), 4.0, QColor(255, 255, 0));
    PaintTwinkle(painter, QPointF(53, 4), 2.5, QColor(255, 0, 0));
    return ReduceToPalette(painter.ToRgb32(),
                           {Vga::Black, Vga::Maroon, Vga::Red, Vga::Olive, Vga::Yellow});
}

QImage WindowIcon16(int size) {
    Canvas painter(size, size);
    PaintMofu(painter, WindowIconBody(size), WindowIcon16Look(size));
    const QImage canvas = painter.ToArgb32();
    // Hard edges: a pixel is either the critter's colour or the clear teal.
    QImage opaque(size, size, QImage::Format_RGB32);
    opaque.fill(VgaColour(Vga::Teal));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QColor c = canvas.pixelColor(x, y);
            if (c.alpha() >= 128) opaque.setPixelColor(x, y, QColor(c.red(), c.green(), c.blue()));
        }
    }
    return ReduceToPalette(
        opaque, {Vga::Teal, Vga::Black, Vga::Maroon, Vga::Red, Vga::Gray, Vga::Silver, Vga::White});
}

QImage WindowIconFull(int size) {
    Canvas painter(size, size);
    PaintMofu(painter, WindowIconBody(size), WindowIconLook(size));
    return painter.ToArgb32();
}

QImage WithTealTransparent(const QImage& indexed) {
    QImage out = indexed;
    QVector<QRgb> table = out.colorTable();
    table[static_cast<int>(Vga::Teal)] = qRgba(0, 0, 0, 0);
    out.setColorTable(table);
    return out;
}

}  // namespace mofu::art
