#pragma once

// The methods of expression and Poly values.

#include <span>
#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// has, subs, diff, evalf, expand, as_expr; any other name is `Unsupported` "expression method .{}".
PyResult<PyValue> call_expr_method(const PyValue& expression, std::string_view name, std::span<const PyValue> arguments);

// degree, as_expr, diff, monic, eval; a Poly with symbolic coefficients answers degree and
// as_expr only.
PyResult<PyValue> call_poly_method(const PyValue& poly, std::string_view name, std::span<const PyValue> arguments);

}  // namespace qor::py
