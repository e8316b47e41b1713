#include "mofu_figure.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>

#include "exact_trig.h"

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
    // Angles in whole quarter degrees, so that our own sine table gives every corner.
    constexpr int kSteps = 720;
    constexpr int kStep = kQuarterDegreesPerTurn / kSteps;
    constexpr std::array<double, 7> kCrest = {1.0, 0.7, 0.95, 0.8, 1.0, 0.75, 0.9};
    const QPointF centre = body.center();
    const double rx = body.width() / 2.0;
    const double ry = body.height() / 2.0;
    QPainterPath path;
    for (int i = 0; i < kSteps; ++i) {
        const int fromCrown = kStep * i;
        const int angle = fromCrown - kQuarterDegreesPerTurn / 4;
        // The scallop's phase, half the bumps times the angle from the crown, and the
        // tuft it lies in, counted from the crown.
        const int phase = look.fluffBumps * fromCrown / 2;
        const auto bump = static_cast<size_t>(
            (look.fluffBumps * fromCrown + kQuarterDegreesPerTurn / 2) / kQuarterDegreesPerTurn);
        const double crest = kCrest[bump % kCrest.size()];
        const double scallop =
            1.0 - look.fluffDepth + look.fluffDepth * crest * std::abs(CosQuarterDegrees(phase));
        const QPointF point(centre.x() + rx * scallop * CosQuarterDegrees(angle),
                            centre.y() + ry * scallop * SinQuarterDegrees(angle));
        if (i == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    path.closeSubpath();
    return path;
}

void PaintMofu(Canvas& painter, const QRectF& body, const MofuLook& look) {
    painter.Save();
    const qreal w = body.width();
    const qreal h = body.height();
    const QPointF c = body.center();

    // Fur, lit from the upper left.
    QRadialGradient fur(QPointF(c.x() - 0.18 * w, c.y() - 0.22 * h), 0.72 * std::max(w, h));
    fur.setColorAt(0.0, look.bodyLight);
    fur.setColorAt(0.55, look.bodyLight);
    fur.setColorAt(1.0, look.bodyShade);
    const QPainterPath outline = MofuOutline(body, look);
    painter.SetPen(MakePen(look.outline, look.outlineWidth, Cap::Round, Join::Round));
    painter.SetBrush(fur);
    painter.DrawPath(outline);

    // One curl of fur sticking up from the crown.
    QPainterPath curl;
    curl.moveTo(c.x() - 0.02 * w, body.top() + 0.08 * h);
    curl.cubicTo(c.x() - 0.06 * w, body.top() - 0.06 * h, c.x() + 0.12 * w, body.top() - 0.11 * h,
                 c.x() + 0.14 * w, body.top() - 0.03 * h);
    painter.SetBrush(Brush());
    painter.SetPen(MakePen(look.outline, look.curlWidth + 2 * look.outlineWidth, Cap::Round));
    painter.DrawPath(curl);
    painter.SetPen(MakePen(look.bodyLight, look.curlWidth, Cap::Round));
    painter.DrawPath(curl);

    // Cheeks first, so the eyes and mouth sit on top of them.
    painter.SetPen(Pen::None());
    painter.SetBrush(look.blush);
    const QSizeF cheek(0.22 * w, 0.12 * h);
    for (const qreal side : {-1.0, 1.0}) {
        const QPointF at(c.x() + side * 0.30 * w, c.y() + 0.17 * h);
        painter.DrawEllipse(QRectF(at - QPointF(cheek.width() / 2, cheek.height() / 2), cheek));
    }

    // Dot eyes, set low and wide apart.
    const qreal eyeR = 0.07 * w;
    for (const qreal side : {-1.0, 1.0}) {
        const QPointF at(c.x() + side * 0.19 * w, c.y() + 0.04 * h);
        painter.SetBrush(look.eye);
        painter.DrawEllipse(at, eyeR, eyeR * std::min(1.15, h / w * 1.15));
        if (look.eyeShine.alpha() > 0) {
            painter.SetBrush(look.eyeShine);
            painter.DrawEllipse(at + QPointF(-0.35 * eyeR, -0.4 * eyeR), 0.4 * eyeR, 0.4 * eyeR);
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
        painter.SetBrush(Brush());
        painter.SetPen(MakePen(look.mouth, look.mouthWidth, Cap::Round, Join::Round));
        painter.DrawPath(mouth);
    }
    painter.Restore();
}

}  // namespace mofu::art
