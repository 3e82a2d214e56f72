#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qor::num {

// A positive decimal number d1.d2...dn × 10^exponent, with d1 != '0'.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// The shortest digit string that reads back as exactly `finite_nonzero_abs`,
// which must be positive and finite.
DecimalDigits shortest_digits(double finite_nonzero_abs);

// The same digits written into a caller's buffer, for hot paths that must not allocate;
// `digits` points into `buffer`.
inline constexpr std::size_t shortest_digits_capacity = 33;
struct DigitView {
    std::string_view digits;
    int exponent = 0;
};
DigitView shortest_digits_view(char (&buffer)[shortest_digits_capacity], double finite_nonzero_abs);

// `finite_nonzero_abs` rounded correctly (exact ties to the even digit) to
// `significant` digits, trailing zeros kept; 0 counts as 1. Rounding may carry
// into a new leading digit, raising the exponent (9.99 to 2 digits is 1.0e1).
// Cost and size grow linearly with `significant`.
DecimalDigits rounded_digits(double finite_nonzero_abs, unsigned significant);

// The text Python's repr() gives for a float: "0.1", "1e+16", "-0.0", "nan".
std::string float_repr(double x);
// The same appended to `out`, for texts built of many numbers.
void append_float_repr(std::string& out, double x);

// The text Python's '%.{p}g' % x gives: "1.23457e+06", "0.000123", "100", "-0".
std::string format_significant(double x, unsigned p);

}  // namespace qor::num
