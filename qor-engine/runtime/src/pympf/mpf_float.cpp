#include "pympf/mpf_float.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace qor::py {

bool Mpf::is_zero() const noexcept {
    return kind == MpfClass::Finite && std::ranges::all_of(mantissa, [](std::uint64_t word) { return word == 0; });
}

PyValue make_mpf(Mpf number) { return PyValue::adopt(Kind::Mpf, make_rc<MpfFloat>(std::move(number))); }

Mpf mpf_from_double(double x) {
    Mpf result{MpfClass::Finite, std::signbit(x), 0, {0}};
    if (std::isnan(x)) {
        result.kind = MpfClass::Nan;
        result.negative = false;
    } else if (std::isinf(x)) {
        result.kind = MpfClass::Infinity;
    } else if (x != 0.0) {
        int exponent = 0;
        const double fraction = std::frexp(std::fabs(x), &exponent);  // in [0.5, 1)
        result.exponent = exponent;
        // At most 53 significant bits, so the scaled fraction is an exact integer below 2^64.
        result.mantissa[0] = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    }
    return result;
}

double mpf_to_f64(const Mpf& x) {
    if (x.is_nan()) return std::numeric_limits<double>::quiet_NaN();
    if (x.is_infinity()) return x.negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (x.is_zero()) return 0.0;

    const std::uint64_t top = x.mantissa.back();
    std::uint64_t n = top >> 11;
    const std::uint64_t dropped = top & 0x7ff;
    const bool lower_nonzero =
        std::any_of(x.mantissa.begin(), x.mantissa.end() - 1, [](std::uint64_t word) { return word != 0; });
    if (dropped > 1024 || (dropped == 1024 && (lower_nonzero || (n & 1) != 0))) ++n;  // may reach 2^53, still exact

    // n < 2^54, so any scale beyond ±2200 already saturates to infinity or zero.
    const std::int64_t scale = std::clamp<std::int64_t>(std::int64_t{x.exponent} - 53, -2200, 2200);
    const double magnitude = std::scalbn(static_cast<double>(n), static_cast<int>(scale));
    return x.negative ? -magnitude : magnitude;
}

Mpf mpf_to_precision(const Mpf& x, std::int64_t p) {
    const std::int64_t total = static_cast<std::int64_t>(x.precision());
    if (!x.is_finite() || x.is_zero() || p < 1 || total <= p) return x;

    Mpf result = x;
    std::vector<std::uint64_t>& words = result.mantissa;
    // Bits are numbered from the least significant; bits [0, drop) are dropped.
    const std::size_t drop = static_cast<std::size_t>(total - p);
    auto bit = [&](std::size_t index) { return (words[index / 64] >> (index % 64)) & 1; };
    const bool first_dropped = bit(drop - 1);
    const bool last_kept = bit(drop);
    bool later_dropped = false;
    for (std::size_t index = 0; index < (drop - 1) / 64; ++index) later_dropped |= words[index] != 0;
    const std::size_t partial = (drop - 1) % 64;
    if (partial != 0) later_dropped |= (words[(drop - 1) / 64] & ((std::uint64_t{1} << partial) - 1)) != 0;

    for (std::size_t index = 0; index < drop / 64; ++index) words[index] = 0;
    if (drop % 64 != 0) words[drop / 64] &= ~((std::uint64_t{1} << (drop % 64)) - 1);

    if (!first_dropped || !(later_dropped || last_kept)) return result;

    // Add one unit in the last kept place and carry upwards.
    std::size_t index = drop / 64;
    std::uint64_t addend = std::uint64_t{1} << (drop % 64);
    for (; index < words.size(); ++index) {
        words[index] += addend;
        if (words[index] != 0) break;  // no carry out of this word
        addend = 1;
    }
    if (index < words.size()) return result;

    // Every kept bit was one: the mantissa becomes 1000...0 one binary place higher.
    std::ranges::fill(words, 0);
    if (result.exponent == std::numeric_limits<std::int32_t>::max()) {
        result.kind = MpfClass::Infinity;
        result.exponent = 0;
        return result;
    }
    words.back() = std::uint64_t{1} << 63;
    ++result.exponent;
    return result;
}

}  // namespace qor::py
