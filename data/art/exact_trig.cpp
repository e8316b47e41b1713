#include "exact_trig.h"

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

}  // namespace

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
