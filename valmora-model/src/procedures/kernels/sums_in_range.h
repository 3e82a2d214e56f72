#pragma once

// Sums of two positive quantities that the plain formulas take on the way to a share or a
// midpoint, such as a firm's value E + D or two observed quantities' q1 + q2, leave the
// doubles when both lie near the largest double, although the share or the midpoint is an
// ordinary number. Halving a normal double is exact, so the halves divide and average as the
// whole would; the plain form stays wherever its sum fits, so those answers keep their bits.

#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// a / (a + b), or (a/2) / (a/2 + b/2) where a + b passes the largest double.
PyResult<PyValue> share_of_sum(const PyValue& a, const PyValue& b);

// (a + b) / 2, or a/2 + b/2 where a + b passes the largest double.
PyResult<PyValue> midpoint(const PyValue& a, const PyValue& b);

}  // namespace valmora
