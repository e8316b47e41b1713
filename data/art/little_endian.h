// Little-endian numbers in byte arrays, as the bitmap and wave headers store them.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace mofu::art {

// Low byte first: 0x1234 is appended as 34, then 12.
inline void PutU16(QByteArray& out, uint16_t value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

inline void PutU32(QByteArray& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

inline uint16_t ReadU16(const QByteArray& bytes, int at) {
    // The casts to uchar keep a byte above 0x7F from being sign-extended into the high bits. Two
    // bytes must exist from `at` on.
    return static_cast<uint16_t>(static_cast<uchar>(bytes[at]) |
                                 (static_cast<uchar>(bytes[at + 1]) << 8));
}

inline uint32_t ReadU32(const QByteArray& bytes, int at) {
    uint32_t value = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uchar>(bytes[at + i]);
    return value;
}

}  // namespace mofu::art
