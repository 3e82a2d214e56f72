#pragma once

// The runtime's float arithmetic done on plain doubles where every operand is known to be a
// float: a counted step (+ - * / < <=) gives the same bits as the runtime's operation and
// counts the same step against the thread's work limit, without making a value for each.
// The long loops of the return-list and covariance kernels run this way.

#include <vector>

#include "py/error.h"
#include "py/result.h"
#include "py/value.h"
#include "py/work_limit.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// The result of one counted float operation, or the work limit's error past the limit.
template <class T>
[[gnu::always_inline]] inline PyResult<T> counted(T result) {
    TRY(qor::py::work_tick());
    return result;
}

// a / b as the runtime divides two floats: a counted step, and ZeroDivision for a zero divisor.
[[gnu::always_inline]] inline PyResult<double> counted_quotient(double a, double b) {
    TRY(qor::py::work_tick());
    if (b == 0.0) [[unlikely]]
        return qor::py::zero_division_error();
    return a / b;
}

// The doubles of a list's or tuple's numbers (as `value_to_float` converts them), read where
// they stand; any other iterable is listed first. A value that is not iterable or an item
// that is not a number gives the runtime's error.
PyResult<std::vector<double>> doubles_of(const PyValue& values);

}  // namespace valmora
