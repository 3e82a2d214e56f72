/*
 * Turns model-pack JSON nodes into formula trees by recursive descent. expression_from_json picks
 * a node's form by testing its keys in a fixed order, and lists of children go through list_items
 * and expressions_from_json, which call it again for each item. Numbers are read from their JSON
 * text, and only finite values are accepted. A refusal deep in the tree comes back up unchanged as
 * the error of every enclosing call.
 */
#include "expr/formula_json.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "num/decimal_literal.h"
#include "num/float_text.h"

namespace qor::expr {
namespace {

using json::JsonValue;
using Result = std::expected<FormulaExpr, std::string>;

// The nearest doubles to e and pi; {"k": ...} nodes become plain numbers with these values.
constexpr double e_value = 2.718281828459045;
constexpr double pi_value = 3.141592653589793;

// A JSON number whose text reads as a finite double.
std::optional<double> finite_number(const JsonValue& value) {
    if (!value.is_number()) return std::nullopt;
    // Reads the number's source text rather than a converted double; text such as 1e400 reads as
    // infinite and is refused.
    const auto x = num::read_decimal_literal(value.number_text());
    if (!x || !std::isfinite(*x)) return std::nullopt;
    return x;
}

// A finite double in positional notation with its shortest round-trip digits:
// 2 -> "2", 0.5 -> "0.5", 1e20 -> "100000000000000000000", 1e-7 -> "0.0000001".
std::string plain_decimal(double x) {
    // Also catches -0.0, which compares equal to 0.0, so no sign is written.
    if (x == 0.0) return "0";
    // As the examples bear out, exponent is the decimal power of the first digit: 0.5 gives "5"
    // with -1, and 1e20 gives "1" with 20.
    const auto [digits, exponent] = num::shortest_digits(std::fabs(x));
    std::string text = x < 0.0 ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
    } else if (exponent + 1 >= count) {
        text += digits;
        text.append(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
        // Some digits fall on each side of the point: 12.5 gives digits "125" and exponent 1,
        // which makes "12", ".", "5".
        text.append(digits, 0, static_cast<std::size_t>(exponent + 1));
        text += '.';
        text.append(digits, static_cast<std::size_t>(exponent + 1));
    }
    return text;
}

// The items of a list node, or "bad list".
std::expected<std::vector<FormulaExpr>, std::string> list_items(const JsonValue& value) {
    if (!value.is_array()) return std::unexpected(std::string("bad list"));
    return expressions_from_json(value.items());
}

struct NamedFunc {
    std::string_view name;
    FormulaFunc func;
};

// LambertW is absent here because its branch comes from the argument list. The names are spelled
// as formula_func_name writes them.
constexpr std::array<NamedFunc, 14> plain_functions{{
    {"sin", FormulaFunc::sin},
    {"cos", FormulaFunc::cos},
    {"tan", FormulaFunc::tan},
    {"exp", FormulaFunc::exp},
    {"log", FormulaFunc::log},
    {"Abs", FormulaFunc::abs},
    {"asin", FormulaFunc::asin},
    {"acos", FormulaFunc::acos},
    {"atan", FormulaFunc::atan},
    {"sinh", FormulaFunc::sinh},
    {"cosh", FormulaFunc::cosh},
    {"tanh", FormulaFunc::tanh},
    {"expm1", FormulaFunc::expm1},
    {"log1p", FormulaFunc::log1p},
}};

// LambertW's branch comes from the shape of its argument list: one argument is the
// principal branch, a second one must be the branch number 0 or -1.
std::expected<FormulaFunc, std::string> lambert_branch(const JsonValue& args) {
    if (!args.is_array() || args.items().empty() || args.items().size() > 2) {
        return std::unexpected(std::string("bad LambertW arguments"));
    }
    if (args.items().size() == 1) return FormulaFunc::lambert_w;
    const JsonValue& branch_node = args.items()[1];
    // Only an object with an "n" key counts as a branch node, so {"k": "e"} in that place is a bad
    // branch. The branch node is also parsed later as an ordinary argument.
    const JsonValue* branch_value = branch_node.is_object() ? branch_node.find("n") : nullptr;
    const auto branch = branch_value ? finite_number(*branch_value) : std::nullopt;
    if (!branch) return std::unexpected(std::string("bad LambertW branch"));
    if (*branch == 0.0) return FormulaFunc::lambert_w;
    if (*branch == -1.0) return FormulaFunc::lambert_w_lower;
    // plain_decimal writes the branch without an exponent: a branch of 1 gives "unsupported
    // LambertW branch 1".
    return std::unexpected("unsupported LambertW branch " + plain_decimal(*branch));
}

Result function_from_json(const JsonValue& name_value, const JsonValue& args) {
    // A name that is not a string becomes empty and is refused below as an unsupported function.
    const std::string_view name = name_value.is_string() ? std::string_view(name_value.as_string()) : "";
    std::optional<FormulaFunc> func;
    if (name == "LambertW") {
        auto branch = lambert_branch(args);
        if (!branch) return std::unexpected(std::move(branch).error());
        func = *branch;
    } else {
        for (const auto& known : plain_functions) {
            if (known.name == name) func = known.func;
        }
        if (!func) return std::unexpected("unsupported function " + std::string(name));
    }
    // The arguments are read only after the name is accepted. Any count is taken here, none
    // included.
    auto items = list_items(args);
    if (!items) return std::unexpected(std::move(items).error());
    return FormulaExpr::func(*func, std::move(*items));
}

}  // namespace

Result expression_from_json(const JsonValue& node) {
    // Keys are tested in this order, so {"s": "x", "n": 1} is the number 1.
    if (!node.is_object()) return std::unexpected(std::string("an expression node must be an object"));

    if (const JsonValue* n = node.find("n")) {
        const auto value = finite_number(*n);
        if (!value) return std::unexpected(std::string("bad number"));
        return FormulaExpr::number(*value);
    }
    // A "k" that is not a string is skipped, and the later keys are tried.
    if (const JsonValue* k = node.find("k"); k && k->is_string()) {
        if (k->as_string() == "e") return FormulaExpr::number(e_value);
        if (k->as_string() == "pi") return FormulaExpr::number(pi_value);
        return std::unexpected("unknown constant " + std::string(k->as_string()));
    }
    // A malformed "q" falls through to the later keys, unlike "c". An unreadable p becomes 0 and
    // an unreadable q becomes 1, so {"q": ["a", 3]} is 0/3. Items after the second are ignored.
    if (const JsonValue* q = node.find("q"); q && q->is_array() && q->items().size() >= 2) {
        return FormulaExpr::rational(finite_number(q->items()[0]).value_or(0.0),
                                     finite_number(q->items()[1]).value_or(1.0));
    }
    if (const JsonValue* c = node.find("c")) {
        if (!c->is_array() || c->items().size() < 2) return std::unexpected(std::string("bad complex"));
        // An unreadable part becomes 0 instead of refusing the node.
        return FormulaExpr::complex(finite_number(c->items()[0]).value_or(0.0),
                                    finite_number(c->items()[1]).value_or(0.0));
    }
    if (const JsonValue* s = node.find("s")) {
        if (!s->is_string()) return std::unexpected(std::string("bad symbol"));
        return FormulaExpr::symbol(std::string(s->as_string()));
    }
    if (const JsonValue* terms = node.find("+")) {
        auto items = list_items(*terms);
        if (!items) return std::unexpected(std::move(items).error());
        return FormulaExpr::add(std::move(*items));
    }
    if (const JsonValue* factors = node.find("*")) {
        auto items = list_items(*factors);
        if (!items) return std::unexpected(std::move(items).error());
        return FormulaExpr::mul(std::move(*items));
    }
    if (const JsonValue* power = node.find("^")) {
        auto items = list_items(*power);
        if (!items) return std::unexpected(std::move(items).error());
        if (items->size() < 2) return std::unexpected(std::string("bad power"));
        // Only the last two items count; earlier ones had to be valid and are dropped.
        FormulaExpr exponent = std::move(items->back());
        // The exponent is moved out before pop_back destroys the last item, which leaves the base
        // at the back.
        items->pop_back();
        return FormulaExpr::pow(std::move(items->back()), std::move(exponent));
    }
    const JsonValue* name = node.find("f");
    const JsonValue* args = node.find("a");
    // "f" and "a" must both be present; either one alone makes an unknown node.
    if (name && args) return function_from_json(*name, *args);
    return std::unexpected(std::string("unknown expression node"));
}

std::expected<std::vector<FormulaExpr>, std::string> expressions_from_json(std::span<const json::JsonValue> items) {
    std::vector<FormulaExpr> nodes;
    nodes.reserve(items.size());
    for (const auto& item : items) {
        auto node = expression_from_json(item);
        // The nodes already built are discarded with the error.
        if (!node) return std::unexpected(std::move(node).error());
        nodes.push_back(std::move(*node));
    }
    return nodes;
}

}  // namespace qor::expr
