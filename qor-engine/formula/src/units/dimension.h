#pragma once

// Exact dimensions: each base quantity carries a fractional exponent, so that square roots
// of units (m^(1/2)) keep an exact dimension that compares equal only to itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qor::units {

// An exact fraction num/den in lowest terms with den > 0 (zero is 0/1), so two exponents
// are equal exactly when their fields are. Arithmetic whose reduced result leaves the
// 64-bit range gives none instead of wrapping.
struct DimExponent {
    std::int64_t num = 0;
    std::int64_t den = 1;

    // num/den reduced with the sign carried on the numerator; none when den is 0 or the
    // reduced fraction does not fit in 64 bits.
    static std::optional<DimExponent> reduced(__int128 num, __int128 den) noexcept;
    static constexpr DimExponent whole(std::int64_t n) noexcept { return DimExponent{n, 1}; }

    bool is_zero() const noexcept { return num == 0; }

    friend bool operator==(const DimExponent&, const DimExponent&) = default;
};

std::optional<DimExponent> exponent_sum(DimExponent a, DimExponent b) noexcept;
std::optional<DimExponent> exponent_difference(DimExponent a, DimExponent b) noexcept;
std::optional<DimExponent> exponent_product(DimExponent a, DimExponent b) noexcept;

// Reads an exponent written as an integer ("-2"), a fraction ("3/6", "2/-4") or a decimal
// (".5", "-0.25", "5."), with white space allowed at both ends and around the "/". A decimal
// takes at most one sign, in front, and at most 18 digits after its point.
std::optional<DimExponent> rational_from_text(std::string_view text) noexcept;

// The base quantities, in the order that a Dimension and a unit table row list them. Angle
// is a base quantity of its own, so radians are not dimensionless.
enum class BaseQuantity : std::uint8_t {
    mass,
    length,
    time,
    current,
    temperature,
    amount,
    luminous_intensity,
    angle,
};
inline constexpr std::size_t base_quantity_count = 8;

struct Dimension {
    std::array<DimExponent, base_quantity_count> exponents{};

    DimExponent& operator[](BaseQuantity quantity) noexcept { return exponents[static_cast<std::size_t>(quantity)]; }
    const DimExponent& operator[](BaseQuantity quantity) const noexcept {
        return exponents[static_cast<std::size_t>(quantity)];
    }
    bool is_dimensionless() const noexcept;

    friend bool operator==(const Dimension&, const Dimension&) = default;
};

// Every exponent multiplied by `factor`; none when one leaves the 64-bit range.
std::optional<Dimension> dimension_times(const Dimension& dimension, DimExponent factor) noexcept;
// Exponent by exponent a + b (the dimension of a product) and a - b (of a quotient).
std::optional<Dimension> dimension_sum(const Dimension& a, const Dimension& b) noexcept;
std::optional<Dimension> dimension_difference(const Dimension& a, const Dimension& b) noexcept;

}  // namespace qor::units
