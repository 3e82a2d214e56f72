#pragma once

// What the numeric solver may trust about a formula's value without computing it exactly:
// its decimal order of magnitude, its sign and whether that order is reliable. The
// analyses work on logarithms where the value itself would overflow or underflow, and
// never fail: an evaluation failure inside makes the answer undetermined (or false).

#include <optional>

#include "expr/formula_expr.h"
#include "expr/symbol_table.h"

namespace qor::expr {

// log10 of the value's magnitude. Products add, powers with a real exponent multiply,
// exp(x) gives x / ln 10, and a sum that cannot be evaluated directly takes its single
// largest term when that term exceeds all others by more than 17 decades.
std::optional<double> log_magnitude(const FormulaExpr& expr, const SymbolTable& symbols);

// +1.0 or -1.0 when the sign of the value is certain.
std::optional<double> formula_sign(const FormulaExpr& expr, const SymbolTable& symbols);

// Whether the decimal order of magnitude is known to within half a decade (or, for very
// large orders, a billionth of the order).
bool decade_is_reliable(const FormulaExpr& expr, const SymbolTable& symbols);

// Whether a log1p function node occurs anywhere in the tree.
bool formula_uses_log1p(const FormulaExpr& expr);

}  // namespace qor::expr
