#pragma once

// Steps of the runtime's arithmetic on floats held as doubles. A loop that takes hundreds of
// thousands of steps (a binomial tree, a bisection) keeps its numbers as doubles between
// them: each step is what the runtime's operator does with two float values (one tick of
// the work count, then the IEEE operation, a division by zero failing with ZeroDivision),
// without building a runtime value for every intermediate result. The results, the work
// counted and the errors are the operators' own; a test holds the two side by side.

#include <expected>

#include "py/error.h"
#include "py/result.h"
#include "py/work_limit.h"

namespace valmora::float_steps {

using qor::py::PyResult;

// The result of one step already worked out on doubles (a sum, a product, a comparison), once
// its tick of the work count is allowed: the work limit's error past the limit.
template <class T>
[[gnu::always_inline]] inline PyResult<T> counted(T result) {
    TRY(qor::py::work_tick());
    return result;
}

// a + b, a - b, a * b and a / b of two floats (a float divided by an int 2 is the same step).
[[gnu::always_inline]] inline PyResult<double> add(double a, double b) { return counted(a + b); }
[[gnu::always_inline]] inline PyResult<double> subtract(double a, double b) { return counted(a - b); }
[[gnu::always_inline]] inline PyResult<double> multiply(double a, double b) { return counted(a * b); }
[[gnu::always_inline]] inline PyResult<double> divide(double a, double b) {
    TRY(qor::py::work_tick());
    if (b == 0.0) [[unlikely]]
        return qor::py::zero_division_error();
    return a / b;
}

// a < b of two floats.
[[gnu::always_inline]] inline PyResult<bool> less(double a, double b) { return counted(a < b); }

}  // namespace valmora::float_steps
