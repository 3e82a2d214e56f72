#pragma once

#include <compare>

#include "sym/sym_expr.h"

namespace qor::sym {

// The canonical order: rank first, then Number by value, Symbol by name bytes, Add and Mul
// lexicographically over the children, Pow by base then exponent, Func by kind then
// argument. Sums and products keep their children in this order.
std::strong_ordering expr_order(const SymExpr& a, const SymExpr& b) noexcept;

// Structural equality; canonical form makes it mathematical equality of what the builders fold.
inline bool expr_equal(const SymExpr& a, const SymExpr& b) noexcept { return expr_order(a, b) == 0; }

struct ExprLess {
    bool operator()(const SymExpr& a, const SymExpr& b) const noexcept { return expr_order(a, b) < 0; }
};

}  // namespace qor::sym
