/*
 * Paints the tiles one by one and copies them pixel by pixel into a single strip. The hole tile
 * comes first, because the cursor and all piece frames are blended over its pixels. Each side's
 * figure is painted in three squashed boxes onto empty layers, and only when all three exist can
 * their common opaque area be found. Pixels outside that area get the mask colour, which is all or
 * nothing, so soft edges have to be blended with the hole beforehand.
 */
#include "tile_strip.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <functional>

#include "canvas.h"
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

const QPointF kHoleCentre(16.0, 16.0);
constexpr qreal kHoleRadius = 13.5;

Canvas NewTile() {
    return Canvas(kTileSize, kTileSize);
}

// One padded quilt square: lighter in the middle, a seam along its edges.
void PaintFace(Canvas& painter) {
    QRadialGradient pad(QPointF(13, 12), 24);
    pad.setColorAt(0.0, kFaceLight);
    pad.setColorAt(0.55, kFace);
    pad.setColorAt(1.0, kFaceShade);
    painter.FillRect(QRectF(0, 0, kTileSize, kTileSize), pad);
    // The seam lies on the bottom and right edges only, so tiles set side by side show one line
    // between them, not two.
    painter.FillRect(QRectF(0, kTileSize - 1, kTileSize, 1), kSeam);
    painter.FillRect(QRectF(kTileSize - 1, 0, 1, kTileSize), kSeam);
}

QImage FrameTile() {
    Canvas painter = NewTile();
    PaintFace(painter);
    Pen stitch = MakePen(kStitch, 1.0, Cap::Flat);
    // Flat caps keep the dashes at two on, two off; square caps would lengthen each by half a
    // pixel at both ends, making three on, one off. The rectangle sits on half pixels so that its
    // straight sides fill whole ones.
    stitch.style.dashes = {2.0, 2.0};
    painter.SetPen(stitch);
    painter.SetBrush(Brush());
    painter.DrawRoundedRect(QRectF(3.5, 3.5, 24, 24), 4, 4);
    PaintHeart(painter, QPointF(15.5, 15.5), 9, kHeart);
    return painter.ToRgb32();
}

QImage HoleTile() {
    Canvas painter = NewTile();
    PaintFace(painter);
    // A soft raised rim, then the recess: its upper wall in shade, light
    // gathering towards the bottom.
    painter.SetPen(Pen::None());
    painter.SetBrush(kHoleRim);
    // The rim reaches from y = 2 to y = 31 and so stops just short of the seam in the last row.
    painter.DrawEllipse(kHoleCentre + QPointF(0, 0.5), kHoleRadius + 1.0, kHoleRadius + 1.0);
    QLinearGradient depth(QPointF(0, kHoleCentre.y() - kHoleRadius),
                          QPointF(0, kHoleCentre.y() + kHoleRadius));
    depth.setColorAt(0.0, kHoleDeep);
    depth.setColorAt(0.45, kHole);
    depth.setColorAt(1.0, kHoleLit);
    painter.SetBrush(depth);
    painter.DrawEllipse(kHoleCentre, kHoleRadius, kHoleRadius);
    return painter.ToRgb32();
}

// `layer` composed over `under`, both premultiplied.
QRgb Over(QRgb layer, QRgb under) {
    // In premultiplied form no top channel exceeds the alpha, so the sum stays within 255. The 127
    // rounds the division: alpha 128 with red 100 over red 200 gives 100 + (200 * 127 + 127) / 255
    // = 200.
    const int inverse = 255 - qAlpha(layer);
    auto mix = [&](int top, int bottom) { return top + (bottom * inverse + 127) / 255; };
    return qRgb(mix(qRed(layer), qRed(under)), mix(qGreen(layer), qGreen(under)),
                mix(qBlue(layer), qBlue(under)));
}

QImage CursorTile(const QImage& hole) {
    Canvas painter = NewTile();
    painter.SetBrush(Brush());
    painter.SetPen(MakePen(kCursor, 2.0));
    painter.DrawEllipse(kHoleCentre, kHoleRadius + 0.5, kHoleRadius + 0.5);
    // A small arrow pointing down into the hole.
    QPainterPath arrow;
    arrow.moveTo(11, 12);
    arrow.lineTo(21, 12);
    arrow.lineTo(16, 19);
    arrow.closeSubpath();
    painter.SetPen(MakePen(kCursor, 1.5, Cap::Round, Join::Round));
    painter.SetBrush(kCursorLight);
    painter.DrawPath(arrow);
    const QImage layer = painter.ToPremultiplied();
    QImage tile(kTileSize, kTileSize, QImage::Format_RGB32);
    for (int y = 0; y < kTileSize; ++y) {
        for (int x = 0; x < kTileSize; ++x) {
            const QRgb top = layer.pixel(x, y);
            // Only untouched pixels become transparent. A half-covered pixel at the ring's edge is
            // mixed with the hole's colour, as no partial transparency is left in the finished
            // tile.
            tile.setPixel(x, y, qAlpha(top) == 0 ? kMaskTeal : Over(top, hole.pixel(x, y)));
        }
    }
    return tile;
}

using PaintPiece = std::function<void(Canvas&, const QRectF&)>;

// The three frames of a side, each opaque on the union of all three shapes
// (grown one pixel upwards) and teal elsewhere.
std::array<QImage, 3> PieceFrames(const QImage& hole, const PaintPiece& paint,
                                  const std::array<QRectF, 3>& boxes) {
    std::array<QImage, 3> layers;
    for (size_t k = 0; k < boxes.size(); ++k) {
        Canvas painter = NewTile();
        paint(painter, boxes[k]);
        layers[k] = painter.ToPremultiplied();
    }
    auto covered = [&](int x, int y) {
        // The caller asks for the row below each pixel, which for the last row lies outside the
        // image.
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
                // If the union's topmost pixel in a column is in row 10, row 9 is opaque as well.
                // A layer is empty there, so Over returns the hole's own pixel. The same test
                // serves all three frames, which keeps their opaque areas identical.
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
    // Width and height factors. A 24 x 21.5 box with its bottom at 29 ends as 26.4 x 18.49, its
    // top sinking from 7.5 to 10.51 while the bottom stays put.
    constexpr std::array<std::pair<qreal, qreal>, 3> kScale = {
        {{1.0, 1.0}, {1.05, 0.93}, {1.1, 0.86}}};
    std::array<QRectF, 3> boxes;
    for (size_t k = 0; k < boxes.size(); ++k) {
        const qreal w = width * kScale[k].first;
        const qreal h = height * kScale[k].second;
        boxes[k] = QRectF(kHoleCentre.x() - w / 2, bottom - h, w, h);
    }
    return boxes;
}

}  // namespace

QImage TileStrip() {
    const QImage hole = HoleTile();
    const MofuLook mofu = SoftMofuLook();
    const RiceBallLook riceBall = SoftRiceBallLook();
    const auto mofuFrames = PieceFrames(
        hole, [&](Canvas& p, const QRectF& box) { PaintMofu(p, box, mofu); },
        SquashBoxes(24.0, 21.5, 29.0));
    const auto riceFrames = PieceFrames(
        hole, [&](Canvas& p, const QRectF& box) { PaintRiceBall(p, box, riceBall); },
        SquashBoxes(23.0, 21.0, 28.0));

    // A tile's place in this array is its number in the strip, so the order must match the one the
    // header gives.
    const std::array<QImage, kTileCount> tiles = {mofuFrames[0], mofuFrames[1],    mofuFrames[2],
                                                  riceFrames[0], riceFrames[1],    riceFrames[2],
                                                  hole,          CursorTile(hole), FrameTile()};
    QImage strip(kTileSize * kTileCount, kTileSize, QImage::Format_RGB32);
    for (int i = 0; i < kTileCount; ++i) {
        for (int y = 0; y < kTileSize; ++y) {
            for (int x = 0; x < kTileSize; ++x) {
                strip.setPixel(i * kTileSize + x, y, tiles[static_cast<size_t>(i)].pixel(x, y));
            }
        }
    }
    return strip;
}

}  // namespace mofu::art
