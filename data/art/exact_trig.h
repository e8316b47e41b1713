// Sine, cosine and the exponential, the same bits on every processor: only additions,
// multiplications and divisions, which IEEE arithmetic rounds exactly, and no library
// call whose last bit depends on the processor's instruction set.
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

// Of any angle in radians, to about 1e-15 (the drop sound's needs).
double Sine(double radians);
double Cosine(double radians);

// e to the power x, for x between -700 and 700, to about 1e-15.
double Exponential(double x);

}  // namespace mofu::art
