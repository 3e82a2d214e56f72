// Only a small algebraic language survives evaluation: numbers, x, y, z, t, pi and e, the
// four operators, powers, signs and nineteen function names. Everything else the grammar
// reads is refused here with a message.

#include "symparse/evaluate_expression_tree.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "num/float_text.h"
#include "num/rational.h"
#include "pyfrac/fraction.h"
#include "sym/builders.h"
#include "sym/to_float.h"
#include "symparse/exact_work.h"
#include "symparse/reader_messages.h"

namespace qor::symparse {

namespace {

using sym::SymExpr;
using sym::SymFunc;

// The largest absolute value of a constant exponent: it keeps exact powers small.
constexpr double exponent_limit = 64.0;

struct FunctionName {
    std::string_view name;
    std::optional<SymFunc> func;  // none for sqrt, which is a power
};

constexpr std::array<FunctionName, 19> function_table = {{
    {"sin", SymFunc::Sin},        {"cos", SymFunc::Cos},       {"tan", SymFunc::Tan},       {"sec", SymFunc::Sec},
    {"csc", SymFunc::Csc},        {"cot", SymFunc::Cot},       {"asin", SymFunc::Asin},     {"acos", SymFunc::Acos},
    {"atan", SymFunc::Atan},      {"arcsin", SymFunc::Asin},   {"arccos", SymFunc::Acos},   {"arctan", SymFunc::Atan},
    {"sinh", SymFunc::Sinh},      {"cosh", SymFunc::Cosh},     {"tanh", SymFunc::Tanh},     {"exp", SymFunc::Exp},
    {"log", SymFunc::Log},        {"ln", SymFunc::Log},        {"sqrt", std::nullopt},
}};

const FunctionName* find_function(std::string_view name) noexcept {
    // Every name has 2, 3, 4 or 6 characters: other lengths need no comparison at all.
    if (name.size() < 2 || name.size() > 6 || name.size() == 5) return nullptr;
    for (const FunctionName& entry : function_table)
        if (entry.name.size() == name.size() && entry.name == name) return &entry;
    return nullptr;
}

class TreeEvaluator {
public:
    explicit TreeEvaluator(std::string_view caller_text) : caller_text_(caller_text) {}

    ExpressionReading evaluate(const ExprNode& node) const {
        switch (node.kind) {
            case ExprNodeKind::Int: return sym::make_number(num::Rational(node.integer));
            case ExprNodeKind::Float: return exact_float(node.floating);
            case ExprNodeKind::Name: return named_value(node.name);
            case ExprNodeKind::BinOp: return operation(node);
            case ExprNodeKind::Unary: {
                ExpressionReading operand = evaluate(node.children[0]);
                if (!operand || node.op == '+') return operand;
                return sym::expr_neg(std::move(*operand));
            }
            case ExprNodeKind::Call: return call(node);
            case ExprNodeKind::Opaque:
            case ExprNodeKind::Unsupported: break;
        }
        return unsupported();
    }

private:
    std::unexpected<std::string> unsupported() const {
        return std::unexpected(unsupported_syntax_message(caller_text_));
    }

    static std::unexpected<std::string> too_complex() { return std::unexpected(std::string(too_complex_message)); }

    // The decimal the float prints as, exactly: 0.1 is 1/10, not the double nearest it.
    ExpressionReading exact_float(double value) const {
        if (!std::isfinite(value)) return unsupported();
        py::PyResult<num::Rational> exact = py::fraction_from_decimal_text(num::float_repr(value));
        if (!exact) return unsupported();
        return sym::make_number(std::move(*exact));
    }

    static ExpressionReading named_value(std::string_view name) {
        if (name == "pi") return sym::make_pi();
        if (name == "e") return sym::make_e();
        if (name == "x" || name == "y" || name == "z" || name == "t") return sym::make_symbol(std::string(name));
        return std::unexpected(unknown_name_message(name));
    }

    ExpressionReading operation(const ExprNode& node) const {
        ExpressionReading left = evaluate(node.children[0]);
        if (!left) return left;
        ExpressionReading right = evaluate(node.children[1]);
        if (!right) return right;
        if (node.op != '^' && exceeds_exact_work(node.op, *left, *right)) return too_complex();
        switch (node.op) {
            case '+': return sym::expr_add(std::move(*left), std::move(*right));
            case '-': return sym::expr_add(std::move(*left), sym::expr_neg(std::move(*right)));
            case '*': return sym::expr_mul(std::move(*left), std::move(*right));
            case '/':
                // The divisor as built: 1/(2-2) and 1/sin(pi) are divisions by zero too.
                if (right->is_number() && right->number().sign() == 0)
                    return std::unexpected(std::string(division_by_zero_message));
                return sym::expr_div(std::move(*left), std::move(*right));
            default: {
                const std::optional<double> size = exponent_value(*right);
                if (size && *size > exponent_limit) return std::unexpected(std::string(exponent_limit_message));
                if (exceeds_exact_work('^', *left, *right)) return too_complex();
                return sym::expr_pow(std::move(*left), std::move(*right));
            }
        }
    }

    ExpressionReading call(const ExprNode& node) const {
        const FunctionName* function = find_function(node.name);
        if (!function || node.children.size() != 1 || node.keyword_weight != 0) return unsupported();
        ExpressionReading argument = evaluate(node.children[0]);
        if (!argument) return argument;
        if (!function->func) {
            if (exceeds_root_work(*argument)) return too_complex();
            return sym::expr_sqrt(std::move(*argument));
        }
        return sym::expr_apply(*function->func, std::move(*argument));
    }

    std::string_view caller_text_;
};

}  // namespace

std::optional<double> exponent_value(const sym::SymExpr& exponent) {
    // An exact number beyond the double range has a real value all the same: its size is
    // infinite, never "no value" (x**((9**64)**64) must not pass the limit).
    if (exponent.is_number()) return std::fabs(exponent.number().to_double());
    if (!sym::has_no_free_symbols(exponent)) return std::nullopt;
    const std::optional<double> value = sym::expr_to_float(exponent);
    if (!value) return std::nullopt;
    return std::fabs(*value);
}

ExpressionReading evaluate_expression_tree(const ExprNode& node, std::string_view caller_text) {
    return TreeEvaluator(caller_text).evaluate(node);
}

}  // namespace qor::symparse
