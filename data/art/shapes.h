// Outlines turned into polygons in the picture's pixels: curves cut into fixed numbers
// of straight pieces, ellipses and round corners from our own sine table, strokes built
// from rectangles and discs. Plain arithmetic only, so every processor makes the same
// corners.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <vector>

#include "coverage.h"

namespace mofu::art {

struct Polyline {
    std::vector<QPointF> points;
    bool closed = false;
};
using Shape = std::vector<Polyline>;

// A plane transform as the painter keeps one: each step is applied to the points
// before the ones already set.
struct Affine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    QPointF Map(QPointF p) const {
        return {m11 * p.x() + m21 * p.y() + dx, m12 * p.x() + m22 * p.y() + dy};
    }
    Affine Inverted() const;
    // How much lengths grow (the square root of the area's growth).
    double LengthScale() const;
    void Translate(double x, double y);
    void Scale(double sx, double sy);
    void RotateDegrees(int degrees);  // clockwise on the screen, as the painter turns
};

// The path's subpaths, mapped, with every curve cut into short straight pieces.
Shape FlattenPath(const QPainterPath& path, const Affine& transform);

Shape EllipseShape(const QRectF& box, const Affine& transform);
Shape RectShape(const QRectF& box, const Affine& transform);
Shape RoundedRectShape(const QRectF& box, double rx, double ry, const Affine& transform);

enum class Cap { Flat, Square, Round };
enum class Join { Bevel, Round };

struct StrokeStyle {
    double width = 1.0;  // in the shape's units (pixels)
    Cap cap = Cap::Square;
    Join join = Join::Bevel;
    std::vector<double> dashes;  // on, off, ... in widths; empty for a solid line
};

// The area a pen of this style covers along the shape, to fill with the non-zero rule.
std::vector<Polygon> StrokePolygons(const Shape& shape, const StrokeStyle& style);

// The shape's polylines as polygons to fill.
std::vector<Polygon> FillPolygons(const Shape& shape);

}  // namespace mofu::art
