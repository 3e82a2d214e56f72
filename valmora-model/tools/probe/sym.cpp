/*
 * Evaluates one JSON term by walking it recursively. evaluate dispatches on the JSON kind: numbers
 * and strings become runtime values directly, and arrays go to evaluate_list, which picks a case
 * by the head string and usually evaluates the remaining items first through evaluate_all. Two
 * kinds of failure run side by side: a malformed term throws UnreadableTerm, which sym catches to
 * print a message and exit 2, while a runtime error travels back as the error side of PyResult and
 * is printed as an error object with exit 0. describe then turns a successful value into the
 * output object.
 */
#include "sym.h"
#include "standard_input.h"

// Terms (JSON on standard input):
//   a JSON integer is an int (a big int beyond 64 bits), another number a float, true, false
//   and null themselves; a string an expression: "pi", "E", a rational such as "-3" or "7/2",
//   else the Symbol of that name; ["str", s], ["list", t...], ["dict", [k, v]...];
//   ["+"|"-"|"*"|"/"|"**", a, b] the runtime's operators; ["neg", a]; ["==", a, b];
//   ["<", a, b]; ["bool"|"float"|"int", a]; [".name", receiver, args...] a method call; any
//   other head the symbolic module's function of that name (N, S, diff, "LambertW" ...), which
//   answers as the module does, unknown names included.
// Output, one line: {"kind", "repr", "json"}, then for an expression "tree", "to_float" and
// "eval_real", for a Poly "gen", "coeffs" and, with symbolic coefficients, "sym_coeffs"; or
// {"error", "message"} for a runtime error. An unreadable term: a message, exit status 2.

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "methods/call_method.h"
#include "num/big_integer.h"
#include "num/float_text.h"
#include "py/arithmetic.h"
#include "py/builtins.h"
#include "py/compare.h"
#include "py/json_bridge.h"
#include "py/objects.h"
#include "py/power.h"
#include "py/relational.h"
#include "py/symbolic_payloads.h"
#include "py/text_forms.h"
#include "pysym/eval_real.h"
#include "pysym/sym_call.h"
#include "pysym/value_bridge.h"
#include "sym/builders.h"
#include "sym/expr_display.h"
#include "sym/to_float.h"
#include "sym_tree_json.h"

namespace probe {

namespace {

using qor::json::JsonValue;
using qor::py::PyResult;
using qor::py::PyValue;

// Thrown only for terms whose shape is wrong. It is kept apart from PyError, so a bad term stops
// the walk from any depth and is never mistaken for one of the runtime's own errors.
struct UnreadableTerm : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Never returns, so it can end a branch that would otherwise need a value or a return, as at the
// end of evaluate.
[[noreturn]] void unreadable(const std::string& what) { throw UnreadableTerm(what); }

// "-3", "7/2": an optional minus, digits, and optionally "/" and a nonzero denominator.
std::optional<qor::num::Rational> rational_text(std::string_view text) {
    // An empty part fails, so "", "-", "/2" and "3/" are all rejected, and so is "+3", because '+'
    // is not a digit.
    const auto is_digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    std::string_view unsigned_part = text.starts_with('-') ? text.substr(1) : text;
    const std::size_t slash = unsigned_part.find('/');
    const std::string_view numerator = unsigned_part.substr(0, slash);
    // Without a slash the denominator is "1", so "-3" becomes -3/1.
    const std::string_view denominator = slash == std::string_view::npos ? "1" : unsigned_part.substr(slash + 1);
    if (!is_digits(numerator) || !is_digits(denominator)) return std::nullopt;
    // The numerator keeps its sign: the prefix length is the sign's length plus the numerator's.
    // For "-7/2" that is 4 - 3 + 1 = 2, which takes "-7".
    const auto n = qor::num::BigInteger::from_decimal(text.substr(0, text.size() - unsigned_part.size() + numerator.size()));
    const auto d = qor::num::BigInteger::from_decimal(denominator);
    // A zero denominator such as "1/0" gives no rational, so expression_of_text turns that text
    // into a Symbol of that name.
    if (!n || !d || d->sign() == 0) return std::nullopt;
    return qor::num::Rational(*n, *d);
}

// "pi" and "E" are checked before the rational and symbol cases, so they never become Symbols. A
// lower-case "e" is not matched and becomes a Symbol.
PyValue expression_of_text(const std::string& text) {
    if (text == "pi") return qor::pysym::expr_value(qor::sym::make_pi());
    if (text == "E") return qor::pysym::expr_value(qor::sym::make_e());
    if (auto number = rational_text(text)) return qor::pysym::expr_value(qor::sym::make_number(std::move(*number)));
    return qor::pysym::expr_value(qor::sym::make_symbol(text));
}

// Any '.', 'e' or 'E' in the JSON number text makes it a float, so 2.0 and 1e3 are floats, while
// 12345678901234567890123 stays an int.
PyValue number_of_json(std::string_view text) {
    if (text.find_first_of(".eE") == std::string_view::npos) {
        if (auto integer = qor::num::BigInteger::from_decimal(text)) return qor::py::int_from_big(std::move(*integer));
        unreadable("an unreadable integer");
    }
    // strtod rounds to nearest and gives an infinity beyond the double range.
    return PyValue::floating(std::strtod(std::string(text).c_str(), nullptr));
}

// Declared ahead because evaluate and evaluate_list call each other through evaluate_all.
PyResult<PyValue> evaluate(const JsonValue& term);

// Every argument is read, even after one fails, so that an unreadable term is always found;
// the first runtime error is the result.
PyResult<std::vector<PyValue>> evaluate_all(const qor::json::JsonArray& terms, std::size_t first) {
    std::vector<PyValue> values;
    std::optional<qor::py::PyError> failure;
    for (std::size_t i = first; i < terms.size(); ++i) {
        PyResult<PyValue> value = evaluate(terms[i]);
        // Only the first error is kept. A value that fails is left out, so values is complete only
        // when there is no failure.
        if (!value && !failure) failure = value.error();
        if (value) values.push_back(std::move(*value));
    }
    if (failure) return std::unexpected(std::move(*failure));
    return values;
}

// A wrong count is a malformed term, not a runtime error, so it throws instead of returning a
// PyError. The arguments have already been evaluated by the time it is checked.
void expect_arguments(std::string_view head, const std::vector<PyValue>& arguments, std::size_t count) {
    if (arguments.size() != count) {
        unreadable("\"" + std::string(head) + "\" takes " + std::to_string(count) + " argument(s)");
    }
}

PyResult<PyValue> evaluate_list(const qor::json::JsonArray& term) {
    if (term.empty() || !term[0].is_string()) unreadable("a list term starts with its head, a string");
    const std::string_view head = term[0].as_string();
    // str and dict are handled before any evaluation because their items are not plain terms: a
    // str's item is raw text that would otherwise become an expression, and a dict's items are
    // pairs.
    if (head == "str") {
        if (term.size() != 2 || !term[1].is_string()) unreadable("[\"str\", text]");
        return qor::py::make_str(term[1].as_string());
    }
    if (head == "dict") {
        std::vector<qor::py::ValuePair> pairs;
        std::optional<qor::py::PyError> failure;
        for (std::size_t i = 1; i < term.size(); ++i) {
            // Each pair's shape is checked before it is evaluated, and an earlier pair's runtime
            // error does not stop later pairs from being checked, just as in evaluate_all.
            if (!term[i].is_array() || term[i].items().size() != 2) unreadable("a dict pair is [key, value]");
            auto pair = evaluate_all(term[i].items(), 0);
            if (!pair && !failure) failure = pair.error();
            if (pair) pairs.emplace_back((*pair)[0], (*pair)[1]);
        }
        if (failure) return std::unexpected(std::move(*failure));
        return qor::py::make_dict(std::move(pairs));
    }
    // Every item after the head is evaluated before the head is matched, so an unknown head or a
    // wrong argument count is found only after all of its arguments have been read.
    std::vector<PyValue> arguments = TRY(evaluate_all(term, 1));
    if (head == "list") return qor::py::make_list(std::move(arguments));
    if (head == "+" || head == "-" || head == "*" || head == "/" || head == "**" || head == "==" || head == "<") {
        expect_arguments(head, arguments, 2);
        const PyValue& a = arguments[0];
        const PyValue& b = arguments[1];
        if (head == "+") return qor::py::op_add(a, b);
        if (head == "-") return qor::py::op_sub(a, b);
        if (head == "*") return qor::py::op_mul(a, b);
        if (head == "/") return qor::py::op_truediv(a, b);
        if (head == "**") return qor::py::op_pow(a, b);
        // Equality gives a plain bool from value_equal, while < goes through op_lt, which returns
        // a PyResult and so can fail.
        if (head == "==") return PyValue::boolean(qor::py::value_equal(a, b));
        return PyValue::boolean(TRY(qor::py::op_lt(a, b)));
    }
    if (head == "neg" || head == "bool" || head == "float" || head == "int") {
        expect_arguments(head, arguments, 1);
        if (head == "neg") return qor::py::op_neg(arguments[0]);
        if (head == "bool") return PyValue::boolean(qor::py::truth_value(arguments[0]));
        if (head == "float") return qor::py::builtin_float(arguments[0]);
        return qor::py::builtin_int(arguments[0]);
    }
    // For [".name", r, a, b], r is the receiver, name is the method called, and a and b are passed
    // as its arguments; with only r, the span of arguments is empty.
    if (head.starts_with('.')) {
        if (arguments.empty()) unreadable("a method call needs its receiver");
        const std::span<const PyValue> rest(arguments.begin() + 1, arguments.end());
        return qor::py::call_method(arguments[0], std::string_view(head).substr(1), rest);
    }
    // Every head not matched above reaches here, so a misspelled operator such as "+-" becomes a
    // function call, not an unreadable term.
    return qor::pysym::sym_call(head, arguments);
}

// Every JSON kind has a case: an object throws, and the unreadable call after the switch runs only
// for a kind value outside the enumeration.
PyResult<PyValue> evaluate(const JsonValue& term) {
    switch (term.kind()) {
        case qor::json::Kind::null: return PyValue::none();
        case qor::json::Kind::boolean: return PyValue::boolean(term.as_bool());
        case qor::json::Kind::number: return number_of_json(term.number_text());
        case qor::json::Kind::string: return expression_of_text(std::string(term.as_string()));
        case qor::json::Kind::array: return evaluate_list(term.items());
        case qor::json::Kind::object: unreadable("an object is not a term");
    }
    unreadable("an unknown term");
}

// When expr_to_float gives nothing, the field is JSON null; otherwise it is the float's text.
JsonValue text_or_null(std::optional<double> value) {
    if (!value) return JsonValue();
    return JsonValue::from_string(qor::num::float_repr(*value));
}

// The three common fields always come first, then the Expr-only fields or the Poly-only fields. A
// value of neither kind has only kind, repr and json.
JsonValue describe(const PyValue& value) {
    JsonValue out = JsonValue::object();
    out.set("kind", JsonValue::from_string(std::string(qor::py::type_name(value))));
    out.set("repr", JsonValue::from_string(qor::py::value_repr(value)));
    out.set("json", qor::py::value_to_json(value));
    if (value.is(qor::py::Kind::Expr)) {
        const qor::sym::SymExpr& expression = value.as_expr();
        out.set("tree", sym_tree_json(expression));
        out.set("to_float", text_or_null(qor::sym::expr_to_float(expression)));
        const auto real = qor::pysym::expr_eval_real(expression);
        // eval_real is never null: on failure the failure's name is written into the same string
        // field that otherwise holds the float's text.
        out.set("eval_real", JsonValue::from_string(real ? qor::num::float_repr(*real)
                                                         : std::string(qor::pysym::eval_failure_name(real.error()))));
    }
    if (value.is(qor::py::Kind::Poly)) {
        const qor::py::Poly& poly = value.as_poly();
        out.set("gen", JsonValue::from_string(poly.generator_name()));
        JsonValue coefficients = JsonValue::array();
        // Coefficients are written as exact rational text from GMP's get_str, such as "7/2", not
        // as floats.
        for (const qor::num::Rational& c : poly.coefficients) coefficients.push_back(JsonValue::from_string(c.mpq().get_str()));
        out.set("coeffs", std::move(coefficients));
        // sym_coeffs appears only for a symbolic Poly, and then alongside coeffs.
        if (poly.is_symbolic()) {
            JsonValue symbolic = JsonValue::array();
            for (const qor::sym::SymExpr& c : *poly.symbolic_coefficients) {
                symbolic.push_back(JsonValue::from_string(qor::sym::expr_display(c)));
            }
            out.set("sym_coeffs", std::move(symbolic));
        }
    }
    return out;
}

JsonValue describe_error(const qor::py::PyError& error) {
    JsonValue out = JsonValue::object();
    out.set("error", JsonValue::from_string(std::string(qor::py::error_kind_name(error.kind))));
    // Error kinds that carry no message get JSON null, so the message key is always present.
    out.set("message", qor::py::error_kind_has_message(error.kind) ? JsonValue::from_string(error.message) : JsonValue());
    return out;
}

}  // namespace

int sym() {
    const std::string text = probe::read_standard_input();
    // Text that is not JSON fails here, before any evaluation, and the parser's message is
    // printed.
    const auto term = qor::json::parse_json(text);
    if (!term) {
        std::cerr << "qor-probe sym: " << term.error().message << '\n';
        return 2;
    }
    // Only UnreadableTerm is caught, and the try covers only evaluation and output; any other
    // exception passes through.
    try {
        const PyResult<PyValue> value = evaluate(*term);
        std::cout << qor::json::write_json(value ? describe(*value) : describe_error(value.error())) << '\n';
    } catch (const UnreadableTerm& fault) {
        std::cerr << "qor-probe sym: an unreadable term: " << fault.what() << '\n';
        return 2;
    }
    return 0;
}

}  // namespace probe
