/*
 * Turns polygons into a coverage value for each pixel by sweeping sample rows from top to bottom.
 * Edges come sorted by their upper end, join an active list when the sweep reaches them and leave
 * when it passes their lower end. On each sample row the crossings with the active edges are
 * sorted, the fill rule picks the spans between them, and the spans are summed into one pixel row.
 * Positions are whole numbers after the first conversion, so the sums are exact.
 */
#include "coverage.h"

#include <algorithm>
#include <cmath>

namespace mofu::art {
namespace {

// Antialiased, a wholly covered pixel collects 16 sample rows of 256 units each, 4096 in all.
constexpr int kFix = 256;  // coordinates in 1/256 pixel
constexpr int kRows = 16;  // sample rows a pixel
constexpr int kRowStep = kFix / kRows;

struct Edge {
    int64_t y0, y1;  // y0 < y1
    int64_t x0, x1;
    int winding;  // +1 downwards, -1 upwards
};

struct Crossing {
    int64_t x;
    int winding;
};

// Far outside any picture: keeps the products below in range.
constexpr double kLimit = 1 << 20;

// The clamp bounds a coordinate by 2^28 in fixed units, so the product of two differences in
// Rasterize stays within 2^58 and fits int64_t.
int64_t ToFixed(double v) {
    return std::llround(std::clamp(v, -kLimit, kLimit) * kFix);
}

// Plain division rounds towards zero, which would shift positions left of or above the picture:
// -300 / 256 gives -1, but the pixel is -2.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::vector<Edge> Edges(const std::vector<Polygon>& polygons) {
    std::vector<Edge> edges;
    for (const Polygon& polygon : polygons) {
        for (size_t i = 0; i < polygon.size(); ++i) {
            const QPointF& a = polygon[i];
            // The index wraps round, so the last point joins the first and polygons need not
            // repeat it.
            const QPointF& b = polygon[(i + 1) % polygon.size()];
            int64_t ax = ToFixed(a.x()), ay = ToFixed(a.y());
            int64_t bx = ToFixed(b.x()), by = ToFixed(b.y());
            if (ay == by) continue;  // a level edge crosses no sample row
            int winding = 1;
            if (ay > by) {
                std::swap(ax, bx);
                std::swap(ay, by);
                winding = -1;
            }
            edges.push_back({ay, by, ax, bx, winding});
        }
    }
    // This order lets Rasterize pick up new edges with a single index that only moves forward.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    return edges;
}

}  // namespace

CoverageMask Rasterize(const std::vector<Polygon>& polygons, FillRule rule, int width, int height,
                       bool antialiased) {
    CoverageMask mask;
    mask.width = width;
    mask.height = height;
    mask.cover.assign(static_cast<size_t>(width) * height, 0);
    const std::vector<Edge> edges = Edges(polygons);
    if (edges.empty()) return mask;
    int64_t top = edges.front().y0;
    int64_t bottom = top;
    for (const Edge& e : edges) bottom = std::max(bottom, e.y1);
    mask.firstRow = static_cast<int>(std::clamp<int64_t>(FloorDiv(top, kFix), 0, height));
    mask.endRow = static_cast<int>(std::clamp<int64_t>(FloorDiv(bottom, kFix) + 1, 0, height));
    mask.endRow = std::max(mask.endRow, mask.firstRow);

    const int64_t right = static_cast<int64_t>(width) * kFix;
    // The extra entry takes the closing difference of an aliased run that reaches the right
    // border.
    std::vector<int32_t> partial(static_cast<size_t>(width) + 1);
    std::vector<int32_t> runs(static_cast<size_t>(width) + 1);  // whole pixels, as differences
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    size_t next = 0;
    // Adds the span [a, b) of one sample row.
    const auto addSpan = [&](int64_t a, int64_t b) {
        a = std::max<int64_t>(a, 0);
        b = std::min(b, right);
        if (a >= b) return;
        if (!antialiased) {
            // The pixels whose centres lie in the span.
            const int64_t first = FloorDiv(a - kFix / 2 + kFix - 1, kFix);
            // Both ends round up from the centre, so a centre on a counts and one on b does not.
            // The span 100 to 700 gives first 0 and end 3, for the centres 128, 384 and 640.
            const int64_t end = FloorDiv(b - kFix / 2 + kFix - 1, kFix);
            if (first >= end) return;
            runs[static_cast<size_t>(first)] += kFullCoverage;
            runs[static_cast<size_t>(end)] -= kFullCoverage;
            return;
        }
        const int64_t pa = a / kFix;
        // Using b - 1 keeps a span that ends on a pixel border out of the next pixel. For 100 to
        // 700, pixel 0 gets 156, pixel 2 gets 188, and the differences at 1 and 2 give pixel 1 its
        // 256: 600 in all, the span's length.
        const int64_t pb = (b - 1) / kFix;
        if (pa == pb) {
            partial[static_cast<size_t>(pa)] += static_cast<int32_t>((b - a));
            return;
        }
        partial[static_cast<size_t>(pa)] += static_cast<int32_t>(((pa + 1) * kFix - a));
        partial[static_cast<size_t>(pb)] += static_cast<int32_t>((b - pb * kFix));
        runs[static_cast<size_t>(pa + 1)] += kFix;
        runs[static_cast<size_t>(pb)] -= kFix;
    };

    for (int row = mask.firstRow; row < mask.endRow; ++row) {
        std::fill(partial.begin(), partial.end(), 0);
        std::fill(runs.begin(), runs.end(), 0);
        for (int sub = 0; sub < kRows; ++sub) {
            if (!antialiased && sub != kRows / 2) continue;
            // The sample row's height: the middle of its sixteenth (the pixel's centre
            // when aliased).
            const int64_t y = static_cast<int64_t>(row) * kFix +
                              (antialiased ? sub * kRowStep + kRowStep / 2 : kFix / 2);
            while (next < edges.size() && edges[next].y0 <= y) active.push_back(&edges[next++]);
            // An edge holds its upper end but not its lower one, so a sample row through a corner
            // where one edge continues another counts one crossing, not two.
            active.erase(std::remove_if(active.begin(), active.end(),
                                        [&](const Edge* e) { return e->y1 <= y; }),
                         active.end());
            crossings.clear();
            for (const Edge* e : active) {
                if (e->y0 > y) continue;
                const int64_t x = e->x0 + FloorDiv((y - e->y0) * (e->x1 - e->x0), e->y1 - e->y0);
                crossings.push_back({x, e->winding});
            }
            // Ties in x are settled by winding, so the result does not depend on the order in
            // which the edges became active.
            std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
                return a.x < b.x || (a.x == b.x && a.winding < b.winding);
            });
            int winding = 0;
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].winding;
                // Inside two nested squares that turn the same way the winding is 2: non-zero
                // fills the inner one, even-odd leaves it open.
                const bool inside = rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
                if (inside) addSpan(crossings[i].x, crossings[i + 1].x);
            }
        }
        int32_t run = 0;
        uint16_t* out = mask.cover.data() + static_cast<size_t>(row) * width;
        for (int x = 0; x < width; ++x) {
            // The running sum turns the differences back into whole-pixel cover, to which the
            // partly covered ends are added.
            run += runs[static_cast<size_t>(x)];
            const int32_t total = partial[static_cast<size_t>(x)] + run;
            out[x] = static_cast<uint16_t>(std::clamp(total, 0, kFullCoverage));
        }
    }
    return mask;
}

}  // namespace mofu::art
