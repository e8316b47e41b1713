// What a Windows bitmap's header promises, checked against the bytes that are really
// there before the toolkit's reader sees them. The reader quietly fills the rows of a
// file that ends early with black, and reports any header it does not take as a
// picture of -1 x -1 pixels; this check says what is wrong instead.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace mofu {

enum class BitmapFault {
    kNone,
    kNotBitmap,       // no "BM" at the start
    kCutShort,        // the file ends before the header, colours or pixel rows it announces
    kUnsupported,     // a kind of bitmap the reader cannot decode
    kImpossibleSize,  // no pixels, a negative width, or a side beyond the limit
    kDamaged,         // a header that contradicts itself
};

struct BitmapCheck {
    BitmapFault fault = BitmapFault::kNone;
    std::string detail;  // what exactly is wrong, for the message
    std::int64_t width = 0;
    std::int64_t height = 0;  // as written: negative for a top-down bitmap
};

// Checks the whole file's bytes. Takes what the reader decodes: 1, 4, 8, 16, 24 and 32 bits
// per pixel, uncompressed, 4- and 8-bit run-length encoded, 16- and 32-bit with colour masks,
// bottom-up or top-down, with the 12-byte old header or the 40, 64, 108 or 124-byte ones.
BitmapCheck CheckBitmap(std::span<const std::uint8_t> file, std::int64_t maxSide);

}  // namespace mofu
