#include "desktop_icons.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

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
    QImage canvas(size, size, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // The smallest size is drawn aliased, pixel by pixel: its eyes would blur into grey.
    painter.setRenderHint(QPainter::Antialiasing, size > kAliasedUpTo);
    PaintMofu(painter, BodyBox(size), DesktopLook(size));
    painter.end();
    return canvas;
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
            const bool rim = !IsClear(hard, x, y) &&
                             (IsClear(hard, x - 1, y) || IsClear(hard, x + 1, y) ||
                              IsClear(hard, x, y - 1) || IsClear(hard, x, y + 1));
            if (rim) out.setPixel(x, y, outline.rgb());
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
    return HardEdged(Paint(kLargest).scaled(size, size, Qt::IgnoreAspectRatio,
                                            Qt::SmoothTransformation));
}

}  // namespace mofu::art
