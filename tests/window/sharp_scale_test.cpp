// The board picture scaled to the screen's device pixels: whole factors repeat every pixel
// exactly; fractional ones give what enlarging by the next whole factor (nearest neighbour)
// and then shrinking with Qt's own bilinear filter gives, without the large picture.
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include "window/sharp_scale.h"

using mofu::SharpScale;

namespace {

// Fills a picture with opaque pseudo-random pixels that depend on the size and seed alone. The
// numbers are drawn row by row, so another loop order or seed gives another picture, and the
// digests pinned further down would no longer match.
QImage Noise(QSize size, quint32 seed) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, 0xFF000000u | random.generate());
    return image;
}

// Magenta goes in first so that an output the scaler leaves unwritten shows up as a wrong colour
// in the comparisons, not as whatever the memory held.
QImage Scaled(const QImage& from, QSize target) {
    QImage into(target, QImage::Format_RGB32);
    into.fill(Qt::magenta);
    SharpScale(from.size(), target).Scale(from, into);
    return into;
}

// The largest of the three channel differences; alpha is left out. (10, 20, 30) against (12, 15,
// 30) gives 5.
int ChannelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for its
// namesake, which then runs once per row and reads the row with QFETCH.
class SharpScaleTest : public QObject {
    Q_OBJECT
  private slots:
    void wholeFactorsRepeatEveryPixel() {
        const QImage picture = Noise({288, 256}, 1);
        // Factor 1 covers the plain copy. At factor 3, outputs 0 to 2 must show source pixel 0 and
        // outputs 3 to 5 source pixel 1, which is what the integer division below gives.
        for (const int factor : {1, 2, 3}) {
            const QImage shown = Scaled(picture, picture.size() * factor);
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    QCOMPARE(shown.pixel(x, y), picture.pixel(x / factor, y / factor));
        }
    }

    void fractionalFactorsAreTheNextWholeFactorShrunkBilinear_data() {
        QTest::addColumn<QSize>("target");
        // A row is named after its factor: 360 / 288 and 320 / 256 are both 1.25.
        QTest::newRow("1.25") << QSize(360, 320);
        QTest::newRow("1.5") << QSize(432, 384);
        QTest::newRow("1.75") << QSize(504, 448);
        QTest::newRow("2.5") << QSize(720, 640);
        // The one target smaller than the picture. Its next whole factor is 1, so the reference is
        // the bilinear step alone.
        QTest::newRow("0.75") << QSize(216, 192);
    }
    void fractionalFactorsAreTheNextWholeFactorShrunkBilinear() {
        QFETCH(QSize, target);
        const QImage picture = Noise({288, 256}, 2);
        // Rounds the width's factor up: 360 gives 647 / 288 = 2, 720 gives 1007 / 288 = 3 and 216
        // gives 503 / 288 = 1. The width is enough because the targets keep the picture's 288:256
        // proportions.
        const int factor = std::max(1, (target.width() + 287) / 288);
        // The two steps done by Qt: nearest neighbour up, its bilinear filter down.
        const QImage enlarged = picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio,
                                               Qt::FastTransformation);
        QImage reference(target, QImage::Format_RGB32);
        {
            // The painter has a block of its own so that it has finished with the reference before
            // the pixels are read.
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint(), target), enlarged);
        }
        const QImage shown = Scaled(picture, target);
        // The worst difference is collected over the whole picture before judging, so a failure
        // reports how far off the scaling is, not just the first pixel beyond the limit.
        int worst = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                worst = std::max(worst, ChannelDistance(shown.pixel(x, y), reference.pixel(x, y)));
        QVERIFY2(worst <= 3,  // the two round their weights differently
                 qPrintable(QStringLiteral("off by %1 in a channel").arg(worst)));
    }

    // Sharp: a hard edge in the picture stays a hard edge with at most one mixed pixel, and
    // a plain area stays exactly its colour up to the picture's edges.
    void edgesStayHardAndPlainAreasPlain() {
        QImage picture(288, 256, QImage::Format_RGB32);
        picture.fill(0xFF2040A0u);
        // The right half, from source column 144 on, gets the second colour. At target width 360
        // the edge lies at 144 * 360 / 288 = 180.
        for (int y = 0; y < 256; ++y)
            for (int x = 144; x < 288; ++x) picture.setPixel(x, y, 0xFFF0E0C0u);
        for (const QSize target : {QSize(360, 320), QSize(432, 384), QSize(504, 448)}) {
            const QImage shown = Scaled(picture, target);
            for (int y = 0; y < target.height(); ++y) {
                // Counted afresh for each row, because the limit of one mixed pixel holds per row.
                int mixed = 0;
                for (int x = 0; x < target.width(); ++x) {
                    const QRgb pixel = shown.pixel(x, y);
                    if (pixel != 0xFF2040A0u && pixel != 0xFFF0E0C0u) ++mixed;
                }
                QVERIFY2(mixed <= 1, qPrintable(QStringLiteral("%1 mixed pixels in row %2 at %3")
                                                    .arg(mixed)
                                                    .arg(y)
                                                    .arg(target.width())));
            }
            // The first and last corners must keep their exact colours: a filter that reached past
            // the picture's border and mixed in something else would tint them.
            QCOMPARE(shown.pixel(0, 0), 0xFF2040A0u);
            QCOMPARE(shown.pixel(target.width() - 1, target.height() - 1), 0xFFF0E0C0u);
        }
    }

    // A part of the picture changed: scaling only the outputs it reports affected gives the
    // whole picture scaled again, and no output outside them changes. Random parts, at
    // whole and fractional factors.
    void scalingWhatChangedGivesTheWholePicture() {
        // The picture is not reset between rounds or targets; each change lands on top of the
        // earlier ones.
        QImage picture = Noise({288, 256}, 3);
        QRandomGenerator random(4);
        for (const QSize target : {QSize(288, 256), QSize(317, 282), QSize(360, 320),
                                   QSize(432, 384), QSize(576, 512), QSize(720, 640),
                                   QSize(864, 768)}) {
            const SharpScale scale(picture.size(), target);
            // Scaled in full just once per target. After that it is brought up to date through the
            // affected areas alone, so an output that a round misses stays stale and fails the
            // comparison.
            QImage shown = Scaled(picture, target);
            for (int round = 0; round < 40; ++round) {
                // The corner lies inside the picture but the size runs from 1 to 39, so the part
                // may hang over the right or bottom edge. From x = 280 with width 30 it would
                // reach column 309, past the last one, 287.
                const QRect changed(static_cast<int>(random.bounded(288)),
                                    static_cast<int>(random.bounded(256)),
                                    static_cast<int>(random.bounded(1, 40)),
                                    static_cast<int>(random.bounded(1, 40)));
                // Has to be taken before the pixels change, since it is what the outputs outside
                // the affected area are compared with.
                const QImage before = Scaled(picture, target);
                // Pixels are written in the clipped part only, while Affected further down is
                // given the unclipped rectangle and must cope with the overhang.
                const QRect inside = changed & picture.rect();
                for (int y = inside.top(); y <= inside.bottom(); ++y)
                    for (int x = inside.left(); x <= inside.right(); ++x)
                        picture.setPixel(x, y, 0xFF000000u | random.generate());
                const QImage whole = Scaled(picture, target);
                const QRect affected = scale.Affected(changed);
                // First check: an output that differs between the two full scalings must lie
                // inside the reported area. An area reported too small fails here with the exact
                // output.
                for (int y = 0; y < target.height(); ++y)
                    for (int x = 0; x < target.width(); ++x)
                        if (!affected.contains(x, y) && whole.pixel(x, y) != before.pixel(x, y))
                            QFAIL(qPrintable(QStringLiteral("%1x%2: output %3,%4 changed outside %5")
                                                 .arg(target.width())
                                                 .arg(target.height())
                                                 .arg(x)
                                                 .arg(y)
                                                 .arg(QStringLiteral("%1,%2 %3x%4")
                                                          .arg(affected.x())
                                                          .arg(affected.y())
                                                          .arg(affected.width())
                                                          .arg(affected.height()))));
                // Second check: scaling just that area into the old result must give the full
                // scaling, pixel for pixel.
                scale.Scale(picture, shown, affected);
                QVERIFY2(shown == whole, qPrintable(QStringLiteral("%1x%2, round %3")
                                                        .arg(target.width())
                                                        .arg(target.height())
                                                        .arg(round)));
            }
        }
    }

    // The pixels themselves, pinned: the same on every machine and on both the SSE2 path and
    // the plain one (this test runs on each), whatever instructions made them.
    void thePixelsAreTheSameEverywhere_data() {
        QTest::addColumn<QSize>("target");
        QTest::addColumn<quint64>("digest");
        // The digests belong to the 288 x 256 noise picture with seed 8. Changing Noise, its size,
        // its seed or the hash below calls for new values in all rows.
        QTest::newRow("1.1") << QSize(317, 282) << Q_UINT64_C(16902336877780074741);
        QTest::newRow("1.25") << QSize(360, 320) << Q_UINT64_C(7163051546988719507);
        QTest::newRow("1.5") << QSize(432, 384) << Q_UINT64_C(12396111354953509187);
        QTest::newRow("2") << QSize(576, 512) << Q_UINT64_C(16699632563677951017);
        QTest::newRow("2.5") << QSize(720, 640) << Q_UINT64_C(14255626332905468605);
        QTest::newRow("3") << QSize(864, 768) << Q_UINT64_C(762693974129843842);
    }
    void thePixelsAreTheSameEverywhere() {
        QFETCH(QSize, target);
        QFETCH(quint64, digest);
        const QImage shown = Scaled(Noise({288, 256}, 8), target);
        quint64 hash = Q_UINT64_C(14695981039346656037);  // FNV-1a over the pixels, row by row
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                // A whole 32-bit pixel goes in per step, not one byte at a time, so a byte-wise
                // hash of the same picture gives another value. The multiplication wraps modulo
                // 2^64, which unsigned arithmetic defines.
                hash ^= shown.pixel(x, y);
                hash *= Q_UINT64_C(1099511628211);
            }
        QCOMPARE(hash, digest);
    }

    // Any part of the output, whatever its edges (a repaint asks for the device pixels of
    // logical ones), is the whole picture's there, and nothing outside it is written.
    void scalingAnyAreaGivesThoseOutputsOnly() {
        const QImage picture = Noise({288, 256}, 5);
        QRandomGenerator random(6);
        for (const QSize target : {QSize(576, 512), QSize(864, 768), QSize(1152, 1024),
                                   QSize(360, 320), QSize(432, 384)}) {
            const SharpScale scale(picture.size(), target);
            const QImage whole = Scaled(picture, target);
            for (int round = 0; round < 60; ++round) {
                // Wide and low areas, up to 99 by 7 outputs, starting anywhere in the target, so
                // both odd left edges and overhang at the right and bottom come up.
                const QRect area(static_cast<int>(random.bounded(target.width())),
                                 static_cast<int>(random.bounded(target.height())),
                                 static_cast<int>(random.bounded(1, 100)),
                                 static_cast<int>(random.bounded(1, 8)));
                // A fresh magenta image each round, so that a write outside the area cannot hide
                // behind an earlier round's output.
                QImage shown(target, QImage::Format_RGB32);
                shown.fill(Qt::magenta);
                scale.Scale(picture, shown, area);
                for (int y = 0; y < target.height(); ++y)
                    for (int x = 0; x < target.width(); ++x) {
                        // Inside the area the full scaling is wanted; everywhere else the magenta
                        // must have survived.
                        const QRgb wanted =
                            area.contains(x, y) ? whole.pixel(x, y) : QColor(Qt::magenta).rgb();
                        if (shown.pixel(x, y) != wanted)
                            QFAIL(qPrintable(QStringLiteral("%1x%2: output %3,%4 of %5,%6 %7x%8")
                                                 .arg(target.width())
                                                 .arg(target.height())
                                                 .arg(x)
                                                 .arg(y)
                                                 .arg(area.x())
                                                 .arg(area.y())
                                                 .arg(area.width())
                                                 .arg(area.height())));
                    }
            }
        }
    }
};

// Supplies main(). The moc output is included after it because the Q_OBJECT class is declared in
// this .cpp and not in a header.
QTEST_MAIN(SharpScaleTest)
#include "sharp_scale_test.moc"
