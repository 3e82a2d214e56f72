#pragma once

#include <string_view>

#include "sym/sym_expr.h"

namespace qor::sym {

// The derivative of x with respect to the symbol named `variable` (names compared byte for
// byte), built through the canonical builders so like terms are collected and numbers
// folded. Never fails: zoo and nan differentiate to nan.
SymExpr expr_diff(const SymExpr& x, std::string_view variable);

// Whether x is the exact Number 0: the derivative's test for a constant part.
bool is_exact_zero(const SymExpr& x) noexcept;

}  // namespace qor::sym
