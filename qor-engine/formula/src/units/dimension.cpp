#include "units/dimension.h"

#include <initializer_list>
#include <limits>
#include <numeric>

#include "text/utf8.h"

namespace qor::units {
namespace {

using Wide = __int128;

constexpr Wide int64_min = std::numeric_limits<std::int64_t>::min();
constexpr Wide int64_max = std::numeric_limits<std::int64_t>::max();

Wide magnitude(Wide value) noexcept { return value < 0 ? -value : value; }

Wide gcd(Wide a, Wide b) noexcept {
    a = magnitude(a);
    b = magnitude(b);
    // 128-bit division is slow; most reductions fit in 64 bits.
    if (a <= UINT64_MAX && b <= UINT64_MAX) return std::gcd(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b));
    while (b != 0) {
        const Wide rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

bool is_ascii_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// ASCII digits only, at least one, as a magnitude that may reach 2^63 (the magnitude of the
// least 64-bit integer); none on anything else or beyond that.
std::optional<Wide> digits_value(std::string_view digits) noexcept {
    if (digits.empty()) return std::nullopt;
    Wide value = 0;
    for (char c : digits) {
        if (!is_ascii_digit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > int64_max + 1) return std::nullopt;
    }
    return value;
}

// A signed 64-bit decimal integer: an optional "+" or "-", then ASCII digits.
std::optional<std::int64_t> int64_from_text(std::string_view text) noexcept {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto value = digits_value(text);
    if (!value) return std::nullopt;
    const Wide signed_value = negative ? -*value : *value;
    if (signed_value < int64_min || signed_value > int64_max) return std::nullopt;
    return static_cast<std::int64_t>(signed_value);
}

std::optional<DimExponent> fraction_from_text(std::string_view text, std::size_t slash) noexcept {
    const auto numerator = int64_from_text(text::trim_white_space(text.substr(0, slash)));
    const auto denominator = int64_from_text(text::trim_white_space(text.substr(slash + 1)));
    if (!numerator || !denominator) return std::nullopt;
    return DimExponent::reduced(*numerator, *denominator);
}

// One optional sign, then digits with one point among them; the digits after the point
// count the power of ten below. A second sign anywhere (".-5", "+-0.5") refuses the text:
// accepting it would read "-.-5" as +1/2.
std::optional<DimExponent> decimal_from_text(std::string_view text, std::size_t point) noexcept {
    bool negative = false;
    std::string_view whole = text.substr(0, point);
    const std::string_view fraction = text.substr(point + 1);
    if (!whole.empty() && (whole.front() == '+' || whole.front() == '-')) {
        negative = whole.front() == '-';
        whole.remove_prefix(1);
    }
    // 10^19 does not fit in 64 bits.
    if (fraction.size() >= 19) return std::nullopt;
    // The digits on both sides of the point read as one integer.
    if (whole.empty() && fraction.empty()) return std::nullopt;
    Wide value = 0;
    for (const std::string_view part : {whole, fraction}) {
        for (char c : part) {
            if (!is_ascii_digit(c)) return std::nullopt;
            value = value * 10 + (c - '0');
            if (value > int64_max) return std::nullopt;
        }
    }
    Wide power_of_ten = 1;
    for (std::size_t k = 0; k < fraction.size(); ++k) power_of_ten *= 10;
    return DimExponent::reduced(negative ? -value : value, power_of_ten);
}

template <class Combine>
std::optional<Dimension> combine(const Dimension& a, const Dimension& b, Combine combine_exponents) noexcept {
    Dimension result;
    for (std::size_t k = 0; k < base_quantity_count; ++k) {
        const auto exponent = combine_exponents(a.exponents[k], b.exponents[k]);
        if (!exponent) return std::nullopt;
        result.exponents[k] = *exponent;
    }
    return result;
}

}  // namespace

std::optional<DimExponent> DimExponent::reduced(Wide num, Wide den) noexcept {
    if (den == 0) return std::nullopt;
    if (num == 0) return DimExponent{};
    const Wide divisor = gcd(num, den);
    num /= divisor;
    den /= divisor;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (num < int64_min || num > int64_max || den > int64_max) return std::nullopt;
    return DimExponent{static_cast<std::int64_t>(num), static_cast<std::int64_t>(den)};
}

// Whole exponents, by far the common case, skip the reduction. Otherwise the operands are
// 64-bit, so every cross product and the sum of two fit in 128 bits.
std::optional<DimExponent> exponent_sum(DimExponent a, DimExponent b) noexcept {
    std::int64_t whole;
    if (a.den == 1 && b.den == 1) {
        if (__builtin_add_overflow(a.num, b.num, &whole)) return std::nullopt;
        return DimExponent::whole(whole);
    }
    return DimExponent::reduced(Wide{a.num} * b.den + Wide{b.num} * a.den, Wide{a.den} * b.den);
}

std::optional<DimExponent> exponent_difference(DimExponent a, DimExponent b) noexcept {
    std::int64_t whole;
    if (a.den == 1 && b.den == 1) {
        if (__builtin_sub_overflow(a.num, b.num, &whole)) return std::nullopt;
        return DimExponent::whole(whole);
    }
    return DimExponent::reduced(Wide{a.num} * b.den - Wide{b.num} * a.den, Wide{a.den} * b.den);
}

std::optional<DimExponent> exponent_product(DimExponent a, DimExponent b) noexcept {
    std::int64_t whole;
    if (a.den == 1 && b.den == 1) {
        if (__builtin_mul_overflow(a.num, b.num, &whole)) return std::nullopt;
        return DimExponent::whole(whole);
    }
    return DimExponent::reduced(Wide{a.num} * b.num, Wide{a.den} * b.den);
}

std::optional<DimExponent> rational_from_text(std::string_view text) noexcept {
    text = text::trim_white_space(text);
    if (const auto slash = text.find('/'); slash != std::string_view::npos) return fraction_from_text(text, slash);
    if (const auto point = text.find('.'); point != std::string_view::npos) return decimal_from_text(text, point);
    const auto value = int64_from_text(text);
    if (!value) return std::nullopt;
    return DimExponent::whole(*value);
}

bool Dimension::is_dimensionless() const noexcept {
    for (const DimExponent& exponent : exponents) {
        if (!exponent.is_zero()) return false;
    }
    return true;
}

std::optional<Dimension> dimension_times(const Dimension& dimension, DimExponent factor) noexcept {
    Dimension result;
    for (std::size_t k = 0; k < base_quantity_count; ++k) {
        const auto exponent = exponent_product(dimension.exponents[k], factor);
        if (!exponent) return std::nullopt;
        result.exponents[k] = *exponent;
    }
    return result;
}

std::optional<Dimension> dimension_sum(const Dimension& a, const Dimension& b) noexcept {
    return combine(a, b, exponent_sum);
}

std::optional<Dimension> dimension_difference(const Dimension& a, const Dimension& b) noexcept {
    return combine(a, b, exponent_difference);
}

}  // namespace qor::units
