#pragma once

#include <span>
#include <string>
#include <string_view>

#include "num/rational.h"
#include "sym/sym_expr.h"

namespace qor::sym {

// The text of an expression in the scripting language's notation ("y + 2*x", "sqrt(2)/2",
// "3*x/(2*y)"). Sums print highest degree first; every expression prints.
std::string expr_display(const SymExpr& x);
// Appends the text to `out`.
void append_expr_display(const SymExpr& x, std::string& out);

// The expression of a polynomial: coefficients lowest degree first (index = degree) in the
// generator, which is normally a Symbol. No nonzero coefficient gives 0.
SymExpr poly_to_expr(std::span<const num::Rational> coefficients, const SymExpr& generator);
SymExpr poly_to_expr(std::span<const num::Rational> coefficients, std::string_view generator_name);

}  // namespace qor::sym
