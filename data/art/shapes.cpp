/*
 * Turns paths, ellipses and rectangles into polylines, and those into polygons ready to fill. The
 * shape builders apply the transform first, so a Shape is already in pixels, and piece counts,
 * stroke widths and dashes are measured there and not scaled again. FillPolygons then passes the
 * polylines on as they are, while StrokePolygons splits them into dashes if asked and covers each
 * line with overlapping rectangles, joins and caps. Nothing is kept between calls.
 */
#include "shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "exact_trig.h"

namespace mofu::art {
namespace {

double Length(QPointF v) {
    return std::sqrt(v.x() * v.x() + v.y() * v.y());
}

// Corners enough that a circle of this radius (pixels) strays under 1/100 pixel from
// its polygon; each count divides the turn into whole quarter degrees.
int CircleCorners(double radius) {
    // For a radius of 13.5 the test needs n above 81.6, so 72 fails and 96 is taken, which is 15
    // quarter degrees a step. Radii above about 262 pixels also get 360 corners and stray further
    // than the limit.
    constexpr std::array<int, 9> kCounts = {16, 32, 48, 72, 96, 144, 180, 240, 360};
    for (const int n : kCounts) {
        // r (1 - cos(pi / n)) is about r pi^2 / (2 n^2).
        if (radius * 9.87 / (2.0 * n * n) < 0.01) return n;
    }
    return kCounts.back();
}

// The point at `quarterDegrees` on the ellipse around `centre`, 0 at the right,
// turning clockwise on the screen.
QPointF OnEllipse(QPointF centre, double rx, double ry, int quarterDegrees) {
    return {centre.x() + rx * CosQuarterDegrees(quarterDegrees),
            centre.y() + ry * SinQuarterDegrees(quarterDegrees)};
}

// Pieces for a curve whose control polygon is `length` pixels long.
int CurvePieces(double length) {
    // The count grows with the square root of the length: 50 pixels give 20 pieces. Very short
    // curves still get 4, and from 5000 pixels on the count stays at 200.
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(length * 8.0))), 4, 200);
}

// Appends the curve without p0, which the caller has already stored. At t = 1 the weights leave
// exactly p3, which the closing test in FlattenPath relies on. The points come by value because p0
// is read from the vector that grows here.
void AddCubic(std::vector<QPointF>& out, QPointF p0, QPointF p1, QPointF p2, QPointF p3) {
    const int n = CurvePieces(Length(p1 - p0) + Length(p2 - p1) + Length(p3 - p2));
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double u = 1.0 - t;
        const double b0 = u * u * u;
        const double b1 = 3.0 * u * u * t;
        const double b2 = 3.0 * u * t * t;
        const double b3 = t * t * t;
        out.emplace_back(b0 * p0.x() + b1 * p1.x() + b2 * p2.x() + b3 * p3.x(),
                         b0 * p0.y() + b1 * p1.y() + b2 * p2.y() + b3 * p3.y());
    }
}

// Shoelace sum. With y pointing down, a positive area means clockwise on the screen: (0,0), (1,0),
// (1,1), (0,1) gives +1.
double SignedArea(const Polygon& polygon) {
    double twice = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % polygon.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return twice / 2.0;
}

// All the stroke's pieces wind the same way, so that the non-zero rule fills their union.
void AddOriented(std::vector<Polygon>& out, Polygon polygon) {
    if (SignedArea(polygon) < 0) std::reverse(polygon.begin(), polygon.end());
    out.push_back(std::move(polygon));
}

void AddDisc(std::vector<Polygon>& out, QPointF centre, double radius) {
    const int n = CircleCorners(radius);
    Polygon disc;
    for (int i = 0; i < n; ++i) {
        disc.push_back(OnEllipse(centre, radius, radius, i * kQuarterDegreesPerTurn / n));
    }
    AddOriented(out, std::move(disc));
}

// The polyline without repeated points.
std::vector<QPointF> Distinct(const std::vector<QPointF>& points, bool closed) {
    // A repeated point would make a segment of length zero, by which StrokeLine would divide. On a
    // closed line the repeated last point goes too, since the wrap from last to first supplies
    // that side.
    std::vector<QPointF> out;
    for (const QPointF& p : points) {
        if (out.empty() || p != out.back()) out.push_back(p);
    }
    if (closed && out.size() > 1 && out.front() == out.back()) out.pop_back();
    return out;
}

// The dashed pieces of one polyline, the pattern starting afresh at its start.
std::vector<Polyline> Dashed(const Polyline& line, const std::vector<double>& dashes,
                             double width) {
    // The closing side is spelled out here because the pieces returned are open lines, each with
    // caps of its own.
    std::vector<QPointF> points = line.points;
    if (line.closed && !points.empty()) points.push_back(points.front());
    std::vector<Polyline> out;
    size_t dash = 0;
    double left = dashes[0] * width;  // of the current dash or gap
    bool on = true;
    Polyline piece;
    if (!points.empty()) piece.points.push_back(points[0]);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        QPointF from = points[i];
        const QPointF to = points[i + 1];
        double length = Length(to - from);
        while (length > left) {
            const QPointF at = from + (to - from) * (left / length);
            if (on) {
                piece.points.push_back(at);
                out.push_back(piece);
            }
            piece.points.assign(1, at);
            length -= left;
            from = at;
            on = !on;
            // `on` flips apart from this index, so in a pattern with an odd count the entries swap
            // roles on the next round: a single 3 means 3 on, 3 off.
            dash = (dash + 1) % dashes.size();
            left = dashes[dash] * width;
        }
        left -= length;
        piece.points.push_back(to);
    }
    if (on && piece.points.size() > 1) out.push_back(piece);
    return out;
}

void StrokeLine(std::vector<Polygon>& out, const Polyline& line, const StrokeStyle& style) {
    const std::vector<QPointF> p = Distinct(line.points, line.closed);
    const double half = style.width / 2.0;
    if (p.size() < 2) {
        if (p.size() == 1 && style.cap == Cap::Round) AddDisc(out, p[0], half);
        return;
    }
    const size_t segments = line.closed ? p.size() : p.size() - 1;
    std::vector<QPointF> normals;
    for (size_t i = 0; i < segments; ++i) {
        QPointF a = p[i];
        QPointF b = p[(i + 1) % p.size()];
        const QPointF d = b - a;
        const double length = Length(d);
        const QPointF along = d * (half / length);
        const QPointF normal(-along.y(), along.x());
        normals.push_back(normal);
        // Only the two free ends are lengthened, by half the width; a and b are copies, so the
        // joins still use the true points.
        if (!line.closed && style.cap == Cap::Square) {
            if (i == 0) a -= along;
            if (i + 1 == segments) b += along;
        }
        AddOriented(out, {a + normal, b + normal, b - normal, a - normal});
    }
    const size_t first = line.closed ? 0 : 1;
    const size_t end = line.closed ? p.size() : p.size() - 1;
    for (size_t i = first; i < end; ++i) {
        if (style.join == Join::Round) {
            AddDisc(out, p[i], half);
            continue;
        }
        const QPointF in = normals[(i + segments - 1) % segments];
        const QPointF outward = normals[i % segments];
        // One triangle fills the open wedge on the outside of the bend, the other falls where the
        // rectangles already overlap. Adding both saves working out which way the line turns; on a
        // straight run they have no area.
        AddOriented(out, {p[i], p[i] + in, p[i] + outward});
        AddOriented(out, {p[i], p[i] - in, p[i] - outward});
    }
    if (!line.closed && style.cap == Cap::Round) {
        AddDisc(out, p.front(), half);
        AddDisc(out, p.back(), half);
    }
}

}  // namespace

Affine Affine::Inverted() const {
    // The determinant must not be zero: a transform scaled to nothing in one direction has no
    // inverse.
    const double det = m11 * m22 - m12 * m21;
    Affine inv;
    inv.m11 = m22 / det;
    inv.m12 = -m12 / det;
    inv.m21 = -m21 / det;
    inv.m22 = m11 / det;
    inv.dx = -(inv.m11 * dx + inv.m21 * dy);
    inv.dy = -(inv.m12 * dx + inv.m22 * dy);
    return inv;
}

double Affine::LengthScale() const {
    return std::sqrt(std::abs(m11 * m22 - m12 * m21));
}

void Affine::Translate(double x, double y) {
    // The step passes through the matrix set so far: after Scale(2, 2), Translate(3, 0) adds 6 to
    // dx.
    dx += m11 * x + m21 * y;
    dy += m12 * x + m22 * y;
}

void Affine::Scale(double sx, double sy) {
    m11 *= sx;
    m12 *= sx;
    m21 *= sy;
    m22 *= sy;
}

void Affine::RotateDegrees(int degrees) {
    const double c = CosDegrees(degrees);
    const double s = SinDegrees(degrees);
    // The first two results overwrite m11 and m12, which the last two still need.
    const Affine old = *this;
    m11 = c * old.m11 + s * old.m21;
    m12 = c * old.m12 + s * old.m22;
    m21 = c * old.m21 - s * old.m11;
    m22 = c * old.m22 - s * old.m12;
}

Shape FlattenPath(const QPainterPath& path, const Affine& transform) {
    Shape shape;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p = transform.Map(QPointF(e.x, e.y));
        if (e.type == QPainterPath::MoveToElement || shape.empty()) {
            shape.push_back({{p}, false});
        } else if (e.type == QPainterPath::LineToElement) {
            shape.back().points.push_back(p);
        } else if (e.type == QPainterPath::CurveToElement) {
            // Qt stores a cubic as three elements: this one is the first control point, and the
            // next two hold the second control point and the end. The loop skips those two.
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            AddCubic(shape.back().points, shape.back().points.back(), p,
                     transform.Map(QPointF(c2.x, c2.y)), transform.Map(QPointF(end.x, end.y)));
            i += 2;
        }
    }
    // A subpath that comes back to its start is closed, as the painter closes it.
    for (Polyline& line : shape) {
        line.closed = line.points.size() > 2 && line.points.front() == line.points.back();
    }
    return shape;
}

Shape EllipseShape(const QRectF& box, const Affine& transform) {
    const double rx = box.width() / 2.0;
    const double ry = box.height() / 2.0;
    const int n = CircleCorners(std::max(rx, ry) * transform.LengthScale());
    Polyline ring{{}, true};
    for (int i = 0; i < n; ++i) {
        ring.points.push_back(
            transform.Map(OnEllipse(box.center(), rx, ry, i * kQuarterDegreesPerTurn / n)));
    }
    return {ring};
}

Shape RectShape(const QRectF& box, const Affine& transform) {
    return {{{transform.Map(box.topLeft()), transform.Map(box.topRight()),
              transform.Map(box.bottomRight()), transform.Map(box.bottomLeft())},
             true}};
}

Shape RoundedRectShape(const QRectF& box, double rx, double ry, const Affine& transform) {
    rx = std::min(rx, box.width() / 2.0);
    ry = std::min(ry, box.height() / 2.0);
    // Each count in CircleCorners divides by 4, and the quarter turn divides evenly by each
    // result, so the arcs begin and end exactly on the axes.
    const int n = CircleCorners(std::max(rx, ry) * transform.LengthScale()) / 4;
    constexpr int kQuarter = kQuarterDegreesPerTurn / 4;
    // Corner centres clockwise from the top right; each corner's arc runs a quarter turn.
    const std::array<QPointF, 4> centres = {
        QPointF(box.right() - rx, box.top() + ry), QPointF(box.right() - rx, box.bottom() - ry),
        QPointF(box.left() + rx, box.bottom() - ry), QPointF(box.left() + rx, box.top() + ry)};
    Polyline ring{{}, true};
    for (int corner = 0; corner < 4; ++corner) {
        // Quarter degrees run past a full turn here: the corners start at 1080, 1440, 1800 and
        // 2160, and the last arc ends at 2520, so the trig functions must accept such angles.
        const int start = (corner + 3) * kQuarter;  // the top right's arc starts straight up
        for (int i = 0; i <= n; ++i) {
            ring.points.push_back(transform.Map(
                OnEllipse(centres[static_cast<size_t>(corner)], rx, ry, start + i * kQuarter / n)));
        }
    }
    return {ring};
}

std::vector<Polygon> StrokePolygons(const Shape& shape, const StrokeStyle& style) {
    std::vector<Polygon> out;
    for (const Polyline& line : shape) {
        if (style.dashes.empty()) {
            StrokeLine(out, line, style);
            continue;
        }
        for (const Polyline& piece : Dashed(line, style.dashes, style.width)) {
            StrokeLine(out, piece, style);
        }
    }
    return out;
}

std::vector<Polygon> FillPolygons(const Shape& shape) {
    std::vector<Polygon> out;
    for (const Polyline& line : shape) {
        // Fewer than three points enclose no area. Unlike stroke pieces, these keep the direction
        // they were drawn in.
        if (line.points.size() > 2) out.push_back(line.points);
    }
    return out;
}

}  // namespace mofu::art
