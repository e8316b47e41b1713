#include "sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// SSE2 is every x86-64's; MOFU_PORTABLE_SCALING builds the plain path there too, for its
// test. Both give the same pixels: the sums are integer ones, done alike.
#if defined(__SSE2__) && !defined(MOFU_PORTABLE_SCALING)
#define MOFU_SCALING_SSE2 1
#include <emmintrin.h>
#endif

namespace mofu {

namespace {

// Eight bytes at a time in 16-bit lanes, (a * keep + b * take) / 256 byte by byte, keep and
// take adding up to 256: what mixing two pixels channel by channel comes to. Written with
// the compiler's vector types, which give the machine's vector instructions at every
// optimisation level.
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Words8 = std::uint16_t __attribute__((vector_size(16)));

inline void Mix8(const std::uint8_t* a, const std::uint8_t* b, Words8 keep, Words8 take,
                 std::uint8_t* out) {
    Bytes8 first;
    Bytes8 second;
    std::memcpy(&first, a, sizeof first);
    std::memcpy(&second, b, sizeof second);
    const Words8 mixed = (__builtin_convertvector(first, Words8) * keep +
                          __builtin_convertvector(second, Words8) * take) >>
                         8;
    const Bytes8 result = __builtin_convertvector(mixed, Bytes8);
    std::memcpy(out, &result, sizeof result);
}

inline std::uint8_t Mix1(std::uint8_t a, std::uint8_t b, std::uint16_t keep, std::uint16_t take) {
    return static_cast<std::uint8_t>((a * keep + b * take) >> 8);
}

#if defined(MOFU_SCALING_SSE2)
// Sixteen bytes at a time where the machine has SSE2 (every x86-64): the same sums, without
// the compiler's roundabout widening of eight bytes.
inline __m128i Mix16(__m128i first, __m128i second, __m128i keepLow, __m128i keepHigh,
                     __m128i takeLow, __m128i takeHigh) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(first, zero), keepLow),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(second, zero), takeLow)),
                       8);
    const __m128i high =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(first, zero), keepHigh),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(second, zero), takeHigh)),
                       8);
    return _mm_packus_epi16(low, high);
}

inline void Mix16(const std::uint8_t* a, const std::uint8_t* b, __m128i keepLow,
                  __m128i keepHigh, __m128i takeLow, __m128i takeHigh, std::uint8_t* out) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     Mix16(first, second, keepLow, keepHigh, takeLow, takeHigh));
}
#endif

// Two rows mixed with one weight (out of 256) for the second.
void MixRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* out,
             std::size_t width, std::uint32_t weight) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(upper);
    const auto* b = reinterpret_cast<const std::uint8_t*>(lower);
    auto* mixed = reinterpret_cast<std::uint8_t*>(out);
    const auto take = static_cast<std::uint16_t>(weight);
    const auto keep = static_cast<std::uint16_t>(256 - weight);
    const std::size_t bytes = width * 4;
    std::size_t i = 0;
#if defined(MOFU_SCALING_SSE2)
    const __m128i keeps = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i takes = _mm_set1_epi16(static_cast<short>(take));
    for (; i + 16 <= bytes; i += 16) Mix16(a + i, b + i, keeps, keeps, takes, takes, mixed + i);
#endif
    const Words8 takes8 = {take, take, take, take, take, take, take, take};
    const Words8 keeps8 = {keep, keep, keep, keep, keep, keep, keep, keep};
    for (; i + 8 <= bytes; i += 8) Mix8(a + i, b + i, keeps8, takes8, mixed + i);
    for (; i < bytes; ++i) mixed[i] = Mix1(a[i], b[i], keep, take);
}

#if !defined(MOFU_SCALING_SSE2)
// Two rows of pixels mixed with a weight of their own for every byte (`keep` for the first).
void MixColumns(const std::uint32_t* first, const std::uint32_t* second,
                const std::uint16_t* keep, const std::uint16_t* take, std::uint32_t* out,
                std::size_t width) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(first);
    const auto* b = reinterpret_cast<const std::uint8_t*>(second);
    auto* mixed = reinterpret_cast<std::uint8_t*>(out);
    const std::size_t bytes = width * 4;
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        Words8 keeps;
        Words8 takes;
        std::memcpy(&keeps, keep + i, sizeof keeps);
        std::memcpy(&takes, take + i, sizeof takes);
        Mix8(a + i, b + i, keeps, takes, mixed + i);
    }
    for (; i < bytes; ++i) mixed[i] = Mix1(a[i], b[i], keep[i], take[i]);
}

#endif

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

#if defined(MOFU_SCALING_SSE2)
// The same for 2 and 3 where the machine has SSE2: four source pixels at a time spread over
// eight or twelve output pixels in registers, a source pixel's part left over at either edge
// one pixel at a time.
template <int kFactor>
void RepeatRowSse2(const std::uint32_t* in, std::uint32_t* out, int x0, int x1) {
    constexpr int k = kFactor;
    constexpr int group = 4 * k;
    const auto store = [out](int x, __m128i pixels) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), pixels);
    };
    int x = x0;
    for (; x < x1 && x % group != 0; ++x) out[x] = in[x / k];
    for (; x + group <= x1; x += group) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x / k));
        if constexpr (k == 2) {
            store(x, _mm_unpacklo_epi32(four, four));      // a a b b
            store(x + 4, _mm_unpackhi_epi32(four, four));  // c c d d
        } else {
            store(x, _mm_shuffle_epi32(four, _MM_SHUFFLE(1, 0, 0, 0)));      // a a a b
            store(x + 4, _mm_shuffle_epi32(four, _MM_SHUFFLE(2, 2, 1, 1)));  // b b c c
            store(x + 8, _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 3, 3, 2)));  // c d d d
        }
    }
    for (; x < x1; ++x) out[x] = in[x / k];
}

// One source row scaled across into `out`, four output pixels at a time: each column's
// pair of neighbouring source pixels loaded in one go (`pair` the first's index), and mixed
// with the same sums as MixColumns. A column that takes one pixel whole has the weight 0 for
// the second of its pair, whichever pixel that is.
void Across(const std::uint32_t* in, const std::int32_t* pair, const std::uint16_t* keep,
            const std::uint16_t* take, std::uint32_t* out, std::size_t width) {
    const auto load = [](const std::uint16_t* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    const auto two = [in](std::int32_t at) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + at));
    };
    std::size_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i low = _mm_unpacklo_epi32(two(pair[x]), two(pair[x + 1]));
        const __m128i high = _mm_unpacklo_epi32(two(pair[x + 2]), two(pair[x + 3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         Mix16(_mm_unpacklo_epi64(low, high), _mm_unpackhi_epi64(low, high),
                               load(keep + 4 * x), load(keep + 4 * x + 8), load(take + 4 * x),
                               load(take + 4 * x + 8)));
    }
    for (; x < width; ++x) {
        const auto* a = reinterpret_cast<const std::uint8_t*>(in + pair[x]);
        auto* mixed = reinterpret_cast<std::uint8_t*>(out + x);
        for (std::size_t channel = 0; channel < 4; ++channel)
            mixed[channel] = Mix1(a[channel], a[channel + 4], keep[4 * x + channel],
                                  take[4 * x + channel]);
    }
}
#endif

}  // namespace

SharpScale::SharpScale(QSize source, QSize target)
    : source_(source),
      target_(target),
      columns_(Taps(source.width(), target.width())),
      rows_(Taps(source.height(), target.height())),
      columnReaders_(Readers(columns_, source.width())),
      rowReaders_(Readers(rows_, source.height())) {
    // Across, a column reads its source pixel and the next one; the last column of the
    // source has no next one, so it reads the one before and takes all of the second.
    const int lastColumn = source.width() - 1;
    for (const Tap& column : columns_) {
        const bool last = column.first == lastColumn && lastColumn > 0;
        columnPair_.push_back(last ? column.first - 1 : column.first);
        const auto take = static_cast<std::uint16_t>(last ? 256 : column.weight);
        for (int channel = 0; channel < 4; ++channel) {
            columnKeep_.push_back(static_cast<std::uint16_t>(256 - take));
            columnTake_.push_back(take);
        }
    }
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

std::vector<std::pair<int, int>> SharpScale::Readers(const std::vector<Tap>& taps, int source) {
    std::vector<std::pair<int, int>> readers(static_cast<std::size_t>(std::max(source, 0)),
                                             {static_cast<int>(taps.size()), -1});
    for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
        const Tap& tap = taps[static_cast<std::size_t>(i)];
        for (const int read : {tap.first, tap.weight != 0 ? tap.second : tap.first}) {
            auto& [first, last] = readers[static_cast<std::size_t>(read)];
            first = std::min(first, i);
            last = std::max(last, i);
        }
    }
    return readers;
}

QRect SharpScale::Affected(QRect changed) const {
    changed &= QRect(QPoint(), source_);
    if (changed.isEmpty()) return {};
    if (whole_ > 0)
        return {changed.topLeft() * whole_, changed.size() * whole_};
    // The taps run left to right (top to bottom): the outputs reading the first and the last
    // changed source pixel that any output reads bound those reading any of them.
    const auto span = [](const std::vector<std::pair<int, int>>& readers, int from, int to) {
        int first = from;
        while (first < to && readers[static_cast<std::size_t>(first)].second < 0) ++first;
        int last = to;
        while (last > from && readers[static_cast<std::size_t>(last)].second < 0) --last;
        return std::pair(readers[static_cast<std::size_t>(first)].first,
                         readers[static_cast<std::size_t>(last)].second);
    };
    const auto [left, right] = span(columnReaders_, changed.left(), changed.right());
    const auto [top, bottom] = span(rowReaders_, changed.top(), changed.bottom());
    if (right < left || bottom < top) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void SharpScale::Scale(const QImage& from, QImage& into) const {
    Scale(from, into, QRect(QPoint(), target_));
}

void SharpScale::Scale(const QImage& from, QImage& into, QRect area) const {
    if (into.size() != target_) return;
    Scale(from, into.bits(), into.bytesPerLine(), area);
}

void SharpScale::Scale(const QImage& from, uchar* into, qsizetype bytesPerLine, QRect area) const {
    area &= QRect(QPoint(), target_);
    if (from.size() != source_ || area.isEmpty()) return;
    if (whole_ > 0)
        Repeat(from, into, bytesPerLine, area);
    else
        Sample(from, into, bytesPerLine, area);
}

// Each source row is enlarged once, into a row buffer, and copied from there into every
// output row it gives: the window's pixels are written only by the copies, which write
// each cache line whole (the server reads those lines between presents, and a write into
// one of them has to take it back first).
void SharpScale::Repeat(const QImage& from, uchar* base, qsizetype bytesPerLine,
                        QRect area) const {
    const int k = whole_;
    const int x0 = area.left();
    const int x1 = area.right() + 1;
    const auto stride = static_cast<std::ptrdiff_t>(bytesPerLine);
    const auto bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(x1 - x0);
    const uchar* const source = from.constBits();
    const auto sourceStride = static_cast<std::ptrdiff_t>(from.bytesPerLine());
    if (upper_.size() < static_cast<std::size_t>(target_.width()))
        upper_.assign(static_cast<std::size_t>(target_.width()), 0);
    std::uint32_t* const enlarged = upper_.data();
    for (int y = area.top(); y <= area.bottom();) {
        const int sourceRow = y / k;
        const int end = std::min(area.bottom() + 1, (sourceRow + 1) * k);
        const auto* in = reinterpret_cast<const std::uint32_t*>(source + sourceRow * sourceStride);
        switch (k) {
            case 1: std::copy(in + x0, in + x1, enlarged + x0); break;
#if defined(MOFU_SCALING_SSE2)
            case 2: RepeatRowSse2<2>(in, enlarged, x0, x1); break;
            case 3: RepeatRowSse2<3>(in, enlarged, x0, x1); break;
#else
            case 2: RepeatRow<2>(in, enlarged, x0, x1, k); break;
            case 3: RepeatRow<3>(in, enlarged, x0, x1, k); break;
#endif
            default: RepeatRow<0>(in, enlarged, x0, x1, k); break;
        }
        for (; y < end; ++y) std::memcpy(base + y * stride + x0 * 4, enlarged + x0, bytes);
    }
}

// Each source row is scaled across once, into one of two row buffers; an output row is then
// a copy of one of them, or the two mixed. Only the columns of `area` are made. Across, the
// two source pixels of every column are picked out and mixed, with no branch: a column that
// takes one pixel whole mixes it with weight 0, which gives it back.
void SharpScale::Sample(const QImage& from, uchar* base, qsizetype bytesPerLine,
                        QRect area) const {
    const int x0 = area.left();
    const auto width = static_cast<std::size_t>(area.width());
    const auto full = static_cast<std::size_t>(target_.width());
    if (upper_.size() < full) {
        upper_.assign(full, 0);
        lower_.assign(full, 0);
#if !defined(MOFU_SCALING_SSE2)
        firsts_.assign(full, 0);
        seconds_.assign(full, 0);
#endif
    }
    const auto stride = static_cast<std::ptrdiff_t>(bytesPerLine);
    const uchar* const source = from.constBits();
    const auto sourceStride = static_cast<std::ptrdiff_t>(from.bytesPerLine());
    int upperRow = -1;
    int lowerRow = -1;
    const std::uint16_t* const keep = columnKeep_.data() + static_cast<std::size_t>(x0) * 4;
    const std::uint16_t* const take = columnTake_.data() + static_cast<std::size_t>(x0) * 4;
    const auto across = [&](int row, std::vector<std::uint32_t>& out) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(source + row * sourceStride);
#if defined(MOFU_SCALING_SSE2)
        if (source_.width() > 1) {
            Across(in, columnPair_.data() + x0, keep, take, out.data(), width);
            return;
        }
        // A picture one pixel wide: every column is that pixel.
        std::fill_n(out.begin(), width, in[0]);
#else
        const Tap* const columns = columns_.data() + x0;
        for (std::size_t x = 0; x < width; ++x) {
            firsts_[x] = in[columns[x].first];
            seconds_[x] = in[columns[x].second];
        }
        MixColumns(firsts_.data(), seconds_.data(), keep, take, out.data(), width);
#endif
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
