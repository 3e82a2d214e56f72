#pragma once

// Series of periodic returns: one way to validate them and one way to take their first two
// moments, shared by every procedure that reads a return list (and by the correlation and
// regression procedures, which take the same moments). Every sum is one exactly rounded sum
// of its terms, so a moment does not depend on the order or the spread of the returns, and
// every arithmetic step is a runtime operation, so a solve and its re-solve agree bit for bit.

#include <cstdint>
#include <string_view>

#include "py/error.h"
#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// A list or tuple of at least `min_count` finite numbers, each strictly between -1 and
// `upper`, as a list of floats. Refuses with the count message, the first non-finite
// item's message, or "<name>: each return is a decimal between -100% and <upper as a
// percentage> (write 5% or 0.05)".
PyResult<PyValue> require_returns(std::string_view name, const PyValue& values, std::int64_t min_count,
                                  const PyValue& upper);

// Two return lists observed in the same periods, validated as above (every check of x
// before any of y) and then of equal length.
struct PairedReturns {
    PyValue x;
    PyValue y;
};
PyResult<PairedReturns> require_paired_returns(const PyValue& x_values, const PyValue& y_values,
                                               std::string_view x_name, std::string_view y_name,
                                               std::int64_t min_count);

// The exactly rounded sum of the items over their number; ZeroDivision when empty.
PyResult<PyValue> mean_of(const PyValue& values);

// The exactly rounded sum of (x_i - mean x)(y_i - mean y) over the pairs, divided by
// len(x) - ddof; ZeroDivision when that divisor is 0. The lists are paired as far as the
// shorter one goes: callers pass lists of equal length, or one list twice.
PyResult<PyValue> covariance_of(const PyValue& x, const PyValue& y, std::int64_t ddof);

// The same about means the caller has already taken with mean_of, so that a caller that needs
// several moments of the same lists sums each list once for its mean.
PyResult<PyValue> covariance_about(const PyValue& x, const PyValue& y, const PyValue& mean_x, const PyValue& mean_y,
                                   std::int64_t ddof);

// The refusal of the product of two positive variances that rounded to zero, the series
// being so small that it falls below the smallest double, before a correlation divides by
// its root.
qor::py::Failure vanished_variances(const PyValue& variance_x, const PyValue& variance_y);

// The square root of the covariance of the list with itself.
PyResult<PyValue> std_dev_of(const PyValue& values, std::int64_t ddof);

}  // namespace valmora
