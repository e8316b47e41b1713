#include "exact_trig.h"

#include <cmath>

namespace mofu::art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The series for 0 <= x <= pi/4: the terms fall below 1e-20 well before the last one.
double SinSeries(double x) {
    const double x2 = x * x;
    double sum = 0.0;
    for (int k = 12; k >= 1; --k) sum = 1.0 - sum * x2 / ((2.0 * k) * (2.0 * k + 1.0));
    return x * sum;
}

double CosSeries(double x) {
    const double x2 = x * x;
    double sum = 0.0;
    for (int k = 12; k >= 1; --k) sum = 1.0 - sum * x2 / ((2.0 * k - 1.0) * (2.0 * k));
    return sum;
}

// sin of an angle between 0 and 90 degrees, from whichever series is nearer zero.
double SinFirstQuadrant(int quarterDegrees) {
    constexpr int kEighth = kQuarterDegreesPerTurn / 8;
    if (quarterDegrees <= kEighth) return SinSeries(quarterDegrees * (kPi / 720.0));
    return CosSeries((2 * kEighth - quarterDegrees) * (kPi / 720.0));
}

// x less the nearest whole multiple of `period`, whose high part `high` has few
// enough bits that the multiple times it is exact; `low` is the rest.
double Reduce(double x, double high, double low, double period) {
    const double k = std::nearbyint(x / period);
    return (x - k * high) - k * low;
}

}  // namespace

double Sine(double radians) {
    // 2 pi in two parts: 6.28125 has 9 bits, so k * 6.28125 is exact for |k| < 2^44.
    constexpr double kTwoPiHigh = 6.28125;
    constexpr double kTwoPiLow = 2.0 * kPi - 6.28125;
    const double r = Reduce(radians, kTwoPiHigh, kTwoPiLow, 2.0 * kPi);  // -pi to pi
    // Folded into -pi/2 to pi/2, where sin(pi - r) = sin(r).
    const double folded = r > kPi / 2 ? kPi - r : (r < -kPi / 2 ? -kPi - r : r);
    if (folded <= kPi / 4 && folded >= -kPi / 4) return SinSeries(folded);
    return folded > 0 ? CosSeries(kPi / 2 - folded) : -CosSeries(kPi / 2 + folded);
}

double Cosine(double radians) {
    return Sine(radians + kPi / 2);
}

double Exponential(double x) {
    // e^x = 2^k e^r with |r| <= ln 2 / 2; ln 2 in two parts as above.
    constexpr double kLn2 = 0.69314718055994530942;
    constexpr double kLn2High = 0.693145751953125;  // 16 bits
    constexpr double kLn2Low = kLn2 - kLn2High;
    const double k = std::nearbyint(x / kLn2);
    const double r = (x - k * kLn2High) - k * kLn2Low;
    double sum = 1.0;
    for (int n = 20; n >= 1; --n) sum = 1.0 + sum * r / n;
    return std::ldexp(sum, static_cast<int>(k));
}

double SinQuarterDegrees(int quarterDegrees) {
    constexpr int kQuarter = kQuarterDegreesPerTurn / 4;
    int n = quarterDegrees % kQuarterDegreesPerTurn;
    if (n < 0) n += kQuarterDegreesPerTurn;
    if (n <= kQuarter) return SinFirstQuadrant(n);
    if (n <= 2 * kQuarter) return SinFirstQuadrant(2 * kQuarter - n);
    if (n <= 3 * kQuarter) return -SinFirstQuadrant(n - 2 * kQuarter);
    return -SinFirstQuadrant(kQuarterDegreesPerTurn - n);
}

double CosQuarterDegrees(int quarterDegrees) {
    return SinQuarterDegrees(quarterDegrees + kQuarterDegreesPerTurn / 4);
}

}  // namespace mofu::art
