#pragma once

#include <optional>
#include <string_view>

namespace qor::num {

// Reads a whole decimal literal: an optional "-", digits with at most one point (at least
// one digit in all), and an optional exponent ("e" or "E", an optional sign, digits). The
// value is the nearest double; beyond the double range it is an infinity, below the
// smallest subnormal a zero, each of the literal's sign. Empty for any other text.
std::optional<double> read_decimal_literal(std::string_view text);

// Whether the text is such a literal, without reading its value.
bool is_decimal_literal(std::string_view text);

// The standard reading of a float's text: one optional sign ("+" or "-"), then "inf",
// "infinity" or "nan" in any letter case, or a decimal literal as above. Nothing is
// trimmed. Empty for any other text.
std::optional<double> read_float_literal(std::string_view text);

}  // namespace qor::num
