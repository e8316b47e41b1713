/*
 * Builds a complete mono WAV file in memory: a 44-byte header whose sizes are worked out from the
 * sample count, followed by the samples.
 */
#include "wav_file.h"

#include "little_endian.h"

namespace mofu::art {

QByteArray EncodeWav16Mono(const std::vector<int16_t>& samples, int sampleRate) {
    constexpr uint16_t kChannels = 1;
    constexpr uint16_t kBitsPerSample = 16;
    constexpr uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * kBlockAlign);
    QByteArray out;
    out.append("RIFF");
    // The size leaves out the file's first 8 bytes: 4 + 24 + 8 = 36 header bytes remain, so three
    // samples give 42.
    PutU32(out, 36 + dataBytes);
    out.append("WAVE");
    out.append("fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, kChannels);
    PutU32(out, static_cast<uint32_t>(sampleRate));
    PutU32(out, static_cast<uint32_t>(sampleRate) * kBlockAlign);
    PutU16(out, kBlockAlign);
    PutU16(out, kBitsPerSample);
    out.append("data");
    PutU32(out, dataBytes);
    for (const int16_t sample : samples) PutU16(out, static_cast<uint16_t>(sample));
    return out;
}

}  // namespace mofu::art
