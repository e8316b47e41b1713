#include "image_list.h"

#include <algorithm>
#include <cstring>

namespace mofu {

void ImageList::Add(const QImage& image, QColor maskColor) {
    Entry entry;
    entry.pixels = image.convertToFormat(QImage::Format_RGB32);
    const QRgb mask = maskColor.rgb() & 0xFFFFFF;
    for (int y = 0; y < height_; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(entry.pixels.constScanLine(y));
        for (int x = 0; x < width_;) {
            if ((line[x] & 0xFFFFFF) == mask) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < width_ && (line[x] & 0xFFFFFF) != mask) ++x;
            entry.spans.push_back({y, first, x - first});
        }
    }
    images_.push_back(std::move(entry));
}

QRect ImageList::Draw(QImage& target, int x, int y, int index) const {
    if (index < 0 || index >= Count()) return {};
    Q_ASSERT(target.format() == QImage::Format_RGB32);
    const Entry& entry = images_[static_cast<size_t>(index)];
    // Clip to the target so a tile may be drawn partly outside it.
    const int x0 = std::max(0, -x), y0 = std::max(0, -y);
    const int x1 = std::min(width_, target.width() - x),
              y1 = std::min(height_, target.height() - y);
    if (x0 >= x1 || y0 >= y1) return {};
    // Copied span by span: a tile is drawn some thirty times a frame while a piece falls.
    // A span already showing is left alone, so that what is reported changed is only what
    // did: the hole drawn again over an unchanged cell changes nothing.
    uchar* const bits = target.bits();
    const auto stride = target.bytesPerLine();
    QRect changed;
    for (const Span& span : entry.spans) {
        if (span.row < y0 || span.row >= y1) continue;
        const int from = std::max(span.first, x0), to = std::min(span.first + span.length, x1);
        if (from >= to) continue;
        const auto* src = reinterpret_cast<const QRgb*>(entry.pixels.constScanLine(span.row));
        auto* dst = reinterpret_cast<QRgb*>(bits + (y + span.row) * stride) + x;
        const auto bytes = sizeof(QRgb) * std::size_t(to - from);
        if (std::memcmp(dst + from, src + from, bytes) == 0) continue;
        std::memcpy(dst + from, src + from, bytes);
        changed |= QRect(x + from, y + span.row, to - from, 1);
    }
    return changed;
}

}  // namespace mofu
