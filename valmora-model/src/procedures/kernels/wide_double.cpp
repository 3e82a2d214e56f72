#include "procedures/kernels/wide_double.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "py/convert.h"

namespace valmora {

namespace {

WideDouble normalized(double mantissa, long exponent) {
    if (mantissa == 0.0 || !std::isfinite(mantissa)) return {mantissa, 0};
    int shift = 0;
    const double m = std::frexp(mantissa, &shift);
    return {m, exponent + shift};
}

}  // namespace

WideDouble WideDouble::of(double x) { return normalized(x, 0); }

WideDouble WideDouble::of(double x, long exponent) { return normalized(x, exponent); }

double WideDouble::to_double() const {
    if (mantissa == 0.0 || !std::isfinite(mantissa)) return mantissa;
    // Far past either end the result is infinite or zero; the bound keeps ldexp's int exact.
    if (exponent > 4096) return std::copysign(std::numeric_limits<double>::infinity(), mantissa);
    if (exponent < -4096) return std::copysign(0.0, mantissa);
    return std::ldexp(mantissa, static_cast<int>(exponent));
}

WideDouble operator*(const WideDouble& a, const WideDouble& b) {
    return normalized(a.mantissa * b.mantissa, a.exponent + b.exponent);
}

WideDouble operator/(const WideDouble& a, const WideDouble& b) {
    return normalized(a.mantissa / b.mantissa, a.exponent - b.exponent);
}

WideDouble operator+(const WideDouble& a, const WideDouble& b) {
    if (a.mantissa == 0.0 || b.mantissa == 0.0 || !std::isfinite(a.mantissa) || !std::isfinite(b.mantissa)) {
        if (a.mantissa == 0.0 && b.mantissa != 0.0) return b;
        if (b.mantissa == 0.0 && a.mantissa != 0.0) return a;
        return normalized(a.mantissa + b.mantissa, 0);
    }
    const WideDouble& larger = a.exponent >= b.exponent ? a : b;
    const WideDouble& smaller = a.exponent >= b.exponent ? b : a;
    // A term 2^-1100 of the other is far below its last bit.
    const long shift = smaller.exponent - larger.exponent;
    if (shift < -1100) return larger;
    return normalized(larger.mantissa + std::ldexp(smaller.mantissa, static_cast<int>(shift)), larger.exponent);
}

WideDouble wide_sqrt(const WideDouble& x) {
    if (x.mantissa <= 0.0 || !std::isfinite(x.mantissa)) return WideDouble::of(std::sqrt(x.mantissa));
    // An even exponent halves exactly; the mantissa's root rounds as the double's does.
    const bool odd = (x.exponent % 2) != 0;
    const double m = odd ? x.mantissa * 2 : x.mantissa;
    return normalized(std::sqrt(m), (odd ? x.exponent - 1 : x.exponent) / 2);
}

int exponent_of_largest(std::span<const double> xs) {
    double largest = 0.0;
    for (const double x : xs) largest = std::max(largest, std::fabs(x));
    int exponent = 0;
    std::frexp(largest, &exponent);
    return exponent;
}

void scale_down(std::span<double> xs, int exponent) {
    for (double& x : xs) x = std::ldexp(x, -exponent);
}

qor::py::PyResult<WideDouble> wide_of(const qor::py::PyValue& x) {
    return WideDouble::of(TRY(qor::py::value_to_float(x)));
}

qor::py::PyValue float_of(const WideDouble& x) { return qor::py::PyValue::floating(x.to_double()); }

}  // namespace valmora
