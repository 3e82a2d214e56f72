#pragma once

// Building formula trees for the tests from their JSON text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "expr/formula_expr.h"
#include "expr/formula_json.h"
#include "json/json.h"

namespace qor::expr::testing {

// The tree of a JSON text that must read; a refused text fails the test and gives the
// number 0.
inline FormulaExpr formula(std::string_view text) {
    const auto document = json::parse_json(text);
    if (!document) {
        ADD_FAILURE() << "bad JSON: " << text;
        return FormulaExpr::number(0.0);
    }
    auto read = expression_from_json(*document);
    if (!read) {
        ADD_FAILURE() << "refused: " << text << ": " << read.error();
        return FormulaExpr::number(0.0);
    }
    return std::move(*read);
}

}  // namespace qor::expr::testing
