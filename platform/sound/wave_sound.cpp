/*
 * Turns the bytes of a RIFF/WAVE file into 16-bit samples in one walk over its chunks. The format
 * chunk has to come before the sound data, since it fixes the sample width the data is decoded
 * with; the first data chunk ends the walk. Chunks of other kinds are stepped over by their size.
 */
#include "wave_sound.h"

#include <algorithm>
#include <cstring>

namespace mofu {
namespace {

std::uint32_t Read32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
std::uint16_t Read16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
bool IsTag(const std::uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint32_t kMinRate = 4000;
constexpr std::uint32_t kMaxRate = 192000;

}  // namespace

std::optional<WaveSound> ParseWave(std::span<const std::uint8_t> file) {
    if (file.size() < 12 || !IsTag(file.data(), "RIFF") || !IsTag(file.data() + 8, "WAVE"))
        return std::nullopt;
    // Writers disagree about the RIFF size; the chunks themselves are checked against the file.
    std::optional<WaveSound> sound;
    std::size_t sampleBytes = 0;
    std::size_t at = 12;
    while (file.size() - at >= 8) {
        const std::uint8_t* header = file.data() + at;
        const std::size_t size = Read32(header + 4);
        // Cannot wrap below zero: the loop condition leaves at least the 8 header bytes.
        const std::size_t left = file.size() - at - 8;
        if (size > left) return std::nullopt;  // a chunk running past the end: damaged
        const std::uint8_t* body = header + 8;
        if (IsTag(header, "fmt ")) {
            // A second format chunk is refused; 16 bytes cover every field read below.
            if (sound || size < 16) return std::nullopt;
            const std::uint16_t format = Read16(body);
            const std::uint16_t channels = Read16(body + 2);
            const std::uint32_t rate = Read32(body + 4);
            const std::uint16_t blockAlign = Read16(body + 12);
            const std::uint16_t bits = Read16(body + 14);
            if (format != kFormatPcm || (channels != 1 && channels != 2) ||
                (bits != 8 && bits != 16) || rate < kMinRate || rate > kMaxRate ||
                blockAlign != channels * bits / 8)
                return std::nullopt;
            sound.emplace();
            sound->rate = static_cast<int>(rate);
            sound->channels = channels;
            sampleBytes = bits / 8;
        } else if (IsTag(header, "data")) {
            if (!sound) return std::nullopt;  // the format must come first
            // Rounds down to whole frames: 10 bytes of 16-bit stereo are 5 samples, of which 4 are
            // kept.
            const std::size_t count = size / sampleBytes / sound->channels * sound->channels;
            if (count == 0) return std::nullopt;
            sound->samples.resize(count);
            // 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            for (std::size_t i = 0; i < count; ++i)
                sound->samples[i] = sampleBytes == 1
                                        ? static_cast<std::int16_t>((body[i] - 128) * 256)
                                        : static_cast<std::int16_t>(Read16(body + 2 * i));
            return sound;
        }
        // A 5-byte chunk at 12 puts the next at 26. Without the clamp, a missing last pad byte
        // would make the loop's unsigned subtraction wrap.
        at = std::min(file.size(), at + 8 + size + size % 2);  // chunks are padded to even
    }
    return std::nullopt;  // no sound data
}

}  // namespace mofu
