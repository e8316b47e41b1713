/*
 * Checks from the raw bytes of a bitmap file that its headers, colour table and pixel rows are
 * present and in an accepted form, without decoding a pixel. CheckBitmap works from the front of
 * the file to the back and returns at the first fault. Its order matters: the byte readers test no
 * bounds, so each length test must precede the reads it covers. Uncompressed rows are then checked
 * by arithmetic, run-length rows by walking their codes.
 */
#include "bitmap_check.h"

#include <algorithm>

namespace mofu {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kOldHeaderSize = 12;  // 16-bit sides, three-byte colours, no compression
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

using Bytes = std::span<const std::uint8_t>;

// Little-endian read; the caller must already know that `at` and the byte after it lie inside the
// file.
std::uint32_t U16(Bytes b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}
std::uint32_t U32(Bytes b, std::size_t at) {
    return U16(b, at) | (U16(b, at + 2) << 16);
}
std::int64_t S16(Bytes b, std::size_t at) {
    return static_cast<std::int16_t>(U16(b, at));
}
// The 32-bit value is signed first and widened after, so even the lowest possible height can be
// negated later without overflow.
std::int64_t S32(Bytes b, std::size_t at) {
    return static_cast<std::int32_t>(U32(b, at));
}

BitmapCheck Fault(BitmapFault fault, std::string detail) {
    return {fault, std::move(detail)};
}

std::string ByteCount(std::uint64_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// Every size accepted here except 12 is at least 40, which keeps the later reads, up to offset 35
// of the header, inside it.
bool HeaderSizeKnown(std::uint32_t size) {
    return size == kOldHeaderSize || size == 40 || size == 64 || size == 108 || size == 124;
}

bool DecodableForm(int bits, std::uint32_t compression) {
    switch (compression) {
        case kRgb:
            return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
        case kRle8:
            return bits == 8;
        case kRle4:
            return bits == 4;
        case kBitFields:
            return bits == 16 || bits == 32;
        default:
            return false;
    }
}

// Walks run-length encoded rows as the decoder reads them: whole only when the end-of-bitmap
// mark, or the end of the last row, lies within the data.
bool RunLengthDataIsWhole(Bytes data, std::int64_t rows, bool fourBit) {
    // `at` never passes the end of the data, as each advance is tested first. Every turn consumes
    // at least two bytes, so the loop ends on any input.
    std::size_t at = 0;
    std::int64_t row = 0;
    while (row < rows) {
        if (at + 2 > data.size()) return false;
        const std::uint8_t count = data[at];
        const std::uint8_t code = data[at + 1];
        at += 2;
        if (count > 0) continue;  // a run of one colour
        if (code == 0) {          // end of row
            ++row;
        } else if (code == 1) {  // end of bitmap
            return true;
        } else if (code == 2) {  // a jump right and up, never past the last row
            if (at + 2 > data.size()) return false;
            // The second byte counts rows; the first, columns, has no bearing here. Stopping at
            // the last row means a jump alone can't finish the bitmap: an end mark must still
            // follow.
            row = std::min(row + data[at + 1], rows - 1);
            at += 2;
        } else {  // `code` pixels written out, padded to an even number of bytes
            // Five pixels take 3 bytes at four bits each, padded to 4; at eight bits they take 5,
            // padded to 6.
            std::size_t bytes = fourBit ? (code + 1u) / 2 : code;
            bytes += bytes & 1;
            if (at + bytes > data.size()) return false;
            at += bytes;
        }
    }
    return true;
}

}  // namespace

BitmapCheck CheckBitmap(Bytes file, std::int64_t maxSide) {
    if (file.size() < 2 || file[0] != 'B' || file[1] != 'M')
        return Fault(BitmapFault::kNotBitmap, "no bitmap signature");
    // `needed` is the whole length the file should have, not the number of bytes lacking.
    const auto cutShort = [&file](std::uint64_t needed) {
        return Fault(BitmapFault::kCutShort, "its header needs " + ByteCount(needed) +
                                                 ", but the file ends after " +
                                                 ByteCount(file.size()));
    };
    // The header's own size field sits at offset 14, so 18 bytes must exist before it can be read.
    if (file.size() < kFileHeaderSize + 4) return cutShort(kFileHeaderSize + 4);
    const std::uint32_t headerSize = U32(file, kFileHeaderSize);
    if (!HeaderSizeKnown(headerSize))
        return Fault(BitmapFault::kUnsupported,
                     "an information header of " + ByteCount(headerSize));
    const std::uint64_t headersEnd = kFileHeaderSize + headerSize;
    if (file.size() < headersEnd) return cutShort(headersEnd);

    // The 12-byte header ends after the bit count, so compression and colour count get fixed
    // values instead of being read from bytes beyond it.
    const bool old = headerSize == kOldHeaderSize;
    const std::size_t h = kFileHeaderSize;
    BitmapCheck result;
    result.width = old ? S16(file, h + 4) : S32(file, h + 4);
    result.height = old ? S16(file, h + 6) : S32(file, h + 8);
    const std::uint32_t planes = U16(file, old ? h + 8 : h + 12);
    const int bits = static_cast<int>(U16(file, old ? h + 10 : h + 14));
    const std::uint32_t compression = old ? kRgb : U32(file, h + 16);
    const std::uint32_t coloursUsed = old ? 0 : U32(file, h + 32);

    if (planes != 1)
        return Fault(BitmapFault::kUnsupported, std::to_string(planes) + " colour planes");
    if (!DecodableForm(bits, compression))
        return Fault(BitmapFault::kUnsupported, std::to_string(bits) +
                                                    " bits per pixel with compression method " +
                                                    std::to_string(compression));
    // A negative height marks rows stored top to bottom. Only the row count drops the sign;
    // result.height keeps it.
    const std::int64_t rows = result.height < 0 ? -result.height : result.height;
    if (result.width <= 0 || rows == 0 || result.width > maxSide || rows > maxSide)
        return Fault(BitmapFault::kImpossibleSize, std::to_string(result.width) + " x " +
                                                       std::to_string(result.height));

    // Colour masks follow a short header; a colour table follows them for 8 bits or fewer.
    const std::uint64_t masks = (compression == kBitFields && headerSize < 108) ? 12 : 0;
    std::uint64_t colours = 0;
    if (bits <= 8) {
        // A count of zero means the full table for the depth, such as 16 colours at 4 bits.
        colours = coloursUsed ? coloursUsed : 1u << bits;
        if (colours > 256)
            return Fault(BitmapFault::kDamaged,
                         "its colour table claims " + std::to_string(colours) + " colours");
    }
    // With a 40-byte header, 8 bits and a zero colour count this gives 54 + 0 + 256 * 4 = 1078.
    const std::uint64_t tableEnd = headersEnd + masks + colours * (old ? 3 : 4);
    // The reader wants pixel data after the table, where the file header points if further on.
    const std::uint64_t pixelsStart = std::max<std::uint64_t>(U32(file, 10), tableEnd);
    // At least one byte must follow the table, which also keeps the subspan offset below within
    // the file.
    if (file.size() <= pixelsStart) return cutShort(pixelsStart + 1);

    if (compression == kRle8 || compression == kRle4) {
        if (!RunLengthDataIsWhole(file.subspan(pixelsStart), rows, compression == kRle4))
            return Fault(BitmapFault::kCutShort,
                         "the file ends after " + ByteCount(file.size()) +
                             ", before its compressed pixel rows end");
        return result;
    }
    // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, 16 bytes.
    const std::uint64_t stride = (static_cast<std::uint64_t>(result.width) * bits + 31) / 32 * 4;
    const std::uint64_t needed = pixelsStart + stride * static_cast<std::uint64_t>(rows);
    // The last row's padding counts as needed too, while extra bytes after it are accepted.
    if (file.size() < needed) return cutShort(needed);
    return result;
}

}  // namespace mofu
