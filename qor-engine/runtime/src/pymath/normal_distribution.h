#pragma once

#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// NormalDist().inv_cdf(p): the quantile of the standard normal distribution by Wichura's
// algorithm AS 241 (PPND16), the algorithm Python uses, giving the same doubles. p is
// converted by `value_to_float` (its errors returned); p outside (0, 1) is `Value`
// "p must be in the range 0.0 < p < 1.0"; a NaN gives NaN.
PyResult<PyValue> normal_inverse_cdf(const PyValue& p);

}  // namespace qor::py
