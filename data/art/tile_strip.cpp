/*
 * Paints the nine tiles separately and joins them into one opaque strip. The hole comes first,
 * because the piece frames and the cursor are mixed with its pixels. Their soft edges are drawn on
 * transparent layers and then blended by hand over the hole, since the finished tiles have no
 * alpha channel and a pixel is either picture or the teal key. The two sides go through the same
 * steps and differ in the paint function and the boxes.
 */
#include "tile_strip.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <functional>

#include "masked_draw.h"
#include "mofu_figure.h"
#include "ornaments.h"
#include "rice_ball_figure.h"

namespace mofu::art {
namespace {

// The board: a soft strawberry-milk quilt with deep berry holes.
const QColor kFaceLight(255, 214, 224);
const QColor kFace(248, 190, 206);
const QColor kFaceShade(236, 166, 188);
const QColor kSeam(222, 148, 172);
const QColor kStitch(255, 240, 245);
const QColor kHeart(255, 246, 248);
const QColor kHoleDeep(98, 46, 78);
const QColor kHole(126, 64, 100);
const QColor kHoleLit(160, 92, 130);
const QColor kHoleRim(206, 128, 158);
const QColor kCursor(255, 208, 72);
const QColor kCursorLight(255, 246, 190);

// The hole spans 2.5 to 29.5 both ways, which leaves room in the 32-pixel tile for the rim and the
// cursor's ring around it.
const QPointF kHoleCentre(16.0, 16.0);
constexpr qreal kHoleRadius = 13.5;

QImage NewTile(QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
    QImage tile(kTileSize, kTileSize, format);
    // A new QImage holds undefined pixels, and the later alpha tests count on untouched ones being
    // 0.
    tile.fill(Qt::transparent);
    return tile;
}

// One padded quilt square: lighter in the middle, a seam along its edges.
void PaintFace(QPainter& painter) {
    QRadialGradient pad(QPointF(13, 12), 24);
    pad.setColorAt(0.0, kFaceLight);
    pad.setColorAt(0.55, kFace);
    pad.setColorAt(1.0, kFaceShade);
    painter.fillRect(QRectF(0, 0, kTileSize, kTileSize), pad);
    // Only the bottom and right edges get a seam; the tile above or to the left supplies the other
    // two, so repeated tiles show one-pixel lines instead of double ones.
    painter.fillRect(QRectF(0, kTileSize - 1, kTileSize, 1), kSeam);
    painter.fillRect(QRectF(kTileSize - 1, 0, 1, kTileSize), kSeam);
}

QImage FrameTile() {
    QImage tile = NewTile();
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintFace(painter);
    QPen stitch(kStitch, 1.0, Qt::CustomDashLine, Qt::FlatCap);
    stitch.setDashPattern({2.0, 2.0});
    painter.setPen(stitch);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(3.5, 3.5, 24, 24), 4, 4);
    PaintHeart(painter, QPointF(15.5, 15.5), 9, kHeart);
    return tile;
}

QImage HoleTile() {
    QImage tile = NewTile();
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintFace(painter);
    // A soft raised rim, then the recess: its upper wall in shade, light
    // gathering towards the bottom.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kHoleRim);
    painter.drawEllipse(kHoleCentre + QPointF(0, 0.5), kHoleRadius + 1.0, kHoleRadius + 1.0);
    QLinearGradient depth(QPointF(0, kHoleCentre.y() - kHoleRadius),
                          QPointF(0, kHoleCentre.y() + kHoleRadius));
    depth.setColorAt(0.0, kHoleDeep);
    depth.setColorAt(0.45, kHole);
    depth.setColorAt(1.0, kHoleLit);
    painter.setBrush(depth);
    painter.drawEllipse(kHoleCentre, kHoleRadius, kHoleRadius);
    return tile;
}

// `layer` composed over `under`, both premultiplied.
QRgb Over(QRgb layer, QRgb under) {
    // Premultiplied colours are already scaled by their alpha, so only the lower one is weighted
    // here, and the sum can't pass 255. Half-covered white (128, alpha 128) over 126 gives 128 +
    // (126 * 127 + 127) / 255 = 191. The alpha of `under` is ignored, so it has to come from an
    // opaque image.
    const int inverse = 255 - qAlpha(layer);
    auto mix = [&](int top, int bottom) { return top + (bottom * inverse + 127) / 255; };
    return qRgb(mix(qRed(layer), qRed(under)), mix(qGreen(layer), qGreen(under)),
                mix(qBlue(layer), qBlue(under)));
}

QImage CursorTile(const QImage& hole) {
    QImage layer = NewTile();
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kCursor, 2.0));
        painter.drawEllipse(kHoleCentre, kHoleRadius + 0.5, kHoleRadius + 0.5);
        // A small arrow pointing down into the hole.
        QPainterPath arrow;
        arrow.moveTo(11, 12);
        arrow.lineTo(21, 12);
        arrow.lineTo(16, 19);
        arrow.closeSubpath();
        painter.setPen(QPen(kCursor, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(kCursorLight);
        painter.drawPath(arrow);
    }
    QImage tile(kTileSize, kTileSize, QImage::Format_RGB32);
    for (int y = 0; y < kTileSize; ++y) {
        for (int x = 0; x < kTileSize; ++x) {
            const QRgb top = layer.pixel(x, y);
            // Partly covered edge pixels take the hole's colour into the mix; only fully untouched
            // ones become the key.
            tile.setPixel(x, y, qAlpha(top) == 0 ? kMaskTeal : Over(top, hole.pixel(x, y)));
        }
    }
    return tile;
}

using PaintPiece = std::function<void(QPainter&, const QRectF&)>;

// The three frames of a side, each opaque on the union of all three shapes
// (grown one pixel upwards) and teal elsewhere.
std::array<QImage, 3> PieceFrames(const QImage& hole, const PaintPiece& paint,
                                  const std::array<QRectF, 3>& boxes) {
    // All three layers are painted before any frame is put together, since the opaque area of each
    // frame depends on all of them.
    std::array<QImage, 3> layers;
    for (size_t k = 0; k < boxes.size(); ++k) {
        layers[k] = NewTile();
        QPainter painter(&layers[k]);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, boxes[k]);
    }
    auto covered = [&](int x, int y) {
        // The growth test below asks for row y + 1, which on the last row lies outside the image.
        if (y < 0 || y >= kTileSize) return false;
        for (const QImage& layer : layers) {
            if (qAlpha(layer.pixel(x, y)) > 0) return true;
        }
        return false;
    };
    std::array<QImage, 3> frames;
    for (size_t k = 0; k < boxes.size(); ++k) {
        frames[k] = QImage(kTileSize, kTileSize, QImage::Format_RGB32);
        for (int y = 0; y < kTileSize; ++y) {
            for (int x = 0; x < kTileSize; ++x) {
                // Testing the pixel below as well moves the area's top edge up by one. Where this
                // frame's own layer is empty, Over returns the hole's pixel unchanged.
                const bool opaque = covered(x, y) || covered(x, y + 1);
                frames[k].setPixel(
                    x, y, opaque ? Over(layers[k].pixel(x, y), hole.pixel(x, y)) : kMaskTeal);
            }
        }
    }
    return frames;
}

// Rest, a little squashed, more squashed: wider and lower, standing on the
// same bottom line.
std::array<QRectF, 3> SquashBoxes(qreal width, qreal height, qreal bottom) {
    constexpr std::array<std::pair<qreal, qreal>, 3> kScale = {
        {{1.0, 1.0}, {1.05, 0.93}, {1.1, 0.86}}};
    std::array<QRectF, 3> boxes;
    for (size_t k = 0; k < boxes.size(); ++k) {
        const qreal w = width * kScale[k].first;
        const qreal h = height * kScale[k].second;
        // With the rest size 24 x 21.5 and bottom 29, the third box is 26.4 x 18.49 and its top
        // moves from 7.5 down to 10.51.
        boxes[k] = QRectF(kHoleCentre.x() - w / 2, bottom - h, w, h);
    }
    return boxes;
}

}  // namespace

QImage TileStrip() {
    const QImage hole = HoleTile().convertToFormat(QImage::Format_RGB32);
    const MofuLook mofu = SoftMofuLook();
    const RiceBallLook riceBall = SoftRiceBallLook();
    const auto mofuFrames = PieceFrames(
        hole, [&](QPainter& p, const QRectF& box) { PaintMofu(p, box, mofu); },
        SquashBoxes(24.0, 21.5, 29.0));
    const auto riceFrames = PieceFrames(
        hole, [&](QPainter& p, const QRectF& box) { PaintRiceBall(p, box, riceBall); },
        SquashBoxes(23.0, 21.0, 28.0));

    // The position in this array is the tile's index in the strip, so the order has to match the
    // list in the header.
    const std::array<QImage, kTileCount> tiles = {
        mofuFrames[0], mofuFrames[1],    mofuFrames[2],
        riceFrames[0], riceFrames[1],    riceFrames[2],
        hole,          CursorTile(hole), FrameTile().convertToFormat(QImage::Format_RGB32)};
    QImage strip(kTileSize * kTileCount, kTileSize, QImage::Format_RGB32);
    QPainter painter(&strip);
    for (int i = 0; i < kTileCount; ++i) painter.drawImage(i * kTileSize, 0, tiles[i]);
    return strip;
}

}  // namespace mofu::art
