#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "symparse/expr_node.h"
#include "symparse/expr_token.h"

namespace qor::symparse {

// The words that are never read as a plain name.
bool is_reserved_word(std::string_view word) noexcept;

// Reads one expression (a top-level tuple included) that must end at the End token.
// Empty when the tokens do not form one; no part of a failed read survives.
std::optional<ExprNode> parse_expression_tree(std::span<const ExprToken> tokens);

// A number literal's text as written: an Int, a Float (1e999 is infinite), or Opaque for
// an imaginary literal. Empty for a malformed literal such as 012, 1__0 or 1.2.3.
std::optional<ExprNode> parse_number(std::string_view literal);

}  // namespace qor::symparse
