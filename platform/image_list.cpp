/*
 * Keeps each image as RGB32 pixels plus a per-pixel opaque flag worked out once in Add, so Draw
 * only has to test the flag and copy. Both index the flags row by row, width_ to a row.
 */
#include "image_list.h"

#include <algorithm>

namespace mofu {

void ImageList::Add(const QImage& image, QColor maskColor) {
    Entry entry;
    entry.pixels = image.convertToFormat(QImage::Format_RGB32);
    entry.opaque.resize(static_cast<size_t>(width_) * height_);
    // RGB32 pixels carry 0xFF in the top byte, so both sides are cut to their 24 colour bits
    // before comparing.
    const QRgb mask = maskColor.rgb() & 0xFFFFFF;
    for (int y = 0; y < height_; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(entry.pixels.constScanLine(y));
        for (int x = 0; x < width_; ++x)
            entry.opaque[static_cast<size_t>(y) * width_ + x] = (line[x] & 0xFFFFFF) != mask;
    }
    images_.push_back(std::move(entry));
}

void ImageList::Draw(QImage& target, int x, int y, int index) const {
    if (index < 0 || index >= Count()) return;
    Q_ASSERT(target.format() == QImage::Format_RGB32);
    const Entry& entry = images_[static_cast<size_t>(index)];
    // Clip to the target so a tile may be drawn partly outside it.
    const int x0 = std::max(0, -x), y0 = std::max(0, -y);
    // With width_ 32 and x -5, columns 5 to 31 are drawn; a tile wholly outside leaves an empty
    // range.
    const int x1 = std::min(width_, target.width() - x),
              y1 = std::min(height_, target.height() - y);
    for (int ty = y0; ty < y1; ++ty) {
        const auto* src = reinterpret_cast<const QRgb*>(entry.pixels.constScanLine(ty));
        auto* dst = reinterpret_cast<QRgb*>(target.scanLine(y + ty)) + x;
        const size_t row = static_cast<size_t>(ty) * width_;
        for (int tx = x0; tx < x1; ++tx)
            if (entry.opaque[row + tx]) dst[tx] = src[tx];
    }
}

}  // namespace mofu
