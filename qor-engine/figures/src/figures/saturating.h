#pragma once

// Unsigned 64-bit arithmetic that stops at the ends of its range instead of wrapping, and
// conversions from doubles that stop there too (a plain cast out of range is undefined).

#include <cmath>
#include <cstdint>
#include <limits>

namespace qor::figures {

inline constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();

constexpr std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) noexcept {
    return b > u64_max - a ? u64_max : a + b;
}

constexpr std::uint64_t saturating_sub(std::uint64_t a, std::uint64_t b) noexcept { return b > a ? 0 : a - b; }

constexpr std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) noexcept {
    return a != 0 && b > u64_max / a ? u64_max : a * b;
}

// 0 for NaN and negative values, the largest value at and above 2^64; otherwise truncated.
inline std::uint64_t saturating_u64(double x) noexcept {
    if (!(x > 0.0)) return 0;
    if (x >= 18446744073709551616.0) return u64_max;
    return static_cast<std::uint64_t>(x);
}

// x rounded to the nearest integer, halves away from zero; 0 for NaN, the ends of the
// range beyond them.
inline std::int64_t rounded_i64(double x) noexcept {
    if (std::isnan(x)) return 0;
    const double r = std::round(x);
    if (r >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (r < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

}  // namespace qor::figures
