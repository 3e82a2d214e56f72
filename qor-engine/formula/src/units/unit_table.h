#pragma once

// The named units: a fixed table matched byte for byte, a few names kept outside it (the
// angle names and the two Celsius names, which never take a prefix), and the SI prefixes.
// Every lookup compares against static names and allocates nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "units/dimension.h"

namespace qor::units {

// One row of the unit table: integer exponents in Dimension order, the SI value of one of
// the unit, and whether an SI prefix may stand in front of the name.
struct UnitEntry {
    std::array<std::int64_t, base_quantity_count> exponents{};
    double scale = 1.0;
    bool prefixable = false;

    friend bool operator==(const UnitEntry&, const UnitEntry&) = default;
};

// The row for exactly `name` (case-sensitive), or none.
std::optional<UnitEntry> unit_by_name(std::string_view name) noexcept;

// A name that the table lacks but that still reads as a unit: "°", "deg", "rev", "°C",
// "degC". Offset is what is added after scaling (273.15 for the Celsius names).
struct NamedUnit {
    Dimension dim;
    double scale = 1.0;
    double offset = 0.0;
};
std::optional<NamedUnit> unit_outside_table(std::string_view name) noexcept;

// The factor of the SI prefix that `name` begins with, and the byte length of that prefix,
// when the name has more than one character and starts with one of G M k c m u µ μ n p f.
struct PrefixMatch {
    double factor;
    std::size_t length;
};
std::optional<PrefixMatch> si_prefix_of(std::string_view name) noexcept;

}  // namespace qor::units
