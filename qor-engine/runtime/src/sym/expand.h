#pragma once

#include <cstddef>

#include "sym/sym_expr.h"

namespace qor::sym {

// Most term-by-term products one expansion forms in all; past it the power or product that
// would cross the bound is left unexpanded.
inline constexpr std::size_t max_expand_products = 1'000'000;

// Multiplies out products and positive integer powers (up to 64) of sums; exponents are not
// expanded.
SymExpr expand_expression(const SymExpr& x);

// The expanded sum of every term of a times every term of b (both already expanded).
SymExpr expand_product(const SymExpr& a, const SymExpr& b);

}  // namespace qor::sym
