#include "sharp_scale.h"

#include <algorithm>
#include <cmath>

namespace mofu {

namespace {

// a and b mixed channel by channel, taking weight/256 of b; the result is opaque.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    if (weight == 0) return a;
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t redBlue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8;
    const std::uint32_t green = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8;
    return 0xFF000000u | (redBlue & 0xFF00FFu) | (green & 0x00FF00u);
}

}  // namespace

SharpScale::SharpScale(QSize source, QSize target)
    : source_(source),
      target_(target),
      columns_(Taps(source.width(), target.width())),
      rows_(Taps(source.height(), target.height())) {}

std::vector<SharpScale::Tap> SharpScale::Taps(int source, int target) {
    std::vector<Tap> taps;
    if (source <= 0 || target <= 0) return taps;
    // The whole factor the picture is (notionally) enlarged by first: the next one up.
    const int factor = std::max(1, (target + source - 1) / source);
    const int enlarged = factor * source;
    taps.reserve(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        // The output pixel's centre in the enlarged picture, between two of its pixel centres.
        const double at = (i + 0.5) * enlarged / target - 0.5;
        const double floor = std::floor(at);
        const int before = std::clamp(static_cast<int>(floor), 0, enlarged - 1);
        const int after = std::clamp(static_cast<int>(floor) + 1, 0, enlarged - 1);
        const int first = before / factor;
        const int second = after / factor;
        const auto weight =
            first == second ? 0u : static_cast<std::uint32_t>(std::lround((at - floor) * 256));
        taps.push_back({first, second, weight});
    }
    return taps;
}

void SharpScale::Scale(const QImage& from, QImage& into) const {
    if (from.size() != source_ || into.size() != target_) return;
    for (int y = 0; y < target_.height(); ++y) {
        const Tap& row = rows_[static_cast<std::size_t>(y)];
        const auto* upper = reinterpret_cast<const std::uint32_t*>(from.constScanLine(row.first));
        const auto* lower = reinterpret_cast<const std::uint32_t*>(from.constScanLine(row.second));
        auto* out = reinterpret_cast<std::uint32_t*>(into.scanLine(y));
        for (int x = 0; x < target_.width(); ++x) {
            const Tap& column = columns_[static_cast<std::size_t>(x)];
            const std::uint32_t top = Mix(upper[column.first], upper[column.second], column.weight);
            out[x] = row.weight == 0
                         ? top
                         : Mix(top, Mix(lower[column.first], lower[column.second], column.weight),
                               row.weight);
        }
    }
}

}  // namespace mofu
