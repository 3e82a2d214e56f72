#pragma once

// The conversions between runtime values and symbolic expressions that the operators, the
// methods, the text forms and the module functions share.

#include <optional>
#include <span>
#include <vector>

#include "num/rational.h"
#include "py/result.h"
#include "py/value.h"
#include "sym/sym_expr.h"

namespace qor::py {
class Poly;
}

namespace qor::pysym {

// A new expression value (kind 15) holding the expression.
py::PyValue expr_value(sym::SymExpr expression);

// The exact expression of a number or an expression value: bool, int, big int and Fraction
// as their number, a finite float as its exact fraction (0.1 is 3602879701896397/2**55), an
// expression as itself. Every other kind, Poly included, has none.
std::optional<sym::SymExpr> value_to_expr(const py::PyValue& value);

// The expression of a polynomial in either form: its coefficients times powers of its
// generator, summed. A Poly with symbolic coefficients is read through these, never as the
// zero polynomial its empty rational coefficients would suggest.
sym::SymExpr poly_expression(const py::Poly& poly);

// value_to_expr, with a Poly read as its expression; `Type` "cannot use {} as an
// expression" (the runtime type name) for a value that has none.
py::PyResult<sym::SymExpr> require_expr(const py::PyValue& value);

// A new Poly value in the rational form; trailing zero coefficients are dropped.
py::PyValue poly_value(std::vector<num::Rational> coefficients, sym::SymExpr generator);
// A new Poly value in the symbolic-coefficient form; trailing Number 0 entries are dropped.
py::PyValue symbolic_poly_value(std::vector<sym::SymExpr> coefficients, sym::SymExpr generator);

// Drops the trailing zero coefficients, so that the last one left is the leading one.
void trim_trailing_zeros(std::vector<num::Rational>& coefficients);

}  // namespace qor::pysym
