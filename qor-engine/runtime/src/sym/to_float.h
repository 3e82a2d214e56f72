#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "sym/sym_expr.h"

namespace qor::sym {

// The value of a symbol by name, when it has one.
using SymbolLookup = std::function<std::optional<double>(std::string_view)>;

// The expression's value as a double: finite, or an infinity from an integer power that
// overflows; none for a free symbol, a value with no real result, zoo, nan or any other
// non-finite result.
std::optional<double> expr_to_float(const SymExpr& x, const SymbolLookup& lookup);
// With a lookup that knows no name.
std::optional<double> expr_to_float(const SymExpr& x);

}  // namespace qor::sym
