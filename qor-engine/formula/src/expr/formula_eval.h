#pragma once

// Evaluating formula expressions for given symbol values, in complex double arithmetic.
// Overflow, division by zero and invalid operations never fail: they leave infinities and
// NaNs in the value. Evaluation fails, with a message, only for a symbol without a value,
// a function applied to nothing and the functions' own domain faults (a complex atan, a
// LambertW without a real value); the first failure met, left to right, is returned.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "expr/formula_expr.h"
#include "expr/symbol_table.h"

namespace qor::expr {

// re + im i; a real result has im exactly zero.
struct ComplexValue {
    double re;
    double im;
};

// A value with a bound on its absolute error: err >= 0, +inf when nothing useful is known.
struct BoundedValue {
    double re;
    double im;
    double err;
};

std::expected<ComplexValue, std::string> evaluate_expression(const FormulaExpr& expr, const SymbolTable& symbols);

// The same value with a first-order bound on the rounding and propagated errors, every
// constant and symbol taken as uncertain by one unit in its last place.
std::expected<BoundedValue, std::string> evaluate_expression_precise(const FormulaExpr& expr,
                                                                     const SymbolTable& symbols);

struct SumWithError {
    double sum;
    double err;
};

// The trees evaluated precisely with `name` bound to `x` (over the table's value, in a
// private copy) and their real values and error bounds summed. Empty when an evaluation
// fails or gives a value that is complex or not finite, or when the sum overflows.
std::optional<SumWithError> evaluate_with_unknown(std::span<const FormulaExpr> exprs, const SymbolTable& symbols,
                                                  std::string_view name, double x);

// |re + im i| with the scaling that avoids overflow and underflow of the squares,
// correctly rounded in nearly every case; +inf for an infinite part, even beside a NaN.
double complex_abs(ComplexValue z);

}  // namespace qor::expr
