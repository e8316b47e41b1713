/*
 * Paints shapes onto a grid of premultiplied colours held as doubles. A drawing call maps its
 * outline into picture pixels with the current transform; the interior and the pen's outline then
 * both go through Fill, which rasterises the polygons, scales their coverage by the clip and
 * blends the brush over what is there. Transform, pen, brush and clip sit in one state that Save
 * and Restore stack, so they must be set before the call they are meant for. Taking the picture
 * out leaves the grid unchanged.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace mofu::art {
namespace {

FillRule RuleOf(const QPainterPath& path) {
    return path.fillRule() == Qt::WindingFill ? FillRule::NonZero : FillRule::EvenOdd;
}

// Rounds to the nearest step, so 0.5 gives 127.5 and then 128; the clamp absorbs sums that drift
// slightly past 0 or 1.
uchar ToByte(double v) {
    return static_cast<uchar>(std::clamp<long>(std::lround(v * 255.0), 0, 255));
}

}  // namespace

Brush::Brush(const QColor& solid) : kind(Kind::Solid), colour(solid) {}

Brush::Brush(const QLinearGradient& gradient)
    : kind(Kind::Linear),
      from(gradient.start()),
      to(gradient.finalStop()),
      stops(gradient.stops()) {}

Brush::Brush(const QRadialGradient& gradient)
    : kind(Kind::Radial),
      from(gradient.center()),
      radius(gradient.radius()),
      stops(gradient.stops()) {}

Pen MakePen(const QColor& colour, double width, Cap cap, Join join) {
    return {colour, {width, cap, join, {}}, false};
}

Canvas::Canvas(int width, int height, const QColor& fill) : width_(width), height_(height) {
    const double a = fill.alpha() / 255.0;
    pixels_.assign(static_cast<size_t>(width) * height,
                   {fill.red() / 255.0 * a, fill.green() / 255.0 * a, fill.blue() / 255.0 * a, a});
}

void Canvas::Restore() {
    // A Restore without a matching Save does nothing. The antialiasing flag is not part of the
    // state and stays as last set.
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
}

void Canvas::SetClipPath(const QPainterPath& path) {
    // The mask is made with the transform and antialiasing of this moment, so changing them later
    // does not move or alter the clip. It replaces the clip before it rather than intersecting
    // with it.
    state_.clip =
        std::make_shared<CoverageMask>(Rasterize(FillPolygons(FlattenPath(path, state_.transform)),
                                                 RuleOf(path), width_, height_, antialiased_));
}

void Canvas::DrawPath(const QPainterPath& path) {
    Draw(FlattenPath(path, state_.transform), RuleOf(path));
}

void Canvas::DrawEllipse(const QRectF& box) {
    Draw(EllipseShape(box, state_.transform), FillRule::EvenOdd);
}

void Canvas::DrawEllipse(QPointF centre, double rx, double ry) {
    DrawEllipse(QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry));
}

void Canvas::DrawRect(const QRectF& box) {
    Draw(RectShape(box, state_.transform), FillRule::EvenOdd);
}

void Canvas::DrawRoundedRect(const QRectF& box, double rx, double ry) {
    Draw(RoundedRectShape(box, rx, ry, state_.transform), FillRule::EvenOdd);
}

void Canvas::FillPath(const QPainterPath& path, const Brush& brush) {
    Fill(FillPolygons(FlattenPath(path, state_.transform)), RuleOf(path), brush);
}

void Canvas::FillRect(const QRectF& box, const Brush& brush) {
    Fill(FillPolygons(RectShape(box, state_.transform)), FillRule::EvenOdd, brush);
}

void Canvas::Draw(const Shape& shape, FillRule rule) {
    if (state_.brush.kind != Brush::Kind::None) Fill(FillPolygons(shape), rule, state_.brush);
    if (state_.pen.none) return;
    StrokeStyle style = state_.pen.style;
    // The shape is already in picture pixels while the pen's width is in the caller's units, so
    // the width has to be scaled to match.
    style.width *= state_.transform.LengthScale();
    // With the non-zero rule, stroke pieces that overlap and turn the same way stay filled;
    // even-odd would leave holes there.
    Fill(StrokePolygons(shape, style), FillRule::NonZero, Brush(state_.pen.colour));
}

Canvas::Colour Canvas::BrushColour(const Brush& brush, const Affine& toUser, int x, int y) const {
    const auto premultiplied = [](const QColor& c) {
        const double a = c.alpha() / 255.0;
        return Colour{c.red() / 255.0 * a, c.green() / 255.0 * a, c.blue() / 255.0 * a, a};
    };
    if (brush.kind == Brush::Kind::Solid) return premultiplied(brush.colour);
    // Where the pixel's centre lies along the gradient, from 0 to 1.
    const QPointF p = toUser.Map(QPointF(x + 0.5, y + 0.5));
    double t = 0;
    if (brush.kind == Brush::Kind::Linear) {
        const QPointF d = brush.to - brush.from;
        const QPointF v = p - brush.from;
        // Projects the point onto the gradient's line: from (0, 0) to (10, 0), the point (2.5, 7)
        // gives 25 / 100 = 0.25, and its distance from the line does not matter.
        t = (v.x() * d.x() + v.y() * d.y()) / (d.x() * d.x() + d.y() * d.y());
    } else {
        const QPointF v = p - brush.from;
        t = std::sqrt(v.x() * v.x() + v.y() * v.y()) / brush.radius;
    }
    const QGradientStops& stops = brush.stops;
    if (t <= stops.front().first) return premultiplied(stops.front().second);
    for (qsizetype i = 1; i < stops.size(); ++i) {
        // Stops are taken in rising order, so the first one not below t closes the interval that
        // holds t. With stops at 0.2 and 0.6, t = 0.3 gives f = 0.25.
        if (t > stops[i].first) continue;
        // The mix is made on premultiplied colours, so a fully transparent stop fades the other
        // one out without lending it its own hue.
        const Colour a = premultiplied(stops[i - 1].second);
        const Colour b = premultiplied(stops[i].second);
        const double span = stops[i].first - stops[i - 1].first;
        const double f = span > 0 ? (t - stops[i - 1].first) / span : 1.0;
        return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                a.a + (b.a - a.a) * f};
    }
    return premultiplied(stops.back().second);
}

void Canvas::Fill(const std::vector<Polygon>& polygons, FillRule rule, const Brush& brush) {
    if (brush.kind == Brush::Kind::None || polygons.empty()) return;
    const CoverageMask mask = Rasterize(polygons, rule, width_, height_, antialiased_);
    // Gradients are given in the caller's coordinates, so each pixel has to be taken back through
    // the transform before its place along them is known.
    const Affine toUser = state_.transform.Inverted();
    const CoverageMask* clip = state_.clip.get();
    for (int y = mask.firstRow; y < mask.endRow; ++y) {
        for (int x = 0; x < width_; ++x) {
            double cover = static_cast<double>(mask.At(x, y)) / kFullCoverage;
            if (clip != nullptr) cover *= static_cast<double>(clip->At(x, y)) / kFullCoverage;
            if (cover <= 0) continue;
            const Colour s = BrushColour(brush, toUser, x, y);
            Colour& d = pixels_[static_cast<size_t>(y) * width_ + x];
            // What was there keeps the share the new colour leaves open: opaque white at half
            // coverage over opaque black keeps 0.5 and gives mid grey, still with alpha 1.
            const double keep = 1.0 - s.a * cover;
            d = {s.r * cover + d.r * keep, s.g * cover + d.g * keep, s.b * cover + d.b * keep,
                 s.a * cover + d.a * keep};
        }
    }
}

QImage Canvas::ToArgb32() const {
    QImage out(width_, height_, QImage::Format_ARGB32);
    for (int y = 0; y < height_; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width_; ++x) {
            const Colour& c = pixels_[static_cast<size_t>(y) * width_ + x];
            const uchar a = ToByte(c.a);
            // Straight alpha needs the colour divided by the unrounded alpha. Testing the rounded
            // byte avoids dividing by zero and also turns nearly invisible pixels into plain
            // transparent black.
            line[x] = a == 0 ? qRgba(0, 0, 0, 0)
                             : qRgba(ToByte(c.r / c.a), ToByte(c.g / c.a), ToByte(c.b / c.a), a);
        }
    }
    return out;
}

QImage Canvas::ToPremultiplied() const {
    QImage out(width_, height_, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height_; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width_; ++x) {
            const Colour& c = pixels_[static_cast<size_t>(y) * width_ + x];
            const uchar a = ToByte(c.a);
            // A premultiplied pixel may not have a channel above its alpha, which tiny errors in
            // the doubles could otherwise cause.
            line[x] = qRgba(std::min(ToByte(c.r), a), std::min(ToByte(c.g), a),
                            std::min(ToByte(c.b), a), a);
        }
    }
    return out;
}

QImage Canvas::ToRgb32() const {
    QImage out(width_, height_, QImage::Format_RGB32);
    for (int y = 0; y < height_; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width_; ++x) {
            const Colour& c = pixels_[static_cast<size_t>(y) * width_ + x];
            // Alpha is dropped and the premultiplied channels are written as they are, so a
            // translucent pixel looks as if laid over black.
            line[x] = qRgb(ToByte(c.r), ToByte(c.g), ToByte(c.b));
        }
    }
    return out;
}

}  // namespace mofu::art
