/*
 * Paints the title picture onto one canvas from back to front: sky, clouds, twinkles, hills,
 * flowers, shadows, the two pieces, hearts and lastly the text. Each step covers what lies under
 * it, so the order of the calls in TitleScreen is the depth of the scene. Text is turned into
 * outline paths and then stroked and filled like the other shapes. The hills use the literal size
 * 288 x 256 while sky and text use the screen constants, so a change of size has to touch both.
 */
#include "title_screen.h"

#include <QFont>
#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>

#include "canvas.h"
#include "mofu_figure.h"
#include "ornaments.h"
#include "rice_ball_figure.h"

namespace mofu::art {
namespace {

// The rounded face gives the title its soft look; the gothic one stands in
// where it is not installed.
QString TitleFontFamily() {
    // The font is registered on the first call and the choice is kept for the rest of the run. If
    // the file cannot be loaded, the id is -1 and the family list empty, which leads to the
    // fallback. Qt needs its GUI application object to exist by then.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("IPAPGothic") : families.first();
    }();
    return family;
}

QFont TitleFont(int pixelSize) {
    QFont font(TitleFontFamily());
    font.setPixelSize(pixelSize);
    // Without hinting the outlines are not bent to the pixel grid, which would show once the
    // letters are tilted.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void PaintSky(Canvas& painter) {
    QLinearGradient sky(0, 0, 0, kScreenHeight);
    sky.setColorAt(0.0, QColor(160, 210, 250));
    sky.setColorAt(0.5, QColor(214, 224, 255));
    sky.setColorAt(0.85, QColor(255, 216, 232));
    painter.FillRect(QRectF(0, 0, kScreenWidth, kScreenHeight), sky);
}

void PaintCloud(Canvas& painter, QPointF at, qreal scale) {
    QPainterPath cloud;
    // A path's default rule is odd-even, which would leave holes where two puffs overlap.
    cloud.setFillRule(Qt::WindingFill);
    const std::array<QRectF, 5> puffs = {QRectF(-30, -6, 24, 18), QRectF(-16, -18, 28, 28),
                                         QRectF(2, -14, 26, 24), QRectF(16, -6, 20, 16),
                                         QRectF(-26, -2, 58, 14)};
    for (const QRectF& puff : puffs) {
        // Puffs are given around the cloud's own origin, so they are scaled first and then moved:
        // at scale 0.6 and (236, 16) the largest one starts at (226.4, 5.2).
        cloud.addEllipse(QRectF(puff.topLeft() * scale, puff.size() * scale).translated(at));
    }
    painter.Save();
    painter.SetPen(Pen::None());
    painter.SetBrush(QColor(226, 222, 250, 200));
    painter.DrawPath(cloud.translated(0, 2 * scale));
    painter.SetBrush(QColor(255, 255, 255, 235));
    painter.DrawPath(cloud);  // the winding rule fills the overlaps once
    painter.Restore();
}

void PaintHills(Canvas& painter) {
    QPainterPath back;
    back.moveTo(0, 196);
    back.cubicTo(60, 176, 120, 184, 170, 196);
    // This curve leaves (170, 196) with a slope of 8/40, close to the 12/50 with which the first
    // arrives, so the hilltop shows no sharp kink.
    back.cubicTo(210, 204, 250, 184, 288, 186);
    back.lineTo(288, 256);
    back.lineTo(0, 256);
    back.closeSubpath();
    painter.FillPath(back, QColor(206, 236, 186));

    QPainterPath front;
    front.moveTo(0, 214);
    front.cubicTo(70, 200, 150, 204, 200, 212);
    front.cubicTo(240, 218, 270, 208, 288, 206);
    front.lineTo(288, 256);
    front.lineTo(0, 256);
    front.closeSubpath();
    QLinearGradient grass(0, 200, 0, 256);
    grass.setColorAt(0.0, QColor(176, 222, 150));
    grass.setColorAt(1.0, QColor(150, 204, 128));
    painter.FillPath(front, grass);
    // A lit edge along the top of the front hill.
    painter.Save();
    painter.SetPen(MakePen(QColor(222, 246, 200), 2.0));
    painter.SetBrush(Brush());
    QPainterPath ridge;
    // The same curve as the front hill's top, one pixel lower. The pen is two pixels wide, so the
    // light stays inside the hill instead of spilling over the edge; change both curves together.
    ridge.moveTo(0, 215);
    ridge.cubicTo(70, 201, 150, 205, 200, 213);
    ridge.cubicTo(240, 219, 270, 209, 288, 207);
    painter.DrawPath(ridge);
    painter.Restore();
}

void PaintShadow(Canvas& painter, QPointF centre, qreal width) {
    QRadialGradient shade(centre, width / 2);
    shade.setColorAt(0.0, QColor(70, 130, 70, 110));
    shade.setColorAt(1.0, QColor(70, 130, 70, 0));
    painter.Save();
    // The steps act on the points in reverse order: centre to the origin, squash, and back.
    // Scaling alone would also drag the shadow up, from y = 234 to about 51. A width of 96 gives
    // an ellipse about 21 pixels high.
    painter.Translate(centre);
    painter.Scale(1.0, 0.22);
    painter.Translate(-centre);
    painter.SetPen(Pen::None());
    painter.SetBrush(shade);
    painter.DrawEllipse(centre, width / 2, width / 2);
    painter.Restore();
}

// Text as an outline path, so that it can be stroked and filled like a shape.
QPainterPath TextPath(const QString& text, const QFont& font, QPointF baseline) {
    QPainterPath path;
    path.addText(baseline, font, text);
    return path;
}

void PaintTitle(Canvas& painter) {
    const QString title = QStringLiteral("もふつみき");
    const std::array<QColor, 5> fills = {QColor(255, 118, 160), QColor(255, 156, 72),
                                         QColor(122, 196, 84), QColor(84, 164, 240),
                                         QColor(172, 118, 224)};
    constexpr std::array<qreal, 5> kLift = {0, -5, 1, -4, 0};
    constexpr std::array<int, 5> kTilt = {-6, 4, -3, 5, -4};
    const QFont font = TitleFont(50);
    constexpr qreal kAdvance = 49;
    // Letters stand at equal steps of 49 whatever their own widths; on a screen 288 wide the five
    // take 245 and start at 21.5. The colour, lift and tilt tables need an entry for each letter.
    const qreal left = (kScreenWidth - kAdvance * title.size()) / 2;
    for (int i = 0; i < title.size(); ++i) {
        const QPainterPath glyph = TextPath(title.mid(i, 1), font, QPointF(0, 0));
        const QRectF bounds = glyph.boundingRect();
        painter.Save();
        painter.Translate(
            QPointF(left + kAdvance * i + kAdvance / 2, 52 + kLift[static_cast<size_t>(i)]));
        painter.Rotate(kTilt[static_cast<size_t>(i)]);
        // Called last, so applied first: the glyph's middle moves to the origin, and the tilt
        // turns the letter about that middle and not about its baseline.
        painter.Translate(-bounds.center());
        const auto round = [](const QColor& colour, qreal width) {
            return MakePen(colour, width, Cap::Round, Join::Round);
        };
        painter.SetBrush(Brush());
        // Three layers, widest first: a shadow 3 lower, a white border and the coloured letter.
        // The 11 wide pen reaches 5.5 beyond the outline and the coloured one 1.6, which leaves
        // 3.9 of white showing.
        painter.SetPen(round(QColor(150, 96, 140, 120), 11));
        painter.DrawPath(glyph.translated(0, 3));
        painter.SetPen(round(Qt::white, 11));
        painter.DrawPath(glyph);
        const QColor fill = fills[static_cast<size_t>(i)];
        painter.SetPen(round(fill, 3.2));
        painter.SetBrush(fill);
        painter.DrawPath(glyph);
        painter.Restore();
    }
}

void PaintSubtitle(Canvas& painter) {
    const QString text = QStringLiteral("よっつ ならべたら かち！");
    const QFont font = TitleFont(15);
    QPainterPath path = TextPath(text, font, QPointF(0, 0));
    // Centres the drawn outline and not the font's advance width; 104 is the baseline, because the
    // path was made with its baseline at 0.
    path.translate(kScreenWidth / 2.0 - path.boundingRect().center().x(), 104);
    painter.Save();
    painter.SetPen(MakePen(QColor(255, 255, 255, 230), 4, Cap::Round, Join::Round));
    painter.SetBrush(Brush());
    painter.DrawPath(path);
    painter.SetPen(MakePen(QColor(150, 84, 120), 0.6));
    painter.SetBrush(QColor(150, 84, 120));
    painter.DrawPath(path);
    painter.Restore();
}

}  // namespace

QImage TitleScreen() {
    Canvas painter(kScreenWidth, kScreenHeight);
    PaintSky(painter);
    PaintCloud(painter, QPointF(46, 132), 1.0);
    PaintCloud(painter, QPointF(246, 142), 0.8);
    PaintCloud(painter, QPointF(236, 16), 0.6);
    for (const auto& [at, radius] : std::array<std::pair<QPointF, qreal>, 7>{{{{16, 16}, 5},
                                                                              {{272, 58}, 6},
                                                                              {{20, 96}, 4},
                                                                              {{112, 126}, 3.5},
                                                                              {{266, 106}, 3.5},
                                                                              {{150, 10}, 3},
                                                                              {{60, 10}, 3}}}) {
        PaintTwinkle(painter, at, radius, QColor(255, 255, 255));
    }
    PaintTwinkle(painter, QPointF(178, 122), 5, QColor(255, 236, 140));
    PaintHills(painter);
    for (const QPointF at :
         {QPointF(14, 236), QPointF(132, 246), QPointF(274, 232), QPointF(150, 224)}) {
        PaintFlower(painter, at, 5, QColor(255, 255, 255));
    }
    PaintFlower(painter, QPointF(262, 246), 4, QColor(255, 190, 214));
    PaintFlower(painter, QPointF(34, 250), 4, QColor(255, 190, 214));

    // The two pieces, side by side on the hill, a heart between them.
    PaintShadow(painter, QPointF(78, 234), 96);
    PaintShadow(painter, QPointF(212, 232), 90);
    // The look is a copy, so these heavier lines for the large figure do not reach the tiles.
    MofuLook mofu = SoftMofuLook();
    mofu.outline = QColor(176, 124, 118);
    mofu.outlineWidth = 2.0;
    mofu.mouthWidth = 2.0;
    mofu.curlWidth = 3.5;
    mofu.fluffBumps = 20;
    mofu.fluffDepth = 0.055;
    PaintMofu(painter, QRectF(28, 140, 100, 94), mofu);
    RiceBallLook riceBall = SoftRiceBallLook();
    riceBall.outline = QColor(140, 132, 150);
    riceBall.outlineWidth = 2.0;
    riceBall.mouthWidth = 1.8;
    riceBall.grains = true;
    PaintRiceBall(painter, QRectF(168, 150, 88, 80), riceBall);
    // The hearts sit in the gap between the two boxes, from x = 128 to 168.
    PaintHeart(painter, QPointF(145, 172), 14, QColor(255, 130, 170));
    PaintHeart(painter, QPointF(156, 158), 8, QColor(255, 170, 200));

    PaintTitle(painter);
    PaintSubtitle(painter);
    return painter.ToRgb32();
}

}  // namespace mofu::art
