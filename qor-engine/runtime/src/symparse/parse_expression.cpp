/*
 * Reads formula text from start to end. It trims and bounds the text, runs the notation rewrites
 * in a fixed order, tokenizes and parses the result into a weighted tree, refuses a tree that is
 * too heavy, and then evaluates it into an exact expression. Each stage returns its user message
 * as soon as it fails. The cannot-read and unsupported-syntax messages quote the caller's own
 * text, not the rewritten one. A result that holds zoo or nan is refused after evaluation.
 */
#include "symparse/parse_expression.h"

#include <optional>
#include <utility>
#include <vector>

#include "symparse/evaluate_expression_tree.h"
#include "symparse/expr_token.h"
#include "symparse/notation.h"
#include "symparse/parse_expression_tree.h"
#include "symparse/reader_messages.h"
#include "text/utf8.h"

namespace qor::symparse {

namespace {

// Characters of the caller's text, white space included.
constexpr std::size_t max_text_characters = 300;
// The weight at which a tree is too complex to evaluate.
constexpr std::size_t complexity_limit = 160;

// Whether the expression holds zoo or nan anywhere.
bool contains_undefined(const sym::SymExpr& x) noexcept {
    // Recurses through sums, products, powers and function arguments; numbers, symbols and
    // constants fall to the default.
    switch (x.kind()) {
        case sym::ExprKind::ComplexInfinity:
        case sym::ExprKind::Undefined: return true;
        case sym::ExprKind::Add:
        case sym::ExprKind::Mul:
            for (const sym::SymExpr& child : x.children())
                if (contains_undefined(child)) return true;
            return false;
        case sym::ExprKind::Pow: return contains_undefined(x.base()) || contains_undefined(x.exponent());
        case sym::ExprKind::Func: return contains_undefined(x.argument());
        default: return false;
    }
}

std::unexpected<std::string> failure(std::string_view message) { return std::unexpected(std::string(message)); }

}  // namespace

ExpressionReading parse_expression(std::string_view text) {
    const std::string_view trimmed = text::trim_white_space(text);
    // Empty text and text that is too long share one message.
    if (trimmed.empty()) return failure(missing_or_too_long_message);
    // The count is taken in code points of the untrimmed text, so white space around the formula
    // counts toward the 300.
    if (text::code_point_count(text) > max_text_characters) return failure(missing_or_too_long_message);

    // Each rewrite needs the ones before it: ^ must already be ** and brackets already parentheses
    // before move_function_powers looks for `**` and the closing parenthesis. For example, sin²(x)
    // becomes sin**2(x), then (sin(x))**2.
    std::string working = replace_math_characters(trimmed);
    working = brackets_to_parentheses(std::move(working));
    working = move_function_powers(std::move(working));
    // Words are split before implicit products are inserted: 2xy becomes 2x*y, then 2*x*y.
    working = split_variable_words(std::move(working));
    working = insert_implicit_products(std::move(working));

    const std::optional<std::vector<ExprToken>> tokens = tokenize_expression(working);
    if (!tokens) return std::unexpected(cannot_read_message(text));
    const std::optional<ExprNode> tree = parse_expression_tree(*tokens);
    if (!tree) return std::unexpected(cannot_read_message(text));
    // The weight is checked before any exact arithmetic is done; a weight of exactly 160 is
    // already refused.
    if (expression_tree_size(*tree) >= complexity_limit) return failure(too_complex_message);

    ExpressionReading value = evaluate_expression_tree(*tree, text);
    // Only a successful result is inspected; a failure from evaluation passes through with its own
    // message.
    if (value && contains_undefined(*value)) return failure(undefined_message);
    return value;
}

}  // namespace qor::symparse
