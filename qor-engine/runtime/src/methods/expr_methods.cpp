/*
 * Implements the methods of symbolic expression values. Some names work on the receiver's SymExpr
 * directly: has, subs, expand and as_expr. Others rebuild a call to a named symbolic function with
 * the receiver first: diff and evalf. Results are wrapped back into values with expr_value.
 * Argument errors come back as type errors through TRY.
 */
#include <vector>

#include "methods/symbolic_methods.h"
#include "py/borrow.h"
#include "py/method_support.h"
#include "py/objects.h"
#include "py/symbolic_payloads.h"
#include "pysym/sym_call.h"
#include "pysym/value_bridge.h"
#include "pysym/variables.h"
#include "sym/expand.h"
#include "sym/subs.h"

namespace qor::py {

namespace {

PyValue expr_has_any(const sym::SymExpr& receiver, std::span<const PyValue> arguments) {
    for (const PyValue& argument : arguments) {
        // Arguments that are not expressions are skipped, so has() with no expression arguments
        // gives False.
        if (argument.is(Kind::Expr) && sym::expr_has(receiver, argument.as_expr())) return PyValue::boolean(true);
    }
    return PyValue::boolean(false);
}

// subs({name: value, ...}) or subs(name, value): the substitutions, read in order.
PyResult<std::vector<sym::Substitution>> substitutions_of(std::span<const PyValue> arguments) {
    if (arguments.empty()) return pysym::make_type_error(".subs() missing an argument");
    if (arguments.size() == 1) {
        if (!arguments[0].is(Kind::Dict)) return pysym::make_type_error("subs() arguments");
        const PyDict& dict = arguments[0].as_dict();
        std::vector<ValuePair> pairs;
        {
            ReadBorrow borrow(dict.borrow);
            pairs = dict.pairs;
        }
        return pysym::read_substitutions(pairs);
    }
    // With two or more arguments, the first names the variable and the second is its value; any
    // further arguments are ignored.
    std::string name = TRY(pysym::value_to_variable_name(arguments[0]));
    sym::SymExpr value = TRY(pysym::require_expr(arguments[1]));
    std::vector<sym::Substitution> one;
    one.push_back({std::move(name), std::move(value)});
    return one;
}

}  // namespace

PyResult<PyValue> call_expr_method(const PyValue& expression, std::string_view name, std::span<const PyValue> arguments) {
    const sym::SymExpr& receiver = expression.as_expr();
    if (name == "has") return expr_has_any(receiver, arguments);
    if (name == "subs") {
        const std::vector<sym::Substitution> substitutions = TRY(substitutions_of(arguments));
        return pysym::expr_value(sym::expr_subs(receiver, substitutions));
    }
    if (name == "diff") {
        std::vector<PyValue> with_receiver;
        with_receiver.reserve(arguments.size() + 1);
        // The call is forwarded as diff(receiver, arguments...), so e.diff(x) gives the same
        // result as the symbolic call diff(e, x).
        with_receiver.push_back(pysym::expr_value(receiver));
        with_receiver.insert(with_receiver.end(), arguments.begin(), arguments.end());
        return pysym::sym_call("diff", with_receiver);
    }
    // evalf(n): the precision asked for is ignored; the value is always a double.
    if (name == "evalf") return pysym::sym_call("N", std::span<const PyValue>(&expression, 1));
    // expand and as_expr take no arguments; any that are passed are ignored.
    if (name == "expand") return pysym::expr_value(sym::expand_expression(receiver));
    if (name == "as_expr") return pysym::expr_value(receiver);
    return no_such_method("expression method .", name);
}

}  // namespace qor::py
