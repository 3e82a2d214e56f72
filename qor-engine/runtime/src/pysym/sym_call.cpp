/*
 * Dispatches the symbolic module's functions by their exact name. diff, Poly and prod go to their
 * own helpers with the whole argument list or the first argument. The names in function_names,
 * along with sqrt, N, S and sign, use only the first argument. Names that are not recognized fail
 * as unsupported before any argument is looked at.
 */
#include "pysym/sym_call.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "py/objects.h"
#include "pysym/poly_construction.h"
#include "pysym/sym_call_parts.h"
#include "pysym/value_bridge.h"
#include "sym/builders.h"
#include "symparse/parse_expression.h"

namespace qor::pysym {

namespace {

// The functions of one argument that apply an elementary function kind.
struct FunctionName {
    std::string_view name;
    sym::SymFunc func;
};
// The table is sized by sym_func_count and maps each module name to its SymFunc; function_named
// scans it in order.
constexpr std::array<FunctionName, sym::sym_func_count> function_names = {{
    {"Abs", sym::SymFunc::Abs},   {"sin", sym::SymFunc::Sin},   {"cos", sym::SymFunc::Cos},
    {"tan", sym::SymFunc::Tan},   {"sec", sym::SymFunc::Sec},   {"csc", sym::SymFunc::Csc},
    {"cot", sym::SymFunc::Cot},   {"asin", sym::SymFunc::Asin}, {"acos", sym::SymFunc::Acos},
    {"atan", sym::SymFunc::Atan}, {"sinh", sym::SymFunc::Sinh}, {"cosh", sym::SymFunc::Cosh},
    {"tanh", sym::SymFunc::Tanh}, {"exp", sym::SymFunc::Exp},   {"log", sym::SymFunc::Log},
}};

// The comparison is byte for byte, so "Sin" or "SIN" finds nothing and the call reports an
// unsupported function.
std::optional<sym::SymFunc> function_named(std::string_view name) noexcept {
    for (const FunctionName& entry : function_names) {
        if (entry.name == name) return entry.func;
    }
    return std::nullopt;
}

py::Failure missing_argument(std::string_view name) {
    // For example, "diff" with no arguments gives the type error "sympy.diff() missing an
    // argument".
    return py::type_error("sympy." + std::string(name) + "() missing an argument");
}

py::Failure unknown_function(std::string_view name) { return py::unsupported_error("sympy." + std::string(name)); }

// S(a): text is read as formula notation; a Poly stays itself; anything else becomes its
// expression.
py::PyResult<py::PyValue> call_sympify(const py::PyValue& argument) {
    if (argument.is(py::Kind::Str)) {
        // A parse failure becomes a value error carrying the parser's own message.
        auto parsed = symparse::parse_expression(argument.as_str());
        if (!parsed) return py::value_error(std::move(parsed).error());
        return expr_value(std::move(*parsed));
    }
    // A Poly argument is returned as the same value, not converted into an expression.
    if (argument.is(py::Kind::Poly)) return argument;
    // Numbers become exact number expressions; other kinds get require_expr's type error.
    return expr_value(TRY(require_expr(argument)));
}

}  // namespace

py::PyResult<py::PyValue> sym_call(std::string_view name, std::span<const py::PyValue> arguments) {
    // diff, Poly and prod are checked first because they read more than just the first argument.
    if (name == "diff") {
        if (arguments.empty()) return missing_argument(name);
        return detail::call_diff(arguments);
    }
    if (name == "Poly") {
        if (arguments.empty()) return missing_argument(name);
        return construct_poly(name, arguments);
    }
    if (name == "prod") {
        if (arguments.empty()) return missing_argument(name);
        return detail::call_prod(arguments[0]);
    }
    const std::optional<sym::SymFunc> func = function_named(name);
    // The name is checked before the argument count, so an unknown name with no arguments reports
    // unsupported rather than a missing argument.
    const bool known = func || name == "N" || name == "S" || name == "sqrt" || name == "sign";
    if (!known) return unknown_function(name);
    // The other functions take one argument and ignore any further ones.
    if (arguments.empty()) return missing_argument(name);
    const py::PyValue& argument = arguments[0];
    // A failed conversion of the argument returns its error through TRY before any function is
    // applied.
    if (func) return expr_value(sym::expr_apply(*func, TRY(require_expr(argument))));
    if (name == "sqrt") return expr_value(sym::expr_sqrt(TRY(require_expr(argument))));
    if (name == "N") return detail::call_numeric_value(argument);
    if (name == "S") return call_sympify(argument);
    // Of the known names, only sign remains by this point.
    return detail::call_sign(argument);
}

}  // namespace qor::pysym
