#pragma once

#include <span>
#include <string>
#include <utility>

#include "sym/sym_expr.h"

namespace qor::sym {

// One replacement: every Symbol of this name becomes the value.
struct Substitution {
    std::string name;
    SymExpr value;
};

// Replaces symbols simultaneously (values put in are not searched again; the first pair for a
// name wins) and rebuilds through the builders, so the result is simplified.
SymExpr expr_subs(const SymExpr& x, std::span<const Substitution> substitutions);

// Whether `sought` occurs in x as a whole subtree (x itself included).
bool expr_has(const SymExpr& x, const SymExpr& sought) noexcept;

}  // namespace qor::sym
