#pragma once

#include "py/result.h"

namespace qor::py {

// The gamma function by the Lanczos approximation, as Python's math.gamma computes it:
// exact factorials for the integers 1 to 23; zero, negative integers and -inf are
// `Value` "math domain error"; a result beyond the double range is `Overflow`.
PyResult<double> math_gamma(double x);

// ln |gamma(x)|, as Python's math.lgamma: zero and negative integers are a domain
// error, infinities give +inf, a result beyond the double range is `Overflow`.
PyResult<double> math_lgamma(double x);

}  // namespace qor::py
