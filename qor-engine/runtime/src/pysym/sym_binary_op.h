#pragma once

#include <optional>
#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace qor::pysym {

// The two-operand operators' rules when an operand is an expression or a Poly: Poly
// arithmetic when both operands read as polynomials in the Poly's generator, otherwise the
// expression of each operand. Declines (empty) when neither operand is symbolic. `symbol` is
// "+", "-", "*", "/" or "**".
std::optional<py::PyResult<py::PyValue>> sym_binary_op(const py::PyValue& a, const py::PyValue& b, std::string_view symbol);

// -x of an expression value, or -p of a Poly (a Poly with symbolic coefficients negates as its
// expression).
py::PyValue sym_negate(const py::PyValue& value);

}  // namespace qor::pysym
