#include "procedures/kernels/wide_double.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>

#include "py/convert.h"

namespace valmora {

namespace {

// 2^k for -1022 <= k <= 1023, built from its bits.
double power_of_two(int k) { return std::bit_cast<double>(static_cast<std::uint64_t>(1023 + k) << 52); }

}  // namespace

WideDouble WideDouble::of_far(double x, long exponent) {
    if (x == 0.0 || !std::isfinite(x)) return {x, 0};
    int shift = 0;
    const double m = std::frexp(x, &shift);
    return {m, exponent + shift};
}

double WideDouble::to_double() const {
    if (mantissa_ == 0.0 || !std::isfinite(mantissa_)) return mantissa_;
    // Far past either end the result is infinite or zero; the bound keeps ldexp's int exact.
    if (exponent_ > 4096) return std::copysign(std::numeric_limits<double>::infinity(), mantissa_);
    if (exponent_ < -4096) return std::copysign(0.0, mantissa_);
    return std::ldexp(mantissa_, static_cast<int>(exponent_));
}

WideDouble operator*(const WideDouble& a, const WideDouble& b) {
    return WideDouble::of(a.mantissa_ * b.mantissa_, a.exponent_ + b.exponent_);
}

WideDouble operator/(const WideDouble& a, const WideDouble& b) {
    return WideDouble::of(a.mantissa_ / b.mantissa_, a.exponent_ - b.exponent_);
}

WideDouble operator+(const WideDouble& a, const WideDouble& b) {
    if (a.mantissa_ == 0.0 || b.mantissa_ == 0.0 || !std::isfinite(a.mantissa_) || !std::isfinite(b.mantissa_)) {
        if (a.mantissa_ == 0.0 && b.mantissa_ != 0.0) return b;
        if (b.mantissa_ == 0.0 && a.mantissa_ != 0.0) return a;
        return WideDouble::of(a.mantissa_ + b.mantissa_);
    }
    const WideDouble& larger = a.exponent_ >= b.exponent_ ? a : b;
    const WideDouble& smaller = a.exponent_ >= b.exponent_ ? b : a;
    // A term 2^-1100 of the other is far below its last bit.
    const long shift = smaller.exponent_ - larger.exponent_;
    if (shift < -1100) return larger;
    // Down to 2^-1022 the power of two is a normal double, and the product rounds as ldexp does.
    const double aligned = shift >= -1022 ? smaller.mantissa_ * power_of_two(static_cast<int>(shift))
                                          : std::ldexp(smaller.mantissa_, static_cast<int>(shift));
    return WideDouble::of(larger.mantissa_ + aligned, larger.exponent_);
}

WideDouble wide_sqrt(const WideDouble& x) {
    if (x.mantissa() <= 0.0 || !std::isfinite(x.mantissa())) return WideDouble::of(std::sqrt(x.mantissa()));
    // An even exponent halves exactly; the mantissa's root rounds as the double's does.
    const bool odd = (x.exponent() % 2) != 0;
    const double m = odd ? x.mantissa() * 2 : x.mantissa();
    return WideDouble::of(std::sqrt(m), (odd ? x.exponent() - 1 : x.exponent()) / 2);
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
