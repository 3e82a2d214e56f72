/*
 * Provides the unit table and its lookups. Rows are grouped by the byte length of their names, and
 * each row keeps its name packed into one 32-bit key. A lookup chooses the group by length and
 * compares keys. A few angle and Celsius names are checked by direct comparison outside the table,
 * and SI prefixes are matched from a fixed list in order. Every table is constexpr.
 */
#include "units/unit_table.h"

#include <span>

namespace qor::units {
namespace {

// Names are at most four bytes, so a name and a row compare as one integer each.
constexpr std::uint32_t packed(std::string_view name) noexcept {
    // Packs bytes in order, e.g. "ab" gives ('a' << 8) | 'b'. Keys are unique only among names of
    // the same length, which is why rows are grouped by length.
    std::uint32_t key = 0;
    for (char c : name) key = (key << 8) | static_cast<unsigned char>(c);
    return key;
}

struct Row {
    std::string_view name;
    UnitEntry entry;
    // Computed from the name during constant initialisation, so the tables hold ready keys.
    std::uint32_t key = packed(name);
};

// Named flags for the last column of each row.
constexpr bool prefix_yes = true;
constexpr bool prefix_no = false;

// Exponents: mass, length, time, current, temperature, amount, luminous intensity, angle.
// Rows are grouped by the byte length of their names so that a lookup compares only names
// of the right length. "Ω" (U+03A9) is two bytes.
constexpr Row one_byte_rows[] = {
    {"%", {{0, 0, 0, 0, 0, 0, 0, 0}, 0.01, prefix_no}},
    {"A", {{0, 0, 0, 1, 0, 0, 0, 0}, 1, prefix_yes}},
    {"C", {{0, 0, 1, 1, 0, 0, 0, 0}, 1, prefix_yes}},
    {"F", {{-1, -2, 4, 2, 0, 0, 0, 0}, 1, prefix_yes}},
    {"H", {{1, 2, -2, -2, 0, 0, 0, 0}, 1, prefix_yes}},
    {"J", {{1, 2, -2, 0, 0, 0, 0, 0}, 1, prefix_yes}},
    {"K", {{0, 0, 0, 0, 1, 0, 0, 0}, 1, prefix_yes}},
    {"L", {{0, 3, 0, 0, 0, 0, 0, 0}, 0.001, prefix_yes}},
    {"N", {{1, 1, -2, 0, 0, 0, 0, 0}, 1, prefix_yes}},
    {"S", {{-1, -2, 3, 2, 0, 0, 0, 0}, 1, prefix_yes}},
    {"T", {{1, 0, -2, -1, 0, 0, 0, 0}, 1, prefix_yes}},
    {"V", {{1, 2, -3, -1, 0, 0, 0, 0}, 1, prefix_yes}},
    {"W", {{1, 2, -3, 0, 0, 0, 0, 0}, 1, prefix_yes}},
    {"g", {{1, 0, 0, 0, 0, 0, 0, 0}, 0.001, prefix_yes}},
    {"h", {{0, 0, 1, 0, 0, 0, 0, 0}, 3600, prefix_no}},
    {"m", {{0, 1, 0, 0, 0, 0, 0, 0}, 1, prefix_yes}},
    {"s", {{0, 0, 1, 0, 0, 0, 0, 0}, 1, prefix_yes}},
    {"t", {{1, 0, 0, 0, 0, 0, 0, 0}, 1000, prefix_no}},
};

// "Wh" takes a prefix, so "kWh" is 1e3 × 3600; "Nm" does not.
constexpr Row two_byte_rows[] = {
    {"kg", {{1, 0, 0, 0, 0, 0, 0, 0}, 1, prefix_no}},
    {"cd", {{0, 0, 0, 0, 0, 0, 1, 0}, 1, prefix_no}},
    {"hr", {{0, 0, 1, 0, 0, 0, 0, 0}, 3600, prefix_no}},
    {"Pa", {{1, -1, -2, 0, 0, 0, 0, 0}, 1, prefix_yes}},
    {"Hz", {{0, 0, -1, 0, 0, 0, 0, 0}, 1, prefix_yes}},
    {"\u03A9", {{1, 2, -3, -2, 0, 0, 0, 0}, 1, prefix_yes}},
    {"Wb", {{1, 2, -2, -1, 0, 0, 0, 0}, 1, prefix_yes}},
    {"eV", {{1, 2, -2, 0, 0, 0, 0, 0}, 1.602176634e-19, prefix_yes}},
    {"Wh", {{1, 2, -2, 0, 0, 0, 0, 0}, 3600, prefix_yes}},
    {"Nm", {{1, 2, -2, 0, 0, 0, 0, 0}, 1, prefix_no}},
    {"ft", {{0, 1, 0, 0, 0, 0, 0, 0}, 0.3048, prefix_no}},
    {"mi", {{0, 1, 0, 0, 0, 0, 0, 0}, 1609.344, prefix_no}},
    {"yd", {{0, 1, 0, 0, 0, 0, 0, 0}, 0.9144, prefix_no}},
    {"hp", {{1, 2, -3, 0, 0, 0, 0, 0}, 745.6998715822702, prefix_no}},
    {"yr", {{0, 0, 1, 0, 0, 0, 0, 0}, 31557600, prefix_no}},
    {"VA", {{1, 2, -3, 0, 0, 0, 0, 0}, 1, prefix_yes}},
};

// "cal" takes a prefix, so "kcal" gives the same scale, 4184, as "Cal".
constexpr Row three_byte_rows[] = {
    {"mol", {{0, 0, 0, 0, 0, 1, 0, 0}, 1, prefix_yes}},
    {"rad", {{0, 0, 0, 0, 0, 0, 0, 1}, 1, prefix_yes}},
    {"min", {{0, 0, 1, 0, 0, 0, 0, 0}, 60, prefix_no}},
    {"day", {{0, 0, 1, 0, 0, 0, 0, 0}, 86400, prefix_no}},
    {"atm", {{1, -1, -2, 0, 0, 0, 0, 0}, 101325, prefix_no}},
    {"bar", {{1, -1, -2, 0, 0, 0, 0, 0}, 100000, prefix_yes}},
    {"ohm", {{1, 2, -3, -2, 0, 0, 0, 0}, 1, prefix_yes}},
    {"mph", {{0, 1, -1, 0, 0, 0, 0, 0}, 0.44704, prefix_no}},
    {"cal", {{1, 2, -2, 0, 0, 0, 0, 0}, 4.184, prefix_yes}},
    {"Cal", {{1, 2, -2, 0, 0, 0, 0, 0}, 4184, prefix_no}},
    {"rpm", {{0, 0, -1, 0, 0, 0, 0, 1}, 0.10471975511965977, prefix_no}},  // 2π/60
    {"var", {{1, 2, -3, 0, 0, 0, 0, 0}, 1, prefix_yes}},
    {"VAr", {{1, 2, -3, 0, 0, 0, 0, 0}, 1, prefix_yes}},
    {"mho", {{-1, -2, 3, 2, 0, 0, 0, 0}, 1, prefix_no}},
};

// "mmHg" needs its own row; split as prefix "m" it would leave "mHg", which has no row.
constexpr Row four_byte_rows[] = {
    {"mmHg", {{1, -1, -2, 0, 0, 0, 0, 0}, 133.322387415, prefix_no}},
};

// Names of length 0 or longer than 4 get an empty span, so their lookup finds nothing.
std::span<const Row> rows_of_length(std::size_t length) noexcept {
    switch (length) {
        case 1: return one_byte_rows;
        case 2: return two_byte_rows;
        case 3: return three_byte_rows;
        case 4: return four_byte_rows;
        default: return {};
    }
}

constexpr double degree = 0.017453292519943295;      // π/180
constexpr double revolution = 6.283185307179586;     // 2π
constexpr double celsius_zero_in_kelvin = 273.15;

// A dimension with exponent 1 on one base quantity; the other exponents keep their default.
Dimension single(BaseQuantity quantity) noexcept {
    Dimension dimension;
    dimension[quantity] = DimExponent::whole(1);
    return dimension;
}

// The prefixes are tried in list order, and only the first match is used.
struct Prefix {
    std::string_view text;
    double factor;
};

// "µ" is the micro sign U+00B5 and "μ" the Greek mu U+03BC; both are accepted, as is "u".
constexpr Prefix prefixes[] = {
    {"G", 1e9},  {"M", 1e6},       {"k", 1e3},       {"c", 1e-2}, {"m", 1e-3},  {"u", 1e-6},
    {"\u00B5", 1e-6}, {"\u03BC", 1e-6}, {"n", 1e-9}, {"p", 1e-12}, {"f", 1e-15},
};

}  // namespace

std::optional<UnitEntry> unit_by_name(std::string_view name) noexcept {
    // The substring keeps the packed key within 32 bits; names longer than 4 bytes find no group
    // anyway.
    const std::uint32_t key = packed(name.substr(0, 4));
    for (const Row& row : rows_of_length(name.size())) {
        if (row.key == key) return row.entry;
    }
    return std::nullopt;
}

std::optional<NamedUnit> unit_outside_table(std::string_view name) noexcept {
    // Degrees and revolutions become radians with no offset. The Celsius names keep kelvin's scale
    // and add 273.15.
    if (name == "\u00B0" || name == "deg") return NamedUnit{single(BaseQuantity::angle), degree, 0.0};
    if (name == "rev") return NamedUnit{single(BaseQuantity::angle), revolution, 0.0};
    if (name == "\u00B0C" || name == "degC") {
        return NamedUnit{single(BaseQuantity::temperature), 1.0, celsius_zero_in_kelvin};
    }
    return std::nullopt;
}

std::optional<PrefixMatch> si_prefix_of(std::string_view name) noexcept {
    for (const Prefix& prefix : prefixes) {
        // The remainder must hold at least one more character.
        if (name.size() > prefix.text.size() && name.starts_with(prefix.text)) {
            return PrefixMatch{prefix.factor, prefix.text.size()};
        }
    }
    return std::nullopt;
}

}  // namespace qor::units
