#include "art_check.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <cstdlib>
#include <set>

#include "little_endian.h"
#include "masked_draw.h"
#include "palette16.h"

namespace mofu::art {
namespace {

constexpr int kTile = 32;

class Report {
  public:
    void Check(bool passed, const QString& what) {
        out_ << (passed ? "ok      " : "FAILED  ") << what << "\n";
        allPassed_ = allPassed_ && passed;
    }
    bool AllPassed() const { return allPassed_; }

  private:
    QTextStream out_{stdout};
    bool allPassed_ = true;
};

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An uncompressed bottom-up Windows bitmap of this size and depth, whose
// headers agree with its length.
bool IsPlainBmp(const QByteArray& bytes, int width, int height, int bitsPerPixel) {
    if (bytes.size() < 54 || !bytes.startsWith("BM")) return false;
    const int rowBytes = ((width * bitsPerPixel + 31) / 32) * 4;
    const uint32_t pixelOffset = ReadU32(bytes, 10);
    return ReadU32(bytes, 2) == static_cast<uint32_t>(bytes.size()) && ReadU32(bytes, 14) == 40 &&
           ReadU32(bytes, 18) == static_cast<uint32_t>(width) &&
           ReadU32(bytes, 22) == static_cast<uint32_t>(height) && ReadU16(bytes, 26) == 1 &&
           ReadU16(bytes, 28) == bitsPerPixel && ReadU32(bytes, 30) == 0 &&
           pixelOffset + static_cast<uint32_t>(rowBytes * height) ==
               static_cast<uint32_t>(bytes.size());
}

bool HasStandardPalette(const QByteArray& bytes) {
    const QVector<QRgb> palette = StandardPalette16();
    for (int i = 0; i < 16; ++i) {
        const int at = 54 + 4 * i;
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
    const bool tealHue = colour.hsvHue() >= 165 && colour.hsvHue() <= 195 &&
                         colour.hsvSaturation() >= 77 && colour.value() >= 64;
    return close || tealHue;
}

int CountIn(const QImage& strip, int tile, bool (*test)(QRgb)) {
    int count = 0;
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) count += test(strip.pixel(tile * kTile + x, y)) ? 1 : 0;
    }
    return count;
}

std::set<std::pair<int, int>> OpaquePixels(const QImage& strip, int tile) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            if (!IsMaskTeal(strip.pixel(tile * kTile + x, y))) pixels.insert({x, y});
        }
    }
    return pixels;
}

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
        for (const auto& [x, y] : area) inside = inside && x > 0 && x < kTile - 1 && y > 0;
        report.Check(same, QString("tiles %1-%2 opaque on the same %3 pixels")
                               .arg(first)
                               .arg(first + 2)
                               .arg(area.size()));
        report.Check(inside && area.size() < kTile * kTile * 3 / 4,
                     QString("tiles %1-%2 teal around the piece").arg(first).arg(first + 2));
    }
    const int cursorTeal = CountIn(strip, 7, IsMaskTeal);
    report.Check(
        cursorTeal > kTile * kTile / 2 && cursorTeal < kTile * kTile,
        QString("tile 7 marks the hole and lets it show (%1 teal pixels)").arg(cursorTeal));

    // Every order of frames over the hole ends as the last frame over the hole.
    bool orderFree = true;
    for (const int first : {0, 3}) {
        for (int a = first; a < first + 3; ++a) {
            for (int b = first; b < first + 3; ++b) {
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
    const bool header = bytes.size() > 44 && bytes.startsWith("RIFF") &&
                        bytes.mid(8, 8) == "WAVEfmt " && ReadU32(bytes, 4) + 8 == bytes.size() &&
                        ReadU32(bytes, 16) == 16 && bytes.mid(36, 4) == "data";
    report.Check(header, "mofu.wav is a plain RIFF WAVE file");
    if (!header) return;
    const uint32_t rate = ReadU32(bytes, 24);
    const double seconds = ReadU32(bytes, 40) / 2.0 / rate;
    report.Check(ReadU16(bytes, 20) == 1 && ReadU16(bytes, 22) == 1 && ReadU16(bytes, 34) == 16 &&
                     (rate == 22050 || rate == 44100),
                 QString("mofu.wav is 16-bit mono PCM at %1 Hz").arg(rate));
    report.Check(seconds < 0.3, QString("mofu.wav lasts %1 s").arg(seconds, 0, 'f', 3));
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
    report.Check(png.size() == QSize(32, 32) && png.colorCount() > 0 && png.colorCount() <= 16,
                 "icons/mofu32.png is 32 x 32, 16 colours");
    CheckWave(report, ReadAll(dir.filePath("mofu.wav")));
    const QImage strip = QImage::fromData(patn, "BMP").convertToFormat(QImage::Format_RGB32);
    if (strip.size() == QSize(288, 32)) CheckTiles(report, strip);
    return report.AllPassed();
}

}  // namespace mofu::art
