#pragma once

// Direct assembly of nodes, for the builders only: callers guarantee the canonical form that
// the builders would otherwise establish.
#include <vector>

#include "sym/sym_expr.h"

namespace qor::sym::detail {

SymExpr make_add_node(std::vector<SymExpr> terms);
SymExpr make_mul_node(std::vector<SymExpr> factors);
SymExpr make_pow_node(SymExpr base, SymExpr exponent);
SymExpr make_func_node(SymFunc func, SymExpr argument);

}  // namespace qor::sym::detail
