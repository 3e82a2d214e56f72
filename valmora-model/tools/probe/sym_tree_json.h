#pragma once

// An expression's stored tree as JSON, children in stored order:
//   ["Number", "p/q"] (an integer as "p"), ["Pi"], ["E"], ["Symbol", name],
//   ["Add", terms...], ["Mul", factors...], ["Pow", base, exponent], ["Func", name, argument],
//   ["ComplexInfinity"], ["Undefined"].

#include "json/json.h"
#include "sym/sym_expr.h"

namespace probe {

qor::json::JsonValue sym_tree_json(const qor::sym::SymExpr& expression);

}  // namespace probe
