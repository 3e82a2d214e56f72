/*
 * Reads variables and substitution pairs out of runtime values: a str or a Symbol expression names
 * a variable, and anything else is a type error.
 */
#include "pysym/variables.h"

#include "py/objects.h"
#include "py/symbolic_payloads.h"
#include "pysym/value_bridge.h"
#include "sym/builders.h"

namespace qor::pysym {

namespace {

constexpr std::string_view variable_expected_message = "a variable is expected";

}  // namespace

py::PyResult<std::string> value_to_variable_name(const py::PyValue& value) {
    // Any str is taken as the name exactly as it stands.
    if (value.is(py::Kind::Str)) return value.as_str();
    if (value.is(py::Kind::Expr) && value.as_expr().is(sym::ExprKind::Symbol)) return value.as_expr().symbol_name();
    return make_type_error(variable_expected_message);
}

py::PyResult<sym::SymExpr> value_to_variable_symbol(const py::PyValue& value) {
    // An existing Symbol is returned as it is; any other accepted value becomes a new Symbol made
    // from its name.
    if (value.is(py::Kind::Expr) && value.as_expr().is(sym::ExprKind::Symbol)) return value.as_expr();
    return sym::make_symbol(TRY(value_to_variable_name(value)));
}

py::PyResult<std::vector<sym::Substitution>> read_substitutions(std::span<const py::ValuePair> pairs) {
    std::vector<sym::Substitution> substitutions;
    substitutions.reserve(pairs.size());
    // The pairs are read in order; the first failing key or value ends the call and discards the
    // substitutions read so far.
    for (const auto& [key, replacement] : pairs) {
        std::string name = TRY(value_to_variable_name(key));
        sym::SymExpr value = TRY(require_expr(replacement));
        substitutions.push_back({std::move(name), std::move(value)});
    }
    return substitutions;
}

py::Failure make_type_error(std::string_view text) { return py::type_error(std::string(text)); }

}  // namespace qor::pysym
