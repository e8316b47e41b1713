#include "sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// One output row of a whole-factor enlargement, pixels [x0, x1): every source pixel
// `factor` times. The factor is a constant for the usual 2 and 3, so the inner loop unrolls.
template <int kFactor>
void RepeatRow(const std::uint32_t* in, std::uint32_t* out, int x0, int x1, int factor) {
    const int k = kFactor > 0 ? kFactor : factor;
    int x = x0;
    for (; x < x1 && x % k != 0; ++x) out[x] = in[x / k];
    for (; x + k <= x1; x += k) {
        const std::uint32_t pixel = in[x / k];
        for (int j = 0; j < k; ++j) out[x + j] = pixel;
    }
    for (; x < x1; ++x) out[x] = in[x / k];
}

}  // namespace

SharpScale::SharpScale(QSize source, QSize target)
    : source_(source),
      target_(target),
      columns_(Taps(source.width(), target.width())),
      rows_(Taps(source.height(), target.height())) {
    if (!source.isEmpty() && target.width() % source.width() == 0 &&
        target.width() / source.width() == target.height() / source.height() &&
        target.height() % source.height() == 0)
        whole_ = target.width() / source.width();
}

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

std::pair<int, int> SharpScale::Reading(const std::vector<Tap>& taps, int from, int to) {
    int first = static_cast<int>(taps.size());
    int last = -1;
    for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
        const Tap& tap = taps[static_cast<std::size_t>(i)];
        const bool reads = (tap.first >= from && tap.first <= to) ||
                           (tap.weight != 0 && tap.second >= from && tap.second <= to);
        if (!reads) continue;
        first = std::min(first, i);
        last = i;
    }
    return {first, last};
}

QRect SharpScale::Affected(QRect changed) const {
    changed &= QRect(QPoint(), source_);
    if (changed.isEmpty()) return {};
    if (whole_ > 0)
        return {changed.topLeft() * whole_, changed.size() * whole_};
    const auto [left, right] = Reading(columns_, changed.left(), changed.right());
    const auto [top, bottom] = Reading(rows_, changed.top(), changed.bottom());
    if (right < left || bottom < top) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void SharpScale::Scale(const QImage& from, QImage& into) const {
    Scale(from, into, QRect(QPoint(), target_));
}

void SharpScale::Scale(const QImage& from, QImage& into, QRect area) const {
    area &= QRect(QPoint(), target_);
    if (from.size() != source_ || into.size() != target_ || area.isEmpty()) return;
    if (whole_ > 0)
        Repeat(from, into, area);
    else
        Sample(from, into, area);
}

// Each source row is enlarged once, into the first output row it gives; the others are
// copies of it.
void SharpScale::Repeat(const QImage& from, QImage& into, QRect area) const {
    const int k = whole_;
    const int x0 = area.left();
    const int x1 = area.right() + 1;
    uchar* const base = into.bits();
    const auto stride = static_cast<std::ptrdiff_t>(into.bytesPerLine());
    const auto bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(x1 - x0);
    for (int y = area.top(); y <= area.bottom();) {
        const int sourceRow = y / k;
        const int end = std::min(area.bottom() + 1, (sourceRow + 1) * k);
        const auto* in = reinterpret_cast<const std::uint32_t*>(from.constScanLine(sourceRow));
        auto* out = reinterpret_cast<std::uint32_t*>(base + y * stride);
        switch (k) {
            case 1: std::copy(in + x0, in + x1, out + x0); break;
            case 2: RepeatRow<2>(in, out, x0, x1, k); break;
            case 3: RepeatRow<3>(in, out, x0, x1, k); break;
            default: RepeatRow<0>(in, out, x0, x1, k); break;
        }
        for (int copy = y + 1; copy < end; ++copy)
            std::memcpy(base + copy * stride + x0 * 4, out + x0, bytes);
        y = end;
    }
}

// Each source row is scaled across once, into one of two row buffers; an output row is then
// a copy of one of them, or the two mixed. Only the columns of `area` are made.
void SharpScale::Sample(const QImage& from, QImage& into, QRect area) const {
    const int x0 = area.left();
    const auto width = static_cast<std::size_t>(area.width());
    if (upper_.size() < static_cast<std::size_t>(target_.width())) {
        upper_.assign(static_cast<std::size_t>(target_.width()), 0);
        lower_.assign(static_cast<std::size_t>(target_.width()), 0);
    }
    uchar* const base = into.bits();
    const auto stride = static_cast<std::ptrdiff_t>(into.bytesPerLine());
    int upperRow = -1;
    int lowerRow = -1;
    const Tap* const columns = columns_.data() + x0;
    const auto across = [&](int row, std::vector<std::uint32_t>& out) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(from.constScanLine(row));
        for (std::size_t x = 0; x < width; ++x) {
            const Tap& column = columns[x];
            // Most columns take one source pixel whole.
            out[x] = column.weight == 0 ? in[column.first]
                                        : Mix(in[column.first], in[column.second], column.weight);
        }
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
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
        auto* out = reinterpret_cast<std::uint32_t*>(base + y * stride) + x0;
        if (row.weight == 0) {
            std::copy_n(upper_.begin(), width, out);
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
