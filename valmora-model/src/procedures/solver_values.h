#pragma once

// The small values every solver writes its formulas with: number literals, the outputs it
// answers with, and the tests its residuals are measured by.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <utility>

#include "py/result.h"
#include "py/value.h"

namespace valmora {

inline qor::py::PyValue real(double x) { return qor::py::PyValue::floating(x); }
inline qor::py::PyValue whole(std::int64_t n) { return qor::py::PyValue::integer(n); }

// The residual of a re-check that could not be compared: it never passes.
inline qor::py::PyValue infinite_residual() { return real(std::numeric_limits<double>::infinity()); }

// A solver's outputs: each output symbol with its value, in the order given.
qor::py::PyValue dict_of(std::initializer_list<std::pair<std::string_view, qor::py::PyValue>> entries);

// A number that a residual can be measured from: an int of either width or a finite float.
qor::py::PyResult<bool> is_finite_number(const qor::py::PyValue& x);

// Fails with a Value error of `message` unless `holds`.
qor::py::PyResult<void> refuse_unless(bool holds, std::string_view message);

}  // namespace valmora
