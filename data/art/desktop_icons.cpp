#include "desktop_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "canvas.h"
#include "mofu_figure.h"

namespace mofu::art {
namespace {

constexpr int kLargest = 256;
constexpr int kHardEdgeUpTo = 32;
constexpr int kAliasedUpTo = 16;

// The game's cream critter with a darker line that reads on light and dark panels.
// Lines never get thinner than a pixel, and the small sizes lose the fine scallops.
MofuLook DesktopLook(int size) {
    MofuLook look = SoftMofuLook();
    look.outline = QColor(96, 60, 60);
    look.outlineWidth = std::max(1.0, size / 24.0);
    look.mouthWidth = size >= 32 ? std::max(1.0, size / 40.0) : 0.0;
    look.curlWidth = std::max(1.0, size / 24.0);
    look.blush = QColor(255, 120, 140, size > kHardEdgeUpTo ? 200 : 255);
    if (size <= kHardEdgeUpTo) {
        look.eyeShine = QColor(0, 0, 0, 0);
        look.fluffBumps = size <= 16 ? 8 : 14;
        look.fluffDepth = size <= 16 ? 0.0 : 0.04;
    }
    return look;
}

// Whole pixels: the body's box starts and ends on the pixel grid, so the outline
// falls on the same pixels on both sides. The aliased size sits half a pixel in, so
// its one-pixel line covers whole pixels and keeps clear of the sides.
QRectF BodyBox(int size) {
    const qreal s = size;
    const qreal half = size <= kAliasedUpTo ? 0.5 : 0.0;
    const qreal side = std::round(0.06 * s) + half;
    const qreal top = std::round(0.12 * s) + half;
    return QRectF(side, top, s - 2 * side, s - side - top);
}

QImage Paint(int size) {
    Canvas painter(size, size);
    // The smallest size is drawn aliased, pixel by pixel: its eyes would blur into grey.
    painter.SetAntialiased(size > kAliasedUpTo);
    PaintMofu(painter, BodyBox(size), DesktopLook(size));
    return painter.ToArgb32();
}

// Each pixel becomes wholly opaque in its own colour, or wholly clear.
QImage HardEdged(const QImage& soft) {
    QImage out(soft.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = 0; y < soft.height(); ++y) {
        for (int x = 0; x < soft.width(); ++x) {
            const QColor c = soft.pixelColor(x, y);
            if (c.alpha() >= 128) out.setPixelColor(x, y, QColor(c.red(), c.green(), c.blue()));
        }
    }
    return out;
}

bool IsClear(const QImage& image, int x, int y) {
    return x < 0 || y < 0 || x >= image.width() || y >= image.height() ||
           qAlpha(image.pixel(x, y)) == 0;
}

// The pixels along the edge take the outline colour: one unbroken line.
QImage WithRim(const QImage& hard, const QColor& outline) {
    QImage out = hard;
    for (int y = 0; y < hard.height(); ++y) {
        for (int x = 0; x < hard.width(); ++x) {
            const bool rim =
                !IsClear(hard, x, y) && (IsClear(hard, x - 1, y) || IsClear(hard, x + 1, y) ||
                                         IsClear(hard, x, y - 1) || IsClear(hard, x, y + 1));
            if (rim) out.setPixel(x, y, outline.rgb());
        }
    }
    return out;
}

// How much of source pixel `j` falls in target pixel `i` when `from` pixels shrink to
// `to`, measured on a grid of from * to steps across the picture.
int64_t Overlap(int i, int j, int from, int to) {
    const int64_t lo =
        std::max<int64_t>(static_cast<int64_t>(i) * from, static_cast<int64_t>(j) * to);
    const int64_t hi =
        std::min<int64_t>(static_cast<int64_t>(i + 1) * from, static_cast<int64_t>(j + 1) * to);
    return std::max<int64_t>(hi - lo, 0);
}

// `image` shrunk to `size` square, each pixel the average of the area it covers, weighted
// by alpha: whole-number arithmetic, the same on every processor.
QImage Shrunk(const QImage& image, int size) {
    const int from = image.width();
    QImage out(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int64_t weight = 0;
            int64_t alpha = 0;
            std::array<int64_t, 3> colour = {0, 0, 0};
            for (int sy = y * from / size; sy < std::min(from, ((y + 1) * from + size - 1) / size);
                 ++sy) {
                for (int sx = x * from / size;
                     sx < std::min(from, ((x + 1) * from + size - 1) / size); ++sx) {
                    const int64_t w = Overlap(x, sx, from, size) * Overlap(y, sy, from, size);
                    const QRgb p = image.pixel(sx, sy);
                    weight += w;
                    alpha += w * qAlpha(p);
                    colour[0] += w * qAlpha(p) * qRed(p);
                    colour[1] += w * qAlpha(p) * qGreen(p);
                    colour[2] += w * qAlpha(p) * qBlue(p);
                }
            }
            const auto part = [&](int64_t sum) {
                return alpha == 0 ? 0 : static_cast<int>((sum + alpha / 2) / alpha);
            };
            out.setPixel(x, y,
                         qRgba(part(colour[0]), part(colour[1]), part(colour[2]),
                               static_cast<int>((alpha + weight / 2) / weight)));
        }
    }
    return out;
}

}  // namespace

QString DesktopIconPath(int size) {
    return QStringLiteral("icons/hicolor/%1x%1/apps/%2.png")
        .arg(size)
        .arg(QLatin1String(kDesktopIconName));
}

QImage DesktopIcon(int size) {
    const QImage soft = Paint(size);
    return size <= kHardEdgeUpTo ? WithRim(HardEdged(soft), DesktopLook(size).outline) : soft;
}

QImage DesktopIconSilhouette(int size) {
    return HardEdged(Shrunk(Paint(kLargest), size));
}

}  // namespace mofu::art
