/*
 * Turns a QImage into the bytes of an uncompressed Windows bitmap, with 24 bits per pixel or with
 * 4 bits and a 16-colour palette, and writes byte arrays to disk. Both encoders start from the
 * same headers, then append the palette if there is one and the rows from bottom to top. The
 * headers state the final size in advance, so what is appended must match it exactly.
 */
#include "bmp_file.h"

#include <QFile>
#include <cstdint>

#include "little_endian.h"

namespace mofu::art {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
// 72 / 0.0254 = 2834.6, rounded.
constexpr int32_t kPixelsPerMetre = 2835;  // 72 dots per inch

// Rounds up to whole 4-byte words: 3 pixels at 24 bits are 72 bits, which take 12 bytes, 3 of them
// padding.
int PaddedRowBytes(int width, int bitsPerPixel) {
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// Both headers; the palette (if any) and the pixel rows follow.
QByteArray Headers(int width, int height, int bitsPerPixel, int paletteEntries) {
    // Four bytes per entry: 16 colours take 64 bytes and move the pixels from offset 54 to 118.
    const uint32_t paletteBytes = static_cast<uint32_t>(paletteEntries) * 4;
    const uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + paletteBytes;
    const uint32_t imageBytes = static_cast<uint32_t>(PaddedRowBytes(width, bitsPerPixel) * height);
    QByteArray out;
    out.append("BM");
    PutU32(out, pixelOffset + imageBytes);
    PutU32(out, 0);  // two reserved words
    PutU32(out, pixelOffset);
    PutU32(out, kInfoHeaderSize);
    PutU32(out, static_cast<uint32_t>(width));
    PutU32(out, static_cast<uint32_t>(height));  // positive: bottom-up
    PutU16(out, 1);                              // planes
    PutU16(out, static_cast<uint16_t>(bitsPerPixel));
    PutU32(out, 0);  // BI_RGB
    PutU32(out, imageBytes);
    PutU32(out, kPixelsPerMetre);
    PutU32(out, kPixelsPerMetre);
    PutU32(out, static_cast<uint32_t>(paletteEntries));  // colours used
    PutU32(out, 0);                                      // all colours important
    return out;
}

}  // namespace

QByteArray EncodeBmp24(const QImage& image) {
    // RGB32 stores each pixel as one QRgb, which the cast of the scan line below relies on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int rowBytes = PaddedRowBytes(rgb.width(), 24);
    QByteArray out = Headers(rgb.width(), rgb.height(), 24, 0);
    // The last row goes first, as the positive height in the header demands.
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            out.append(static_cast<char>(qBlue(line[x])));
            out.append(static_cast<char>(qGreen(line[x])));
            out.append(static_cast<char>(qRed(line[x])));
        }
        // Fills the row to the length counted in the header; a width of 288 needs no padding.
        out.append(QByteArray(rowBytes - rgb.width() * 3, '\0'));
    }
    return out;
}

QByteArray EncodeBmp4(const QImage& image) {
    // The assertion is gone in release builds, so callers must keep to it: the headers promise
    // exactly 16 palette entries, and another count would shift the pixels.
    Q_ASSERT(image.format() == QImage::Format_Indexed8 && image.colorCount() == 16);
    const int rowBytes = PaddedRowBytes(image.width(), 4);
    QByteArray out = Headers(image.width(), image.height(), 4, 16);
    for (const QRgb colour : image.colorTable()) {
        out.append(static_cast<char>(qBlue(colour)));
        out.append(static_cast<char>(qGreen(colour)));
        out.append(static_cast<char>(qRed(colour)));
        out.append('\0');
    }
    for (int y = image.height() - 1; y >= 0; --y) {
        const uchar* line = image.constScanLine(y);
        // Starts as zeros so that nibbles can be OR-ed in; padding and the spare nibble of an odd
        // width stay 0.
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < image.width(); ++x) {
            // The mask keeps an index from spilling into its neighbour's nibble. Indices 3 and 10
            // side by side become the byte 0x3A.
            const int index = line[x] & 0x0F;
            // The left pixel of each pair sits in the high nibble.
            row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out.append(row);
    }
    return out;
}

// Replaces an existing file. An error or a short count from write() gives false, and the truncated
// file stays behind.
bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes) == bytes.size();
}

}  // namespace mofu::art
