#pragma once

// The small converters the expression methods and the module functions share.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "py/result.h"
#include "py/value.h"
#include "sym/subs.h"
#include "sym/sym_expr.h"

namespace qor::pysym {

// The variable a value names: a str's text, or the name of an expression that is a Symbol;
// `Type` "a variable is expected" for anything else.
py::PyResult<std::string> value_to_variable_name(const py::PyValue& value);

// The variable as a Symbol expression (an expression value's own symbol is shared).
py::PyResult<sym::SymExpr> value_to_variable_symbol(const py::PyValue& value);

// The substitutions of (key, value) pairs in their order: each key a variable, each value an
// expression; the first failure is the result.
py::PyResult<std::vector<sym::Substitution>> read_substitutions(std::span<const py::ValuePair> pairs);

py::Failure make_type_error(std::string_view text);

}  // namespace qor::pysym
