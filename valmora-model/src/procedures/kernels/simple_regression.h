#pragma once

// The least-squares line y = a + b x through paired observations. It is a procedure of its
// own and the regression that other procedures run on values they have transformed (the
// log-log elasticity regresses the logarithms), so it is callable as a function with this
// contract:
//   - x and y are sequences (lists or tuples) of at least 3 numbers each, of equal length;
//     neither is changed;
//   - the messages name the lists x and y whatever the caller calls them (a caller that
//     wants its own names tests first), in this order: x's count, x's first non-finite item,
//     the same for y, "x and y need the same number of observations", "x must not be
//     constant", "y must not be constant", and then, where the slope, the intercept or the
//     slope's standard error is itself beyond the largest double, the sentence that says so;
//     any other failure is a runtime error of another kind (the work limit);
//   - the result is a new dict {"slope", "intercept", "r_squared", "slope_std_error", "n"},
//     in this order, floats but for the int n; the same arguments give the same bits.

#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// Two series observed together whose lengths differ.
inline constexpr std::string_view unpaired_observations_message = "x and y need the same number of observations";

PyResult<PyValue> solve_ols_simple(const PyValue& x, const PyValue& y);

}  // namespace valmora
