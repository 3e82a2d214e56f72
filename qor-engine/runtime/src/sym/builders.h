#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "num/rational.h"
#include "sym/sym_expr.h"

namespace qor::sym {

// Atoms.
SymExpr make_number(num::Rational value);
SymExpr make_integer(std::int64_t value);
// numerator / denominator in lowest terms; the denominator must not be zero.
SymExpr make_rational(std::int64_t numerator, std::int64_t denominator);
SymExpr make_symbol(std::string name);
inline SymExpr make_pi() noexcept { return SymExpr::atom(ExprKind::Pi); }
inline SymExpr make_e() noexcept { return SymExpr::atom(ExprKind::E); }
inline SymExpr make_complex_infinity() noexcept { return SymExpr::atom(ExprKind::ComplexInfinity); }
inline SymExpr make_undefined() noexcept { return SymExpr::atom(ExprKind::Undefined); }

// The canonical builders. Each consumes its arguments and returns a canonical expression:
// like terms collected, like bases merged, numbers folded exactly, special values evaluated.
SymExpr expr_sum(std::vector<SymExpr> terms);
SymExpr expr_product(std::vector<SymExpr> factors);
SymExpr expr_pow(SymExpr base, SymExpr exponent);
SymExpr expr_apply(SymFunc func, SymExpr argument);

// The two-operand forms the runtime's operators use.
SymExpr expr_add(SymExpr a, SymExpr b);
SymExpr expr_mul(SymExpr a, SymExpr b);
// expr_product([-1, x]).
SymExpr expr_neg(SymExpr x);
// expr_product([a, expr_pow(b, -1)]).
SymExpr expr_div(SymExpr a, SymExpr b);
// expr_pow(x, 1/2).
SymExpr expr_sqrt(SymExpr x);
// A copy sharing every child (the handles are already shared; this names the intent).
inline SymExpr expr_clone(const SymExpr& x) noexcept { return x; }

// (c, rest): a product's leading numeric factor and the other factors, a Number's value and
// 1, or 1 and the expression itself.
struct SplitCoefficient {
    num::Rational coefficient;
    SymExpr rest;
};
SplitCoefficient split_coefficient(const SymExpr& x);

// c times x, where x has no numeric factor of its own; over a sum the coefficient is
// distributed.
SymExpr scale_expr(const num::Rational& c, SymExpr x);

// Appends, depth first in stored order, the name of each Symbol not yet in `names`.
void collect_free_symbols(const SymExpr& x, std::vector<std::string>& names);
bool has_no_free_symbols(const SymExpr& x) noexcept;

}  // namespace qor::sym
