#pragma once

// The module functions that take more than one conversion and a builder; sym_call picks
// one of them by name.

#include <span>
#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace qor::pysym::detail {

// diff(f, x, [count], y, [count], ...).
py::PyResult<py::PyValue> call_diff(std::span<const py::PyValue> arguments);
// N(a): a float, the complex (nan, nan) when there is no real value, or nan.
py::PyResult<py::PyValue> call_numeric_value(const py::PyValue& argument);
// sign(a): the Number 1, 0 or -1.
py::PyResult<py::PyValue> call_sign(const py::PyValue& argument);
// prod(iterable): the runtime product of the items, starting from the Number 1.
py::PyResult<py::PyValue> call_prod(const py::PyValue& iterable);

}  // namespace qor::pysym::detail
