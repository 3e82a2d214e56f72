#pragma once

// Reading formula expressions from the model pack's JSON. Each node is an object whose
// first recognised key decides its form:
//   {"n": 2.5}                 a number (finite)
//   {"k": "pi"}, {"k": "e"}    the constants, stored as numbers
//   {"q": [1, 3]}              a rational p / q
//   {"c": [0, 1]}              a complex constant re + im i
//   {"s": "x"}                 a symbol
//   {"+": [...]}, {"*": [...]} a sum, a product
//   {"^": [base, exponent]}    a power (the last two items)
//   {"f": "sin", "a": [...]}   a function; LambertW takes an optional branch node {"n": 0 | -1}
// A refused node gives a short English message; messages of nested nodes come back
// unchanged. The JSON value is only read.

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "expr/formula_expr.h"
#include "json/json.h"

namespace qor::expr {

std::expected<FormulaExpr, std::string> expression_from_json(const json::JsonValue& node);

// Every item in order; the first refusal is returned.
std::expected<std::vector<FormulaExpr>, std::string> expressions_from_json(std::span<const json::JsonValue> items);

}  // namespace qor::expr
