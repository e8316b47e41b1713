// Sine and cosine of whole quarter degrees, the same bits on every processor: only
// additions, multiplications and divisions, which IEEE arithmetic rounds exactly, and
// no library call whose last bit depends on the processor's instruction set.
#pragma once

namespace mofu::art {

// Quarter degrees in a whole turn.
inline constexpr int kQuarterDegreesPerTurn = 1440;

double SinQuarterDegrees(int quarterDegrees);
double CosQuarterDegrees(int quarterDegrees);

inline double SinDegrees(int degrees) {
    return SinQuarterDegrees(4 * degrees);
}
inline double CosDegrees(int degrees) {
    return CosQuarterDegrees(4 * degrees);
}

}  // namespace mofu::art
