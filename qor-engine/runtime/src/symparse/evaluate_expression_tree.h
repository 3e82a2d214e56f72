#pragma once

#include <optional>
#include <string_view>

#include "symparse/expr_node.h"
#include "symparse/parse_expression.h"
#include "sym/sym_expr.h"

namespace qor::symparse {

// The exact expression of a parsed tree, built bottom-up through the canonical builders,
// or the first failure met (left operands before right ones). `caller_text` is the text as
// the caller gave it, quoted in "unsupported syntax in {}".
ExpressionReading evaluate_expression_tree(const ExprNode& node, std::string_view caller_text);

// The absolute value of a constant exponent; empty for one with a free symbol or without a
// real value.
std::optional<double> exponent_value(const sym::SymExpr& exponent);

}  // namespace qor::symparse
