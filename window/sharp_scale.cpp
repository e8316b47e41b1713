#include "sharp_scale.h"

#include <algorithm>
#include <cmath>

namespace mofu {

namespace {

// a and b mixed channel by channel, taking weight/256 of b (a itself at weight 0); the
// result is opaque. No branch, so that the loops below vectorise.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t redBlue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8;
    const std::uint32_t green = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8;
    return 0xFF000000u | (redBlue & 0xFF00FFu) | (green & 0x00FF00u);
}

// Two rows mixed byte by byte with one weight: 16-bit sums that the compiler vectorises.
void MixRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* out,
             std::size_t width, std::uint32_t weight) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(upper);
    const auto* b = reinterpret_cast<const std::uint8_t*>(lower);
    auto* mixed = reinterpret_cast<std::uint8_t*>(out);
    const auto take = static_cast<std::uint16_t>(weight);
    const auto keep = static_cast<std::uint16_t>(256 - weight);
    for (std::size_t i = 0; i < width * 4; ++i)
        mixed[i] = static_cast<std::uint8_t>((a[i] * keep + b[i] * take) >> 8);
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

// Each source row is scaled across once, into one of two row buffers; an output row is then
// a copy of one of them, or the two mixed.
void SharpScale::Scale(const QImage& from, QImage& into) const {
    if (from.size() != source_ || into.size() != target_) return;
    const auto width = static_cast<std::size_t>(target_.width());
    if (upper_.size() != width) {
        upper_.assign(width, 0);
        lower_.assign(width, 0);
    }
    uchar* const base = into.bits();
    const auto stride = static_cast<std::ptrdiff_t>(into.bytesPerLine());
    int upperRow = -1;
    int lowerRow = -1;
    const auto across = [&](int row, std::vector<std::uint32_t>& out) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(from.constScanLine(row));
        for (std::size_t x = 0; x < width; ++x) {
            const Tap& column = columns_[x];
            // Most columns take one source pixel whole.
            out[x] = column.weight == 0 ? in[column.first]
                                        : Mix(in[column.first], in[column.second], column.weight);
        }
    };
    for (int y = 0; y < target_.height(); ++y) {
        const Tap& row = rows_[static_cast<std::size_t>(y)];
        if (upperRow != row.first) {
            if (lowerRow == row.first) {
                upper_.swap(lower_);
                std::swap(upperRow, lowerRow);
            } else {
                across(row.first, upper_);
                upperRow = row.first;
            }
        }
        auto* out = reinterpret_cast<std::uint32_t*>(base + y * stride);
        if (row.weight == 0) {
            std::copy(upper_.begin(), upper_.end(), out);
            continue;
        }
        if (lowerRow != row.second) {
            across(row.second, lower_);
            lowerRow = row.second;
        }
        MixRows(upper_.data(), lower_.data(), out, width, row.weight);
    }
}

}  // namespace mofu
