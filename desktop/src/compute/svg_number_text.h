#pragma once

// Numbers as a figure document's rewriting reads and writes them. Reading is strict, so that
// only what is plainly a decimal number is ever changed: text the SVG parser would read
// differently (white space, hexadecimal, "inf", a second sign) is left for it as it is.

#include <optional>
#include <string>
#include <string_view>

namespace torvik::compute {

// The value of a whole decimal number: one optional sign ("+" or "-"), digits with at most
// one point (at least one digit in all: "1." and ".5" read, "." does not), and an optional
// exponent ("e" or "E", an optional sign, digits: "1e" does not read). Beyond the double
// range the value is an infinity, below it a zero. Independent of the process locale.
std::optional<double> read_svg_number(std::string_view text);

// Whether the text has that form, without reading its value.
bool is_svg_number(std::string_view text);

// A bound found without reading: true when the text has no exponent letter and at most
// `digits` digits before its point once a leading sign and leading zeros are set aside. Such
// a text, when it reads at all, is smaller in magnitude than ten to the power `digits`.
bool below_power_of_ten(std::string_view text, std::size_t digits);

// Appends the value with two decimals, then without its trailing zeros and point.
void append_short_number(double value, std::string& out);

}  // namespace torvik::compute
