#pragma once

#include <span>
#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace qor::pysym {

// The module function Poly(expression, generator): a Poly with rational coefficients when the
// expression is a polynomial in the generator with number coefficients, one with symbolic
// coefficients when some coefficient is not a number, `Other` "PolynomialError" when it is not
// a polynomial. A Poly argument with rational coefficients keeps them under the new generator.
// `function_name` fills "sympy.{}() missing an argument".
py::PyResult<py::PyValue> construct_poly(std::string_view function_name, std::span<const py::PyValue> arguments);

}  // namespace qor::pysym

namespace qor::pysym {

// Poly.eval() without a point: `Type` "eval() needs a point".
py::Failure eval_point_missing_error();

}  // namespace qor::pysym
