// A painter of our own for the committed pictures: the shapes become polygons
// (shapes.h), their coverage is counted in whole numbers (coverage.h), and colours are
// laid over each other in double precision, rounded once when the picture is taken.
// Nothing here goes through code that the graphics library picks by processor, so the
// same drawing gives the same bytes on every machine.
#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <memory>
#include <vector>

#include "shapes.h"

namespace mofu::art {

struct Brush {
    enum class Kind { None, Solid, Linear, Radial };
    Kind kind = Kind::None;
    QColor colour;
    QPointF from;  // the linear gradient's start, or the radial one's centre
    QPointF to;    // the linear gradient's end
    double radius = 0;
    QGradientStops stops;

    Brush() = default;
    Brush(const QColor& solid);  // NOLINT: a colour is a brush, as for the painter
    Brush(Qt::GlobalColor solid) : Brush(QColor(solid)) {}  // NOLINT
    Brush(const QLinearGradient& gradient);                 // NOLINT
    Brush(const QRadialGradient& gradient);                 // NOLINT
};

struct Pen {
    QColor colour;
    StrokeStyle style;
    bool none = false;

    static Pen None() { return {QColor(), {}, true}; }
};

// A pen as the painter's QPen(colour, width, style, cap, join) would make it.
Pen MakePen(const QColor& colour, double width, Cap cap = Cap::Square, Join join = Join::Bevel);

class Canvas {
  public:
    Canvas(int width, int height, const QColor& fill = QColor(0, 0, 0, 0));

    void SetAntialiased(bool on) { antialiased_ = on; }

    void Save() { saved_.push_back(state_); }
    void Restore();
    void Translate(QPointF by) { state_.transform.Translate(by.x(), by.y()); }
    void Scale(double sx, double sy) { state_.transform.Scale(sx, sy); }
    void Rotate(int degrees) { state_.transform.RotateDegrees(degrees); }

    void SetPen(const Pen& pen) { state_.pen = pen; }
    void SetBrush(const Brush& brush) { state_.brush = brush; }
    // Later drawing shows only inside the path, until Restore.
    void SetClipPath(const QPainterPath& path);

    // Filled with the brush, then outlined with the pen.
    void DrawPath(const QPainterPath& path);
    void DrawEllipse(const QRectF& box);
    void DrawEllipse(QPointF centre, double rx, double ry);
    void DrawRect(const QRectF& box);
    void DrawRoundedRect(const QRectF& box, double rx, double ry);
    void FillPath(const QPainterPath& path, const Brush& brush);
    void FillRect(const QRectF& box, const Brush& brush);

    // The picture in 8 bits a channel: straight alpha, premultiplied, or opaque.
    QImage ToArgb32() const;
    QImage ToPremultiplied() const;
    QImage ToRgb32() const;

  private:
    struct Colour {
        double r = 0, g = 0, b = 0, a = 0;  // premultiplied, 0 to 1
    };
    struct State {
        Affine transform;
        Pen pen = MakePen(QColor(0, 0, 0), 1.0);
        Brush brush;
        std::shared_ptr<const CoverageMask> clip;
    };

    void Draw(const Shape& shape, FillRule rule);
    void Fill(const std::vector<Polygon>& polygons, FillRule rule, const Brush& brush);
    Colour BrushColour(const Brush& brush, const Affine& toUser, int x, int y) const;

    int width_;
    int height_;
    bool antialiased_ = true;
    std::vector<Colour> pixels_;
    State state_;
    std::vector<State> saved_;
};

}  // namespace mofu::art
