/*
 * Complex division, multiplication and magnitude over ComplexParts. The quotient scales by
 * whichever part of the divisor is larger, so the ratio it builds stays within [-1, 1]. The
 * magnitude scales the larger part into [0.5, 1) by a power of two and adds the squares with their
 * rounding errors kept apart. It then takes a square root and refines it once before undoing the
 * scale.
 */
#include "py/complex_math.h"

#include <cmath>

namespace qor::py {

PyResult<ComplexParts> complex_quotient(ComplexParts n, ComplexParts d) {
    // Example: n = (1, 0), d = (2, 1) gives ratio 0.5 and denominator 2.5, so the result is (0.4,
    // -0.2), which is (2 - i) / 5.
    if (std::fabs(d.real) >= std::fabs(d.imag)) {
        // In this branch |real| >= |imag|, so a zero real part means the whole divisor is zero.
        if (d.real == 0.0) return zero_division_error();
        const double ratio = d.imag / d.real;
        const double denominator = d.imag * ratio + d.real;
        return ComplexParts{(n.real + ratio * n.imag) / denominator, (n.imag - ratio * n.real) / denominator};
    }
    if (std::fabs(d.imag) >= std::fabs(d.real)) {
        const double ratio = d.real / d.imag;
        const double denominator = d.real * ratio + d.imag;
        return ComplexParts{(n.real * ratio + n.imag) / denominator, (n.imag * ratio - n.real) / denominator};
    }
    // Reached only when both comparisons fail, which happens when a part of the divisor is NaN.
    const double nan = std::nan("");
    return ComplexParts{nan, nan};
}

ComplexParts complex_product(ComplexParts a, ComplexParts b) {
    return {a.real * b.real - a.imag * b.imag, a.imag * b.real + a.real * b.imag};
}

namespace {

// Adds the square of `value` to the running sum, keeping the rounding errors of the square
// and of the sum apart so they can be added back at the end.
struct CompensatedSum {
    // The sum starts at 1.0 and excess() subtracts it again, so only the added terms are reported.
    double sum = 1.0;
    double square_error = 0.0;
    double sum_error = 0.0;

    void add(double term, double exact_error) {
        square_error += exact_error;
        const double next = sum + term;
        // Recovers the rounding error lost when term was added to sum.
        sum_error += (sum - next) + term;
        sum = next;
    }
    double excess() const { return (sum - 1.0) + (square_error + sum_error); }
};

}  // namespace

double complex_magnitude(double x, double y, double max, bool has_nan) {
    // An infinite part wins over a NaN in the other part.
    if (std::isinf(max)) return max;
    if (has_nan) return std::nan("");
    if (max == 0.0) return max;
    int exponent = 0;
    std::frexp(max, &exponent);
    // A subnormal max is scaled up by 2^1022, measured, and scaled back down.
    if (exponent < -1023) {
        const double up = std::ldexp(1.0, 1022);
        return complex_magnitude(x * up, y * up, max * up, false) * std::ldexp(1.0, -1022);
    }
    const double scale = std::ldexp(1.0, -exponent);
    CompensatedSum sum;
    for (double value : {x, y}) {
        const double t = value * scale;
        const double square = t * t;
        // The fma gives the exact rounding error of t * t.
        sum.add(square, std::fma(t, t, -square));
    }
    double h = std::sqrt(sum.excess());
    // Subtracts h² exactly, so excess() becomes the residual of the root, and h then takes one
    // correction step toward it.
    const double correction = (-h) * h;
    sum.add(correction, std::fma(-h, h, -correction));
    h = h + sum.excess() / (2.0 * h);
    return h / scale;
}

}  // namespace qor::py
