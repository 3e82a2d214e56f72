#pragma once

#include <cstdint>
#include <string_view>

#include "num/rational.h"
#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// Reading decimal text is refused past this net power of ten, so a short text such as
// "1e999999999" cannot ask for an exact number of unbounded size.
inline constexpr std::int64_t max_decimal_exponent = 100000;
inline constexpr std::string_view decimal_exponent_beyond_message = "a decimal exponent beyond 100000";

// Fraction(x) with one argument: a float exactly, a str as decimal or "n/d" text, an
// integer or Fraction as itself; `Type` error for every other kind.
PyResult<PyValue> make_fraction(const PyValue& x);

// The exact value of a double (Fraction(0.1) is 3602879701896397/36028797018963968).
// NaN fails with a Value error, an infinity with Overflow.
PyResult<num::Rational> fraction_from_float(double x);

// "[sign]digits/digits" or "[sign]mantissa[e[sign]digits]" between Unicode white space,
// ASCII digits only, no underscores. Malformed text fails with the Value error
// "Invalid literal for Fraction: " and the text's repr; a zero denominator with
// ZeroDivision; a net power of ten beyond max_decimal_exponent with Unsupported.
PyResult<num::Rational> fraction_from_decimal_text(std::string_view text);

}  // namespace qor::py
