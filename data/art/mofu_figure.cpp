/*
 * Builds the critter from proportions of one box, with pen widths taken in painter units from a
 * MofuLook. The two preset functions supply looks that callers can adjust before painting.
 * PaintMofu asks MofuOutline for the scalloped body, then layers the curl, cheeks, eyes and mouth
 * over it, so the drawing order decides what stays visible.
 */
#include "mofu_figure.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <numbers>

namespace mofu::art {

MofuLook SoftMofuLook() {
    return {.bodyLight = QColor(255, 253, 246),
            .bodyShade = QColor(238, 222, 212),
            .outline = QColor(190, 150, 140),
            .outlineWidth = 1.0,
            .eye = QColor(64, 40, 44),
            .eyeShine = QColor(255, 255, 255),
            .blush = QColor(255, 140, 160, 170),
            .mouth = QColor(140, 80, 80),
            .mouthWidth = 0.8,
            .curlWidth = 1.2,
            .fluffBumps = 22,
            .fluffDepth = 0.05};
}

MofuLook IconMofuLook() {
    // Equal light and shade colours turn the fur gradient into one flat yellow, which leaves no
    // shading to be split up when the icon is reduced to a few palette colours.
    return {.bodyLight = QColor(255, 255, 0),
            .bodyShade = QColor(255, 255, 0),
            .outline = QColor(255, 0, 0),
            .outlineWidth = 2.0,
            .eye = QColor(0, 0, 0),
            .eyeShine = QColor(0, 0, 0, 0),
            .blush = QColor(255, 0, 0),
            .mouth = QColor(255, 0, 0),
            .mouthWidth = 1.6,
            .curlWidth = 2.5,
            .fluffBumps = 14,
            .fluffDepth = 0.08};
}

QPainterPath MofuOutline(const QRectF& body, const MofuLook& look) {
    // Scallops: |cos| has sharp valleys and round crests, like a cloud's edge.
    // The crests differ a little in height, as tufts of fur do.
    constexpr int kSteps = 720;
    constexpr std::array<double, 7> kCrest = {1.0, 0.7, 0.95, 0.8, 1.0, 0.75, 0.9};
    const double pi = std::numbers::pi;
    // The absolute cosine repeats every half turn of its argument, so half the bump count gives
    // one crest per bump around the full circle.
    const double half = look.fluffBumps / 2.0;
    const QPointF centre = body.center();
    const double rx = body.width() / 2.0;
    const double ry = body.height() / 2.0;
    QPainterPath path;
    for (int i = 0; i < kSteps; ++i) {
        const double fromCrown = 2 * pi * i / kSteps;
        // The quarter turn back puts the first point at the top, because y grows downwards.
        const double angle = fromCrown - pi / 2;
        // The bump number changes where the cosine is zero, so switching to another crest height
        // makes no step in the line. With 22 bumps a crest of 0.7 and a depth of 0.05 reaches 0.95
        // + 0.035 = 0.985 of the radius, and a valley 0.95.
        const auto bump = static_cast<size_t>(std::floor(half * fromCrown / pi + 0.5));
        const double crest = kCrest[bump % kCrest.size()];
        const double scallop =
            1.0 - look.fluffDepth + look.fluffDepth * crest * std::abs(std::cos(half * fromCrown));
        const QPointF point(centre.x() + rx * scallop * std::cos(angle),
                            centre.y() + ry * scallop * std::sin(angle));
        if (i == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    path.closeSubpath();
    return path;
}

// The painter's pen and brush are saved here and restored at the end, so the caller's settings
// survive.
void PaintMofu(QPainter& painter, const QRectF& body, const MofuLook& look) {
    painter.save();
    const qreal w = body.width();
    const qreal h = body.height();
    const QPointF c = body.center();

    // Fur, lit from the upper left.
    QRadialGradient fur(QPointF(c.x() - 0.18 * w, c.y() - 0.22 * h), 0.72 * std::max(w, h));
    fur.setColorAt(0.0, look.bodyLight);
    fur.setColorAt(0.55, look.bodyLight);
    fur.setColorAt(1.0, look.bodyShade);
    const QPainterPath outline = MofuOutline(body, look);
    painter.setPen(
        QPen(look.outline, look.outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fur);
    painter.drawPath(outline);

    // One curl of fur sticking up from the crown.
    QPainterPath curl;
    // The curl starts inside the body, 0.08 of the height below its top, so that its light stroke
    // crosses the fur's outline and joins the two.
    curl.moveTo(c.x() - 0.02 * w, body.top() + 0.08 * h);
    curl.cubicTo(c.x() - 0.06 * w, body.top() - 0.06 * h, c.x() + 0.12 * w, body.top() - 0.11 * h,
                 c.x() + 0.14 * w, body.top() - 0.03 * h);
    painter.setBrush(Qt::NoBrush);
    // Stroked twice along the same path: the wide dark line first, then the narrower light one.
    // What shows is an outline on both sides; widths of 1.2 and 1.0 give a 3.2 stroke with 1.0
    // left over at each edge.
    painter.setPen(
        QPen(look.outline, look.curlWidth + 2 * look.outlineWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(curl);
    painter.setPen(QPen(look.bodyLight, look.curlWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(curl);

    // Cheeks first, so the eyes and mouth sit on top of them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.blush);
    const QSizeF cheek(0.22 * w, 0.12 * h);
    for (const qreal side : {-1.0, 1.0}) {
        const QPointF at(c.x() + side * 0.30 * w, c.y() + 0.17 * h);
        painter.drawEllipse(QRectF(at - QPointF(cheek.width() / 2, cheek.height() / 2), cheek));
    }

    // Dot eyes, set low and wide apart.
    const qreal eyeR = 0.07 * w;
    for (const qreal side : {-1.0, 1.0}) {
        const QPointF at(c.x() + side * 0.19 * w, c.y() + 0.04 * h);
        painter.setBrush(look.eye);
        // The eyes flatten with a squashed body but never stretch beyond 1.15 times their width: a
        // 48 by 44 box gives about 1.05.
        painter.drawEllipse(at, eyeR, eyeR * std::min(1.15, h / w * 1.15));
        if (look.eyeShine.alpha() > 0) {
            painter.setBrush(look.eyeShine);
            painter.drawEllipse(at + QPointF(-0.35 * eyeR, -0.4 * eyeR), 0.4 * eyeR, 0.4 * eyeR);
        }
    }

    // A small "w" of a mouth.
    if (look.mouthWidth > 0) {
        const qreal mw = 0.07 * w;
        const QPointF m(c.x(), c.y() + 0.13 * h);
        QPainterPath mouth;
        mouth.moveTo(m + QPointF(-mw, -0.3 * mw));
        mouth.quadTo(m + QPointF(-mw / 2, mw), m);
        mouth.quadTo(m + QPointF(mw / 2, mw), m + QPointF(mw, -0.3 * mw));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(
            QPen(look.mouth, look.mouthWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(mouth);
    }
    painter.restore();
}

}  // namespace mofu::art
