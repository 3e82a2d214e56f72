/*
 * Turns a symbolic expression into a nested JSON array whose first item is a tag naming the node's
 * kind, recursing through the children of Add, Mul, Pow and Func nodes. The parse and sym commands
 * both print their trees this way, so the two outputs can be compared directly.
 */
#include "sym_tree_json.h"

#include <string>

namespace probe {

namespace {

using qor::json::JsonValue;
using qor::sym::ExprKind;
using qor::sym::SymExpr;

// Starts a node's array with its tag; each caller then appends the node's payload after it.
JsonValue tagged(const char* tag) {
    JsonValue out = JsonValue::array();
    out.push_back(JsonValue::from_string(tag));
    return out;
}

}  // namespace

JsonValue sym_tree_json(const SymExpr& x) {
    switch (x.kind()) {
        case ExprKind::Number: {
            JsonValue out = tagged("Number");
            // Numbers are exact rationals written with GMP's get_str, so seven halves appears as
            // "7/2" and not as a decimal.
            out.push_back(JsonValue::from_string(x.number().mpq().get_str()));
            return out;
        }
        case ExprKind::Pi: return tagged("Pi");
        case ExprKind::E: return tagged("E");
        case ExprKind::Symbol: {
            JsonValue out = tagged("Symbol");
            out.push_back(JsonValue::from_string(x.symbol_name()));
            return out;
        }
        // Add and Mul list all their children in stored order, while Pow always has exactly a base
        // and an exponent, and Func has a name and one argument.
        case ExprKind::Add:
        case ExprKind::Mul: {
            JsonValue out = tagged(x.is(ExprKind::Add) ? "Add" : "Mul");
            for (const SymExpr& child : x.children()) out.push_back(sym_tree_json(child));
            return out;
        }
        case ExprKind::Pow: {
            JsonValue out = tagged("Pow");
            out.push_back(sym_tree_json(x.base()));
            out.push_back(sym_tree_json(x.exponent()));
            return out;
        }
        case ExprKind::Func: {
            JsonValue out = tagged("Func");
            out.push_back(JsonValue::from_string(std::string(qor::sym::sym_func_name(x.func()))));
            out.push_back(sym_tree_json(x.argument()));
            return out;
        }
        case ExprKind::ComplexInfinity: return tagged("ComplexInfinity");
        case ExprKind::Undefined: return tagged("Undefined");
    }
    // Reached only if kind() holds a value outside the listed enumerators; it falls back to the
    // Undefined tag.
    return tagged("Undefined");
}

}  // namespace probe
