#include "drop_sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "exact_trig.h"

namespace mofu::art {

std::vector<int16_t> DropSound() {
    constexpr double kSeconds = 0.19;
    constexpr double kRate = kDropSoundRate;
    const int count = static_cast<int>(kSeconds * kRate);

    // A low sine whose pitch drops quickly (the "po"), a puff of soft noise at
    // the start (the "f"), an envelope with no click at either end.
    std::vector<double> mix(static_cast<size_t>(count));
    double phase = 0.0;
    double noiseLowPass = 0.0;
    uint32_t noiseState = 0x6D6F6675;  // a fixed seed: the file is the same every time
    for (int i = 0; i < count; ++i) {
        const double t = i / kRate;
        const double pitch = 165.0 + (480.0 - 165.0) * Exponential(-t / 0.028);
        phase += 2.0 * std::numbers::pi * pitch / kRate;
        const double attack = std::min(1.0, t / 0.004);
        const double tone =
            (Sine(phase) + 0.22 * Sine(2.0 * phase)) * attack * Exponential(-t / 0.045);

        noiseState = noiseState * 1664525u + 1013904223u;
        const double white = static_cast<double>(noiseState >> 8) / (1u << 24) * 2.0 - 1.0;
        noiseLowPass += 0.18 * (white - noiseLowPass);  // about 700 Hz: a breath, not a hiss
        const double puff = noiseLowPass * std::min(1.0, t / 0.002) * Exponential(-t / 0.014);

        mix[static_cast<size_t>(i)] = tone + 1.6 * puff;
    }
    // A short fade to silence, then a gentle overall level.
    const int fade = static_cast<int>(0.03 * kRate);
    for (int i = 0; i < fade; ++i) {
        const double g = 0.5 - 0.5 * Cosine(std::numbers::pi * i / fade);
        mix[static_cast<size_t>(count - 1 - i)] *= g;
    }
    double peak = 0.0;
    for (const double v : mix) peak = std::max(peak, std::abs(v));
    std::vector<int16_t> samples(mix.size());
    const double scale = 0.6 * 32767.0 / peak;
    std::transform(mix.begin(), mix.end(), samples.begin(),
                   [&](double v) { return static_cast<int16_t>(std::lround(v * scale)); });
    return samples;
}

}  // namespace mofu::art
