/*
 * Reads the finished pictures and the sound back from disk and tests their raw bytes and decoded
 * pixels, printing one line per test. CheckArt drives it all: it makes one Report, passes it by
 * reference to the tile, icon and wave checks, and returns the verdict gathered there. Bitmap
 * headers are read from the bytes themselves, because a decoded QImage no longer shows how the
 * file was laid out. A failed test does not end the run; a check is left early only where the rest
 * would read data that is not there.
 */
#include "art_check.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <cstdlib>
#include <set>

#include "desktop_icons.h"
#include "little_endian.h"
#include "masked_draw.h"
#include "palette16.h"

namespace mofu::art {
namespace {

// Side of a square tile in pixels; the strip holds nine side by side, 9 * 32 = 288 wide.
constexpr int kTile = 32;

class Report {
  public:
    void Check(bool passed, const QString& what) {
        out_ << (passed ? "ok      " : "FAILED  ") << what << "\n";
        // One failure sticks: later passes cannot turn the verdict back to true.
        allPassed_ = allPassed_ && passed;
    }
    bool AllPassed() const { return allPassed_; }

  private:
    QTextStream out_{stdout};
    bool allPassed_ = true;
};

// A file that cannot be opened gives an empty array, which then fails the header checks like any
// other bad file.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An uncompressed bottom-up Windows bitmap of this size and depth, whose
// headers agree with its length.
bool IsPlainBmp(const QByteArray& bytes, int width, int height, int bitsPerPixel) {
    // 54 is the 14-byte file header plus the 40-byte info header. This test has to come first,
    // since the reads below reach byte 33.
    if (bytes.size() < 54 || !bytes.startsWith("BM")) return false;
    // Rows are padded to whole 32-bit words: 288 pixels at 24 bits give 864 bytes, 32 pixels at 4
    // bits give 16.
    const int rowBytes = ((width * bitsPerPixel + 31) / 32) * 4;
    const uint32_t pixelOffset = ReadU32(bytes, 10);
    // The height is compared as a positive number, so a top-down bitmap, which stores it negated,
    // fails. The last term ties the layout to the length: 54 + 864 * 256 = 221238 bytes for the
    // title picture, with nothing allowed after the pixels.
    return ReadU32(bytes, 2) == static_cast<uint32_t>(bytes.size()) && ReadU32(bytes, 14) == 40 &&
           ReadU32(bytes, 18) == static_cast<uint32_t>(width) &&
           ReadU32(bytes, 22) == static_cast<uint32_t>(height) && ReadU16(bytes, 26) == 1 &&
           ReadU16(bytes, 28) == bitsPerPixel && ReadU32(bytes, 30) == 0 &&
           pixelOffset + static_cast<uint32_t>(rowBytes * height) ==
               static_cast<uint32_t>(bytes.size());
}

// Reads bytes 54 to 117, so CheckArt calls it behind && once IsPlainBmp has passed.
bool HasStandardPalette(const QByteArray& bytes) {
    const QVector<QRgb> palette = StandardPalette16();
    for (int i = 0; i < 16; ++i) {
        const int at = 54 + 4 * i;
        // Palette entries are stored as blue, green, red and an unused byte, hence the reversed
        // offsets.
        const QRgb colour = qRgb(static_cast<uchar>(bytes[at + 2]),
                                 static_cast<uchar>(bytes[at + 1]), static_cast<uchar>(bytes[at]));
        if (colour != palette[i]) return false;
    }
    return true;
}

// Close to teal, or of teal's blue-green hue, yet not the mask colour: an edge
// blended towards the mask would show as a teal fringe. Nothing in the tiles
// is blue-green on purpose.
bool IsNearTeal(QRgb pixel) {
    if (IsMaskTeal(pixel)) return false;
    const bool close = qRed(pixel) <= 40 && std::abs(qGreen(pixel) - 128) <= 40 &&
                       std::abs(qBlue(pixel) - 128) <= 40;
    const QColor colour = QColor::fromRgb(pixel);
    // Qt counts saturation and value up to 255, so these limits are about 30% and 25%; paler or
    // darker pixels have no visible tint. Greys have hue -1 and fall outside the range.
    const bool tealHue = colour.hsvHue() >= 165 && colour.hsvHue() <= 195 &&
                         colour.hsvSaturation() >= 77 && colour.value() >= 64;
    return close || tealHue;
}

// `tile` counts from 0 at the left of the strip, so tile 6 starts at x = 192.
int CountIn(const QImage& strip, int tile, bool (*test)(QRgb)) {
    int count = 0;
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) count += test(strip.pixel(tile * kTile + x, y)) ? 1 : 0;
    }
    return count;
}

// Coordinates are relative to the tile, not the strip, so that the sets of two tiles can be
// compared directly.
std::set<std::pair<int, int>> OpaquePixels(const QImage& strip, int tile) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            if (!IsMaskTeal(strip.pixel(tile * kTile + x, y))) pixels.insert({x, y});
        }
    }
    return pixels;
}

// Expects the full 288 x 32 strip. Tiles 0-2 and 3-5 are the frames of the two sides, 6 is the
// hole and 7 the cursor.
void CheckTiles(Report& report, const QImage& strip) {
    int nearTeal = 0;
    for (int tile = 0; tile < 9; ++tile) nearTeal += CountIn(strip, tile, IsNearTeal);
    report.Check(nearTeal == 0,
                 QString("no near-teal fringe pixels in the tiles (%1)").arg(nearTeal));
    for (const int tile : {6, 8}) {
        const int teal = CountIn(strip, tile, IsMaskTeal);
        report.Check(teal == 0,
                     QString("tile %1 fully opaque (%2 teal pixels)").arg(tile).arg(teal));
    }

    // A side's frames replace each other wholly only if they cover the same
    // pixels; a piece inside its cell never leaks out of its column while falling.
    for (const int first : {0, 3}) {
        const auto area = OpaquePixels(strip, first);
        const bool same =
            OpaquePixels(strip, first + 1) == area && OpaquePixels(strip, first + 2) == area;
        bool inside = true;
        // Only the left, right and top borders must stay clear; a piece may touch the bottom row,
        // y = 31.
        for (const auto& [x, y] : area) inside = inside && x > 0 && x < kTile - 1 && y > 0;
        report.Check(same, QString("tiles %1-%2 opaque on the same %3 pixels")
                               .arg(first)
                               .arg(first + 2)
                               .arg(area.size()));
        // At most 767 of the 1024 pixels may be opaque, so a tile filled nearly to its borders
        // fails too.
        report.Check(inside && area.size() < kTile * kTile * 3 / 4,
                     QString("tiles %1-%2 teal around the piece").arg(first).arg(first + 2));
    }
    const int cursorTeal = CountIn(strip, 7, IsMaskTeal);
    // More than 512 teal pixels keep the hole visible, and fewer than 1024 prove that some mark is
    // drawn at all.
    report.Check(
        cursorTeal > kTile * kTile / 2 && cursorTeal < kTile * kTile,
        QString("tile 7 marks the hole and lets it show (%1 teal pixels)").arg(cursorTeal));

    // Every order of frames over the hole ends as the last frame over the hole.
    bool orderFree = true;
    for (const int first : {0, 3}) {
        for (int a = first; a < first + 3; ++a) {
            for (int b = first; b < first + 3; ++b) {
                // A new QImage has undefined pixels. The hole drawn first has to cover them all,
                // or the comparison below would depend on leftover memory.
                QImage layered(kTile, kTile, QImage::Format_RGB32);
                QImage single(kTile, kTile, QImage::Format_RGB32);
                DrawMaskedTile(layered, strip, 6, 0, 0);
                DrawMaskedTile(layered, strip, a, 0, 0);
                DrawMaskedTile(layered, strip, b, 0, 0);
                DrawMaskedTile(single, strip, 6, 0, 0);
                DrawMaskedTile(single, strip, b, 0, 0);
                orderFree = orderFree && layered == single;
            }
        }
    }
    report.Check(orderFree, "a frame drawn over any other frame leaves nothing of it");
}

void CheckWave(Report& report, const QByteArray& bytes) {
    // The RIFF size leaves out its own first 8 bytes. A 16-byte format chunk puts "data" at byte
    // 36 and the samples at 44, so more than 44 bytes means there is some sound.
    const bool header = bytes.size() > 44 && bytes.startsWith("RIFF") &&
                        bytes.mid(8, 8) == "WAVEfmt " && ReadU32(bytes, 4) + 8 == bytes.size() &&
                        ReadU32(bytes, 16) == 16 && bytes.mid(36, 4) == "data";
    report.Check(header, "mofu.wav is a plain RIFF WAVE file");
    // The fixed offsets below mean nothing, and may lie past the end, unless the header matched.
    if (!header) return;
    const uint32_t rate = ReadU32(bytes, 24);
    // Two bytes per mono sample: 8820 bytes at 44100 Hz are 4410 samples, or 0.1 s. The division
    // is in floating point, so a rate of 0 gives no crash, only a value that fails the limit.
    const double seconds = ReadU32(bytes, 40) / 2.0 / rate;
    report.Check(ReadU16(bytes, 20) == 1 && ReadU16(bytes, 22) == 1 && ReadU16(bytes, 34) == 16 &&
                     (rate == 22050 || rate == 44100),
                 QString("mofu.wav is 16-bit mono PCM at %1 Hz").arg(rate));
    report.Check(seconds < 0.3, QString("mofu.wav lasts %1 s").arg(seconds, 0, 'f', 3));
}

// Opaque: alpha of at least half, as the silhouette counts it.
bool IsSolid(QRgb pixel) {
    return qAlpha(pixel) >= 128;
}

// Dark enough for the eyes (the fur and cheeks are far lighter).
bool IsDark(QRgb pixel) {
    // Alpha is tested as well because a clear pixel may hold black, which would otherwise count as
    // an eye.
    return qAlpha(pixel) >= 128 && qGray(pixel) < 90;
}

int CountWhere(const QImage& image, QRect area, bool (*test)(QRgb)) {
    int count = 0;
    // Clipping keeps pixel() inside the image when a caller's rectangle reaches over the border.
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) count += test(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

// Fully opaque pixels beside one that is not: the length of the critter's edge.
int RimLength(const QImage& image) {
    // Positions outside the image count as not opaque, so a shape cut off by the border has a rim
    // there too. A solid 3 x 3 block has a rim of 8: only its centre has four opaque neighbours.
    const auto opaque = [&](int x, int y) {
        return image.rect().contains(x, y) && qAlpha(image.pixel(x, y)) == 255;
    };
    int rim = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            rim += opaque(x, y) && (!opaque(x - 1, y) || !opaque(x + 1, y) ||
                                    !opaque(x, y - 1) || !opaque(x, y + 1))
                       ? 1
                       : 0;
        }
    }
    return rim;
}

// Each launcher icon: its size, clear around the critter, hard-edged where small and a
// soft edge only one pixel wide where large, both eyes showing, and the shape of the
// largest size.
void CheckDesktopIcon(Report& report, const QDir& dir, int size) {
    const QString name = DesktopIconPath(size);
    const QImage icon = QImage(dir.filePath(name)).convertToFormat(QImage::Format_ARGB32);
    // A missing or unreadable file gives a null image and fails here. Returning matters, since the
    // loops below read size x size pixels.
    if (icon.size() != QSize(size, size) || !icon.hasAlphaChannel()) {
        report.Check(false, QString("%1 is %2 x %2 with transparency").arg(name).arg(size));
        return;
    }
    const int all = size * size;
    const int solid = CountWhere(icon, icon.rect(), IsSolid);
    // Left, right and bottom borders only; the top row is not tested.
    const int edges = CountWhere(icon, QRect(0, 0, 1, size), IsSolid) +
                      CountWhere(icon, QRect(size - 1, 0, 1, size), IsSolid) +
                      CountWhere(icon, QRect(0, size - 1, size, 1), IsSolid);
    // At size 32 the critter must cover 461 to 869 of the 1024 pixels.
    report.Check(solid > all * 45 / 100 && solid < all * 85 / 100 && edges == 0,
                 QString("%1 covers %2% and stays off the sides").arg(name).arg(100 * solid / all));
    const int soft = CountWhere(icon, icon.rect(), [](QRgb p) {
        return qAlpha(p) > 0 && qAlpha(p) < 255;
    });
    const int rim = RimLength(icon);
    report.Check(size <= 32 ? soft == 0 : soft <= 2 * rim,
                 QString("%1 has a crisp edge (%2 half-clear pixels along a rim of %3)")
                     .arg(name)
                     .arg(soft)
                     .arg(rim));
    // Two mirrored boxes where the eyes are expected. At size 48 both are 18 high from y = 19, the
    // left one spanning x = 9 to 18 and the right one x = 29 to 38.
    const int band = size * 3 / 8;
    const int left = CountWhere(icon, QRect(size / 5, size * 2 / 5, band / 2 + 1, band), IsDark);
    const int right =
        CountWhere(icon, QRect(size * 4 / 5 - band / 2, size * 2 / 5, band / 2 + 1, band), IsDark);
    report.Check(left >= 2 && right >= 2,
                 QString("%1 shows both eyes (%2 and %3 dark pixels)").arg(name).arg(left).arg(right));
    // Shared solid pixels are measured against those solid in either picture, so both missing and
    // extra parts lower the score: 900 shared of 1000 is 90% and passes the 88% limit.
    const QImage shape = DesktopIconSilhouette(size);
    int both = 0;
    int either = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool a = IsSolid(icon.pixel(x, y));
            const bool b = IsSolid(shape.pixel(x, y));
            both += a && b ? 1 : 0;
            either += a || b ? 1 : 0;
        }
    }
    report.Check(both * 100 >= either * 88,
                 QString("%1 keeps the largest size's shape (%2% overlap)")
                     .arg(name)
                     .arg(100 * both / std::max(either, 1)));
}

}  // namespace

bool CheckArt(const QString& dataDir) {
    const QDir dir(dataDir);
    Report report;
    const QByteArray demo = ReadAll(dir.filePath("mofudemo.bmp"));
    const QByteArray patn = ReadAll(dir.filePath("mofupatn.bmp"));
    const QByteArray program = ReadAll(dir.filePath("icons/program_icon.bmp"));
    const QByteArray window = ReadAll(dir.filePath("icons/mofu32.bmp"));
    report.Check(IsPlainBmp(demo, 288, 256, 24), "mofudemo.bmp is 288 x 256, 24-bit, BI_RGB");
    report.Check(IsPlainBmp(patn, 288, 32, 24), "mofupatn.bmp is 288 x 32, 24-bit, BI_RGB");
    report.Check(IsPlainBmp(program, 64, 64, 4) && HasStandardPalette(program),
                 "icons/program_icon.bmp is 64 x 64, standard 16 colours");
    report.Check(IsPlainBmp(window, 32, 32, 4) && HasStandardPalette(window),
                 "icons/mofu32.bmp is 32 x 32, standard 16 colours");
    const QImage png(dir.filePath("icons/mofu32.png"));
    // colorCount() is 0 for an image without a colour table, so a direct-colour PNG fails even if
    // it uses few colours.
    report.Check(png.size() == QSize(32, 32) && png.colorCount() > 0 && png.colorCount() <= 16,
                 "icons/mofu32.png is 32 x 32, 16 colours");
    for (const int size : kDesktopIconSizes) CheckDesktopIcon(report, dir, size);
    CheckWave(report, ReadAll(dir.filePath("mofu.wav")));
    const QImage strip = QImage::fromData(patn, "BMP").convertToFormat(QImage::Format_RGB32);
    // Tile coordinates run to x = 287 and would leave a smaller strip. A wrong size has already
    // failed the header check above.
    if (strip.size() == QSize(288, 32)) CheckTiles(report, strip);
    return report.AllPassed();
}

}  // namespace mofu::art
