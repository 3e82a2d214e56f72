#pragma once

// A double with an exponent of its own, m 2^e with 0.5 <= |m| < 1 (or m zero, infinite or not a
// number), for the few steps an answer inside the doubles takes through products, quotients,
// sums and square roots beyond them, on its way from inputs near either end of the range.
// Each step rounds the mantissa exactly as the double step rounds the number, so where the
// plain step stays among the normal doubles it gives the same bits; only the exponent is
// never cut off. Turning one back into a double rounds once, to a subnormal or zero below the
// doubles and to infinity above them.

#include <span>

#include "py/result.h"
#include "py/value.h"

namespace valmora {

class WideDouble {
public:
    // Zero.
    WideDouble() = default;

    // x, and x 2^exponent, with the mantissa brought into [0.5, 1) by its power of two.
    static WideDouble of(double x) { return of(x, 0); }
    static WideDouble of(double x, long exponent) {
        // The results of the steps lie next to [0.5, 1): a product in [0.25, 1), a quotient in
        // (0.5, 2), most sums in [0.5, 2). One exact doubling or halving brings those there,
        // inline, where frexp would be a call for every step.
        const double size = x < 0 ? -x : x;
        if (0.5 <= size && size < 1.0) return {x, exponent};
        if (0.25 <= size && size < 0.5) return {x * 2, exponent - 1};
        if (1.0 <= size && size < 2.0) return {x / 2, exponent + 1};
        return of_far(x, exponent);
    }

    // m and e of m 2^e: 0.5 <= |m| < 1, or m zero, infinite or not a number with e 0.
    double mantissa() const { return mantissa_; }
    long exponent() const { return exponent_; }

    double to_double() const;
    bool positive() const { return mantissa_ > 0.0; }
    bool negative() const { return mantissa_ < 0.0; }

    WideDouble operator-() const { return {-mantissa_, exponent_}; }
    friend WideDouble operator*(const WideDouble& a, const WideDouble& b);
    friend WideDouble operator/(const WideDouble& a, const WideDouble& b);
    // The smaller term is put on the larger one's power of two first: a term beyond the
    // doubles' precision below the other is lost, as it would be in the plain sum.
    friend WideDouble operator+(const WideDouble& a, const WideDouble& b);
    friend WideDouble operator-(const WideDouble& a, const WideDouble& b) { return a + (-b); }
    friend bool operator<(const WideDouble& a, const WideDouble& b) { return (b - a).positive(); }
    friend WideDouble magnitude(const WideDouble& x) {
        return {x.mantissa_ < 0 ? -x.mantissa_ : x.mantissa_, x.exponent_};
    }

private:
    // `of` for a double far from [0.5, 1), zero, infinite or not a number.
    static WideDouble of_far(double x, long exponent);

    // Only for a mantissa and exponent that already keep the rule: every other pair is
    // brought to it by `of`, so that the steps, which read the mantissa as the double they
    // round, never meet one outside [0.5, 1).
    WideDouble(double mantissa, long exponent) : mantissa_(mantissa), exponent_(exponent) {}

    double mantissa_ = 0.0;
    long exponent_ = 0;
};

// sqrt(x), rounded as the double's root is; NaN below zero.
WideDouble wide_sqrt(const WideDouble& x);

// The power of two that brings a list's largest item in size into [0.5, 1): frexp's exponent
// of it, 0 for a list with no nonzero item.
int exponent_of_largest(std::span<const double> xs);

// Every item divided by 2^exponent, exactly but for items pushed below the normal doubles,
// where a quotient of results, a share or a ratio, does not see the unit.
void scale_down(std::span<double> xs, int exponent);

// A runtime number as a wide double (the runtime's error for anything else), and a wide
// double back as the runtime's float.
qor::py::PyResult<WideDouble> wide_of(const qor::py::PyValue& x);
qor::py::PyValue float_of(const WideDouble& x);

}  // namespace valmora
