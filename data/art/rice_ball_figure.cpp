/*
 * Paints a rice ball figure into a given box from a set of colours and line widths.
 * RiceBallOutline makes the silhouette, and PaintRiceBall uses it as the fill, as the clip for the
 * nori and as the line around it. Later steps cover earlier ones, so rice, nori, outline and face
 * have to stay in that order. Places and sizes are fractions of the box, while line widths come
 * from the look and do not grow with it.
 */
#include "rice_ball_figure.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <array>
#include <cmath>

namespace mofu::art {
namespace {

QPointF Lerp(QPointF a, QPointF b, qreal t) {
    return a + (b - a) * t;
}

// A closed polygon whose corners are rounded by quadratic curves that start and
// end `cut` of the way along each edge (0 to 0.5).
QPainterPath RoundedPolygon(const std::array<QPointF, 3>& corners, qreal cut) {
    // With a cut of 0.36 the middle 0.28 of each edge stays straight; at 0.5 neighbouring curves
    // meet, and above that they would overlap.
    QPainterPath path;
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        const QPointF prev = corners[(i + n - 1) % n];
        const QPointF here = corners[i];
        const QPointF next = corners[(i + 1) % n];
        const QPointF in = Lerp(here, prev, cut);
        const QPointF out = Lerp(here, next, cut);
        if (i == 0) {
            path.moveTo(in);
        } else {
            path.lineTo(in);
        }
        path.quadTo(here, out);
    }
    path.closeSubpath();
    return path;
}

}  // namespace

// The thin lines suit a small tile; the title screen raises the widths on its own copy.
RiceBallLook SoftRiceBallLook() {
    return {.riceLight = QColor(255, 255, 255),
            .riceShade = QColor(222, 226, 236),
            .outline = QColor(150, 146, 160),
            .outlineWidth = 1.0,
            .nori = QColor(36, 64, 48),
            .noriSheen = QColor(70, 108, 84),
            .eye = QColor(56, 44, 50),
            .blush = QColor(255, 150, 165, 170),
            .mouth = QColor(140, 80, 80),
            .mouthWidth = 0.8,
            .grains = false};
}

QPainterPath RiceBallOutline(const QRectF& box) {
    // The corners lie a little outside the box so that the rounded shape fills it.
    const qreal w = box.width();
    const qreal h = box.height();
    // A quadratic curve gets only halfway to its corner, hence the overshoot. The corners span 1.2
    // h, so the top curve starts and ends 0.272 h below the box's top and peaks 0.056 h below it,
    // while the straight bottom edge runs 0.04 h under the box.
    const std::array<QPointF, 3> corners = {
        QPointF(box.center().x(), box.top() - 0.16 * h),
        QPointF(box.right() + 0.1 * w, box.bottom() + 0.04 * h),
        QPointF(box.left() - 0.1 * w, box.bottom() + 0.04 * h),
    };
    return RoundedPolygon(corners, 0.36);
}

void PaintRiceBall(Canvas& painter, const QRectF& box, const RiceBallLook& look) {
    painter.Save();
    const qreal w = box.width();
    const qreal h = box.height();
    const QPointF c = box.center();
    const QPainterPath rice = RiceBallOutline(box);

    QRadialGradient light(QPointF(c.x() - 0.15 * w, c.y() - 0.15 * h), 0.75 * std::max(w, h));
    light.setColorAt(0.0, look.riceLight);
    light.setColorAt(0.5, look.riceLight);
    light.setColorAt(1.0, look.riceShade);
    painter.SetPen(Pen::None());
    painter.SetBrush(light);
    painter.DrawPath(rice);

    if (look.grains) {
        // Grains as soft little ovals, each at its own angle, in the rice's shade.
        struct Grain {
            qreal x, y;
            int degrees;
        };
        constexpr std::array<Grain, 9> kGrains = {{{-0.05, -0.38, 30},
                                                   {0.1, -0.26, -40},
                                                   {-0.2, -0.14, 70},
                                                   {0.28, -0.08, 20},
                                                   {-0.36, 0.12, -30},
                                                   {0.38, 0.2, 60},
                                                   {-0.02, -0.18, 0},
                                                   {-0.3, 0.3, 10},
                                                   {0.33, 0.36, -60}}};
        painter.SetBrush(look.riceShade);
        for (const auto& [gx, gy, degrees] : kGrains) {
            painter.Save();
            painter.Translate(QPointF(c.x() + gx * w, c.y() + gy * h));
            painter.Rotate(degrees);
            painter.DrawEllipse(QPointF(0, 0), 0.035 * w, 0.016 * w);
            painter.Restore();
        }
    }

    // The nori band wraps the bottom middle.
    painter.Save();
    painter.SetClipPath(rice);
    // The band reaches down to 1.14 h, past the rice's bottom edge at 1.04 h, so the clip cuts it
    // flush with the rice.
    const QRectF band(c.x() - 0.25 * w, box.top() + 0.64 * h, 0.5 * w, 0.5 * h);
    painter.SetBrush(look.nori);
    painter.DrawRoundedRect(band, 0.05 * w, 0.05 * w);
    painter.SetBrush(look.noriSheen);
    painter.DrawRect(QRectF(band.left() + 0.12 * band.width(), band.top() + 0.12 * h * 0.5,
                            0.12 * band.width(), 0.5 * h));
    painter.Restore();

    // Drawn after the nori so that the line covers the band's cut edge; the empty brush keeps the
    // rice from being filled again over it.
    painter.SetBrush(Brush());
    painter.SetPen(MakePen(look.outline, look.outlineWidth, Cap::Round, Join::Round));
    painter.DrawPath(rice);

    // Face between the top corner and the nori.
    painter.SetPen(Pen::None());
    painter.SetBrush(look.blush);
    const QSizeF cheek(0.18 * w, 0.1 * h);
    for (const qreal side : {-1.0, 1.0}) {
        const QPointF at(c.x() + side * 0.29 * w, c.y() + 0.12 * h);
        painter.DrawEllipse(QRectF(at - QPointF(cheek.width() / 2, cheek.height() / 2), cheek));
    }
    const qreal eyeR = 0.06 * w;
    painter.SetBrush(look.eye);
    for (const qreal side : {-1.0, 1.0}) {
        // The eye's height follows the box's proportions: a 23 x 21 box gives a factor of 1.10,
        // slightly tall eyes, and the same box squashed to 25.3 x 18.06 gives 0.86, slightly flat
        // ones.
        painter.DrawEllipse(QPointF(c.x() + side * 0.17 * w, c.y() + 0.0 * h), eyeR,
                            eyeR * std::min(1.15, h / w * 1.2));
    }
    if (look.mouthWidth > 0) {
        const qreal mw = 0.06 * w;
        const QPointF m(c.x(), c.y() + 0.07 * h);
        QPainterPath mouth;
        // The control point hangs 1.2 mw down, so the smile itself sags half of that, 0.6 mw.
        mouth.moveTo(m + QPointF(-mw, 0));
        mouth.quadTo(m + QPointF(0, 1.2 * mw), m + QPointF(mw, 0));
        painter.SetBrush(Brush());
        painter.SetPen(MakePen(look.mouth, look.mouthWidth, Cap::Round));
        painter.DrawPath(mouth);
    }
    painter.Restore();
}

}  // namespace mofu::art
