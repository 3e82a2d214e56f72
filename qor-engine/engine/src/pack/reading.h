#pragma once

// Shared by the readers of the model pack document: a fault anywhere ends the whole load,
// so the readers throw it and the load catches it once, at the top.

#include <string>
#include <vector>

#include "expr/formula_expr.h"
#include "json/json.h"

namespace qor::pack::detail {

struct LoadFailure {
    std::string message;
};

[[noreturn]] void fail(std::string message);

// One formula node; a missing node (nullptr) is read as JSON null, which the formula reader
// refuses.
expr::FormulaExpr read_expression(const json::JsonValue* node);

// A list of formula nodes in order. Anything but a list fails with "expected a list".
std::vector<expr::FormulaExpr> read_expression_list(const json::JsonValue* node);

}  // namespace qor::pack::detail
