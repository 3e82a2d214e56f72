/*
 * Computes a base-10 logarithm as the binary exponent times log10(2) plus the mantissa's natural
 * log scaled to base 10. Zeros, NaN, infinities and negatives are sent to fixed results first.
 */
#include "num/math_log10.h"

#include <cmath>
#include <limits>

namespace qor::num {

double math_log10(double x) {
    if (x == 0.0) return -std::numeric_limits<double>::infinity();
    if (std::isnan(x) || x == std::numeric_limits<double>::infinity()) return x;
    if (x < 0.0) return std::numeric_limits<double>::quiet_NaN();

    constexpr double log10_2_high = 0.30102999566361177;
    constexpr double log10_2_low = 3.694239077158931e-13;
    constexpr double log10_e = 0.4342944819032518;

    int exponent = 0;
    double scaled = x;
    // Multiplying by 2^54 lifts a subnormal into the normal range; subtracting 54 from the
    // exponent keeps the product equal to x.
    if (scaled < std::numeric_limits<double>::min()) {  // subnormal
        scaled *= 0x1p54;
        exponent -= 54;
    }
    int binary_exponent = 0;
    double mantissa = std::frexp(scaled, &binary_exponent);  // in [0.5, 1)
    exponent += binary_exponent;
    // Traced for x = 1: frexp gives 0.5 and 1, this step makes them 1 and 0, and the result is
    // exactly 0.
    if (x >= 1.0) {  // the mantissa of arguments of at least 1 lies in [1, 2)
        mantissa *= 2.0;
        exponent -= 1;
    }
    const double n = exponent;
    return n * log10_2_high + (n * log10_2_low + std::log(mantissa) * log10_e);
}

}  // namespace qor::num
