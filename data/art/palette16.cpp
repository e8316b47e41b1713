/*
 * Maps full-colour pictures onto a chosen part of a fixed 16-colour table. The Vga values are used
 * directly as indices into that table, so the enum and the colour list must keep the same order.
 * ReduceToPalette stores the full table even when few entries are allowed, so the indices keep
 * their meaning.
 */
#include "palette16.h"

#include <limits>
#include <vector>

namespace mofu::art {

QVector<QRgb> StandardPalette16() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QRgb VgaColour(Vga entry) {
    return StandardPalette16()[static_cast<int>(entry)];
}

QImage ReduceToPalette(const QImage& image, std::initializer_list<Vga> allowed) {
    const QVector<QRgb> palette = StandardPalette16();
    const std::vector<Vga> choices(allowed);
    // Rows in this format can be read directly as QRgb values.
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    QImage out(source.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* line = out.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            // Weighted distance: the eye is most sensitive to green, least to blue.
            int best = 0;
            // With no allowed entries every pixel stays at index 0.
            int bestDistance = std::numeric_limits<int>::max();
            for (const Vga choice : choices) {
                const QRgb c = palette[static_cast<int>(choice)];
                const int dr = qRed(in[x]) - qRed(c);
                const int dg = qGreen(in[x]) - qGreen(c);
                const int db = qBlue(in[x]) - qBlue(c);
                const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                // On a tie the earlier entry in the list wins. For (200, 0, 0), red at 3 * 55 * 55
                // = 9075 beats maroon at 15552.
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = static_cast<int>(choice);
                }
            }
            line[x] = static_cast<uchar>(best);
        }
    }
    return out;
}

}  // namespace mofu::art
