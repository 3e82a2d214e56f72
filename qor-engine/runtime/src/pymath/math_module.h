#pragma once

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

// math.fsum: the correctly rounded sum of the items' doubles. An infinity or NaN among
// the items decides the result as in Python (inf and -inf together: `Value`
// "-inf + inf in fsum"); a finite sum beyond the double range is `Overflow`.
PyResult<PyValue> math_fsum(const PyValue& iterable);

}  // namespace qor::py
