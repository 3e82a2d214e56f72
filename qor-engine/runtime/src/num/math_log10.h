#pragma once

namespace qor::num {

// The base-10 logarithm, from the exponent and the natural log of the mantissa with a
// split constant, so that exact powers of ten give exact results: -inf for zeros, NaN for
// negatives, +inf and NaN unchanged.
double math_log10(double x);

}  // namespace qor::num
