// RIFF WAVE files written byte by byte: PCM, 16 bits, one channel.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace mofu::art {

QByteArray EncodeWav16Mono(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace mofu::art
