#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "sym/sym_expr.h"

namespace qor::symparse {

// An exact expression, or the message that says why the text gives none.
using ExpressionReading = std::expected<sym::SymExpr, std::string>;

// Reads formula text as a person types it (3x^2 − 2x + 1, sin²(x), [x+1]·(x−1), 2π·t) into
// an exact expression in x, y, z, t, pi and e. The text is at most 300 characters; every
// failure is one of the messages of reader_messages.h, meant for the user as it is.
ExpressionReading parse_expression(std::string_view text);

}  // namespace qor::symparse
