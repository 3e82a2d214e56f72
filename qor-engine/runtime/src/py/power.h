#pragma once

#include <cstdint>

#include "num/big_integer.h"
#include "num/rational.h"
#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// Exact powers are refused before they are computed once the result could grow past
// these bounds, so no input can make one power take unbounded time or memory.
inline constexpr std::int64_t max_fraction_exponent = 100000;
inline constexpr std::string_view exact_power_beyond_message = "an exact power beyond 100000";

// a ** b with Python 3's rules: integers and Fractions stay exact within the size limits,
// a negative integer exponent gives a float, a negative float to a non-integral power a
// complex. Not counted against the work limit.
PyResult<PyValue> op_pow(const PyValue& a, const PyValue& b);

// The double power: a float, or a complex for a negative finite base with a non-integral
// exponent. 0.0 to a negative finite power fails with ZeroDivision, a power of finite
// operands that overflows with Overflow.
PyResult<PyValue> float_pow(double x, double y);

// z ** w; an exponent with no fractional part and magnitude at most 100 is computed by
// repeated multiplication, as Python does. Finite parts with a non-finite result fail
// with Overflow; zero to a negative or complex power with ZeroDivision.
PyResult<ComplexParts> complex_pow(ComplexParts z, ComplexParts w);

// base ** exponent as an int or big int; fails with Unsupported when
// (bit length of |base| - 1) * exponent exceeds max_integer_bits.
PyResult<PyValue> big_int_pow(const num::BigInteger& base, std::uint64_t exponent);

// base ** exponent for |exponent| <= max_fraction_exponent; zero to a negative power fails
// with ZeroDivision. The numerator and denominator obey the integer power size limit.
PyResult<num::Rational> fraction_pow(const num::Rational& base, std::int64_t exponent);

}  // namespace qor::py
