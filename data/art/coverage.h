// How much of each pixel a set of polygons covers, counted in whole numbers: 16 rows
// of samples a pixel, each crossing found exactly in 1/256 of a pixel. The same input
// gives the same counts on every processor.
#pragma once

#include <QPointF>
#include <cstdint>
#include <vector>

namespace mofu::art {

using Polygon = std::vector<QPointF>;  // closed: the last corner joins the first

enum class FillRule { NonZero, EvenOdd };

// A pixel wholly covered counts this much.
inline constexpr int kFullCoverage = 16 * 256;

struct CoverageMask {
    int width = 0;
    int height = 0;
    int firstRow = 0;  // rows outside [firstRow, endRow) are all zero
    int endRow = 0;
    std::vector<uint16_t> cover;  // width * height, row by row

    int At(int x, int y) const { return cover[static_cast<size_t>(y) * width + x]; }
};

// Antialiased: each pixel's covered part. Aliased: a pixel is wholly in when its centre
// is, wholly out when not.
CoverageMask Rasterize(const std::vector<Polygon>& polygons, FillRule rule, int width, int height,
                       bool antialiased);

}  // namespace mofu::art
