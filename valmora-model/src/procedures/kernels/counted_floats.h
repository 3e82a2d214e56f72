#pragma once

// The numbers of a list read as doubles, for the long loops of the return-list and covariance
// kernels, which take the runtime's float steps on them (float_steps.h): each step gives the
// same bits as the runtime's operation and counts against the thread's work limit, without
// making a value for each.

#include <vector>

#include "procedures/kernels/float_steps.h"
#include "py/error.h"
#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

using float_steps::counted;

// The doubles of a list's or tuple's numbers (as `value_to_float` converts them), read where
// they stand; any other iterable is listed first. A value that is not iterable or an item
// that is not a number gives the runtime's error.
PyResult<std::vector<double>> doubles_of(const PyValue& values);

}  // namespace valmora
