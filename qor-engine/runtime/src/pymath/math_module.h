#pragma once

#include <span>
#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// math.<name>(argument) for the one-argument functions of Python's math module: sqrt,
// exp, expm1, log, log2, log10, log1p, sin, cos, tan, asin, acos, atan, sinh, cosh, tanh,
// asinh, acosh, atanh, erf, erfc, gamma, lgamma, fabs, radians, degrees, isnan, isinf,
// isfinite, floor, ceil, trunc. The result is a float, a bool (is*) or an int in normal
// form (floor, ceil, trunc).
//
// floor, ceil and trunc of ints and Fractions, and the logarithms of integers beyond the
// double range, are computed exactly; every other argument is converted by
// `value_to_float` first, whose errors are returned unchanged. An argument outside the
// domain is `Value` "math domain error" (asin and acos also refuse NaN); a result too
// large for a double is `Overflow`; an unknown name is `Unsupported` "math.<name>".
PyResult<PyValue> math_call(std::string_view name, const PyValue& argument);

// The same functions called directly, for code that knows which one it wants. Each gives
// exactly what math_call gives for its name.
PyResult<PyValue> math_sqrt(const PyValue& x);
PyResult<PyValue> math_exp(const PyValue& x);
PyResult<PyValue> math_expm1(const PyValue& x);
PyResult<PyValue> math_log(const PyValue& x);
PyResult<PyValue> math_log1p(const PyValue& x);
PyResult<bool> math_isfinite(const PyValue& x);
PyResult<bool> math_isnan(const PyValue& x);
PyResult<PyValue> math_ceil(const PyValue& x);

// A number that arithmetic can be measured on: an int of either width or a float (a bool
// is not one) for which math.isfinite is true. The conversion's errors pass through, such
// as the Overflow of an int beyond the double range.
PyResult<bool> is_finite_number(const PyValue& x);

// math.fsum: the correctly rounded sum of the items' doubles. An infinity or NaN among
// the items decides the result as in Python (inf and -inf together: `Value`
// "-inf + inf in fsum"); a finite sum beyond the double range is `Overflow`.
PyResult<PyValue> math_fsum(const PyValue& iterable);

// The same sum of doubles a caller has gathered itself, without making a list of them first.
PyResult<PyValue> math_fsum(std::span<const double> numbers);

}  // namespace qor::py
