/*
 * Computes |z| of a complex value to nearly full double accuracy. It orders the parts by size,
 * then returns early for an infinite part, a NaN part, a zero part, or parts far apart in
 * exponent. Otherwise it rescales by a power of two so that neither square overflows nor
 * underflows. It then forms the squares and their sum as value-plus-error pairs, takes the square
 * root, corrects it once with a Newton step from the exact remainder, and undoes the scaling. A
 * power-of-two scale only shifts the exponent, so the scaling itself adds no rounding.
 */
#include "relation/relation_modulus.h"

#include <algorithm>
#include <cmath>

namespace qor::relation {

namespace {

constexpr double veltkamp_constant = 134217729.0;  // 2^27 + 1: splits a double into two halves
// Above 2^511 a square could pass 2^1022 and overflow, and the splitting product c = 134217729·a
// could overflow too. Scaling by 2^-700 keeps both finite.
constexpr double large_part = 0x1p511;
// Below 2^-450 the small square would fall into the subnormal range and lose digits. Since the
// exponents differ by at most 64 at this point, scaling both parts by 2^700 cannot overflow the
// big one.
constexpr double small_part = 0x1p-450;
constexpr double scale_down = 0x1p-700;
constexpr double scale_up = 0x1p700;

// A value held as the unevaluated sum hi + lo, where lo is the rounding error of hi.
struct DoubleDouble {
    double hi;
    double lo;
};

DoubleDouble split(double a) noexcept {
    const double c = veltkamp_constant * a;
    // hi keeps about the upper 26 bits of the 53-bit significand and lo the rest. That makes
    // hi·hi, hi·lo and lo·lo each exact in double.
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// a * a exactly, as the rounded square and its rounding error.
DoubleDouble exact_square(double a) noexcept {
    const double square = a * a;
    const DoubleDouble halves = split(a);
    // Rebuilds a·a from the exact partial products and subtracts the rounded square. What remains
    // is exactly the rounding error of a·a.
    const double error = ((halves.hi * halves.hi - square) + 2.0 * halves.hi * halves.lo) + halves.lo * halves.lo;
    return {square, error};
}

// Two-sum: sum + error equals a + b exactly, whatever the relative sizes of a and b.
DoubleDouble exact_sum(double a, double b) noexcept {
    const double sum = a + b;
    const double b_part = sum - a;
    const double error = (a - (sum - b_part)) + (b - b_part);
    return {sum, error};
}

}  // namespace

double relation_modulus(expr::ComplexValue z) noexcept {
    double big = std::fabs(z.re);
    double small = std::fabs(z.im);
    // Infinity is tested before NaN, so an infinite part beside a NaN part still gives +infinity.
    if (std::isinf(big) || std::isinf(small)) return INFINITY;
    if (std::isnan(big) || std::isnan(small)) return NAN;
    if (big < small) std::swap(big, small);
    // Both parts zero, or one part zero, gives the other magnitude exactly.
    if (small == 0.0) return big;
    // Here small is below 2^-64 of big. Its square then changes the true modulus by far less than
    // an ulp of big, so the squares are skipped.
    if (std::ilogb(big) - std::ilogb(small) > 64) return big + small;

    double unscale = 1.0;
    if (big > large_part) {
        big *= scale_down;
        small *= scale_down;
        unscale = scale_up;
    } else if (small < small_part) {
        big *= scale_up;
        small *= scale_up;
        unscale = scale_down;
    }
    const DoubleDouble big_square = exact_square(big);
    const DoubleDouble small_square = exact_square(small);
    const DoubleDouble sum = exact_sum(big_square.hi, small_square.hi);
    // Collects the three rounding errors (of the sum and of both squares) that sum.hi leaves out.
    const double sum_error = sum.lo + big_square.lo + small_square.lo;
    const double root = std::sqrt(sum.hi);
    // One Newton correction with the exact remainder of the root's square.
    const DoubleDouble root_square = exact_square(root);
    const double remainder = ((sum.hi - root_square.hi) - root_square.lo) + sum_error;
    // Newton's step for the square root, with s = sum and r = root: √s ≈ r + (s − r²)/(2r). The
    // remainder gives s − r² almost exactly, so the step recovers the bits lost in std::sqrt.
    return (root + remainder / (2.0 * root)) * unscale;
}

}  // namespace qor::relation
