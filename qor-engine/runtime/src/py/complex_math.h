#pragma once

#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// n / d with the scaling that keeps the intermediate products in range; a zero divisor
// fails with ZeroDivision, a NaN in the divisor gives (nan, nan).
PyResult<ComplexParts> complex_quotient(ComplexParts n, ComplexParts d);

ComplexParts complex_product(ComplexParts a, ComplexParts b);

// |x + yi| from the absolute values of the parts, `max` the larger of them and `has_nan`
// whether either part is NaN: a compensated two-term norm, correctly rounded in nearly
// every case and free of intermediate overflow and underflow.
double complex_magnitude(double x, double y, double max, bool has_nan);

}  // namespace qor::py
