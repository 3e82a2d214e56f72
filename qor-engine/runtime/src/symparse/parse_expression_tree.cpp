// A recursive-descent reader of the scripting language's expression grammar, loosest
// level first. The formula reader needs only numbers, names, the four operators, powers,
// signs and calls; every other construct is still read, so that a well-formed text is told
// apart from a malformed one, and becomes an Unsupported node carrying its weight.

#include <algorithm>
#include <array>

#include "symparse/parse_expression_tree.h"

namespace qor::symparse {

namespace {

// Keywords of the scripting grammar: none of them may be read as a plain name, and only False,
// True and None may stand as an atom.
constexpr std::array<std::string_view, 35> reserved_words = {
    "False", "None",     "True",  "and",    "as",     "assert", "async", "await", "break",
    "class", "continue", "def",   "del",    "elif",   "else",   "except", "finally", "for",
    "from",  "global",   "if",    "import", "in",     "is",     "lambda", "nonlocal", "not",
    "or",    "pass",     "raise", "return", "try",    "while",  "with",   "yield"};

using Parsed = std::optional<ExprNode>;

// The two-operand levels, loosest first; each reads operands of the next one.
struct OperatorLevel {
    // Tokens are compared with each entry as a whole, so "/" does not match a "//" token.
    std::array<std::string_view, 5> ops;  // unused entries are empty
};
// The levels are numbered from 0 for | up to 5 for the multiplying operators. Only + - * / become
// BinOp nodes; the others become Unsupported. The power ** is absent: parse_factor reads it, and
// it binds tighter than every level here.
constexpr std::array<OperatorLevel, 6> operator_levels = {{
    {{"|"}},
    {{"^"}},
    {{"&"}},
    {{"<<", ">>"}},
    {{"+", "-"}},
    {{"*", "/", "//", "%", "@"}},
}};

// Walks the token span with a single cursor that never passes the final End token. Each parse_
// method either returns a node whose weight already counts everything it consumed, or returns none
// for malformed text.
class Parser {
public:
    explicit Parser(std::span<const ExprToken> tokens) : tokens_(tokens) {}

    // The whole text: an item, or a tuple of items, then End.
    Parsed parse_expression_tree() {
        Parsed first = parse_item();
        if (!first) return std::nullopt;
        ExprNode result = std::move(*first);
        if (peek().is_op(",")) {
            // A tuple weighs its items plus 2: "1, 2" weighs 1 + 2 + 1 = 4.
            std::size_t weight = result.weight + 2;
            while (peek().is_op(",")) {
                advance();
                // A trailing comma ends the tuple, so "x," is a tuple of one item.
                if (peek().kind == ExprTokenKind::End) break;
                Parsed item = parse_item();
                if (!item) return std::nullopt;
                weight += item->weight;
            }
            result = ExprNode::make_unsupported(weight);
        }
        // Any token left over before End makes the whole text malformed.
        if (peek().kind != ExprTokenKind::End) return std::nullopt;
        return result;
    }

private:
    const ExprToken& peek(std::size_t ahead = 0) const noexcept {
        // The list always ends with End, and nothing reads past it.
        return tokens_[std::min(position_ + ahead, tokens_.size() - 1)];
    }
    void advance() noexcept {
        if (position_ + 1 < tokens_.size()) ++position_;
    }
    bool accept_op(std::string_view op) noexcept {
        if (!peek().is_op(op)) return false;
        advance();
        return true;
    }
    bool accept_name(std::string_view name) noexcept {
        if (!peek().is_name(name)) return false;
        advance();
        return true;
    }
    bool next_is_plain_name(std::size_t ahead = 0) const noexcept {
        // Keywords such as `in` or `if` are not names, even though they are Name tokens.
        return peek(ahead).kind == ExprTokenKind::Name && !is_reserved_word(peek(ahead).text);
    }

    // A starred item, an assignment expression, or a test.
    Parsed parse_item() {
        // A starred item reads its operand at the `|` level and weighs 2 more than it.
        if (accept_op("*")) {
            Parsed operand = parse_operator_level(0);
            if (!operand) return std::nullopt;
            return ExprNode::make_unsupported(2 + operand->weight);
        }
        Parsed value = parse_test();
        if (!value) return std::nullopt;
        // An assignment expression weighs both sides plus 1.
        if (accept_op(":=")) {
            Parsed assigned = parse_test();
            if (!assigned) return std::nullopt;
            return ExprNode::make_unsupported(value->weight + assigned->weight + 1);
        }
        return value;
    }

    // A lambda, or an `or` chain with an optional conditional.
    Parsed parse_test() {
        // Only plain names and the listed operators may come between `lambda` and `:`, and each
        // name adds 2. Reaching End first fails, because End is neither. Example: lambda a, b: a
        // weighs 2 + 2·2 + 2 = 8.
        if (accept_name("lambda")) {
            std::size_t parameters = 0;
            while (!accept_op(":")) {
                const ExprToken& token = peek();
                if (next_is_plain_name()) {
                    ++parameters;
                } else if (!(token.is_op("*") || token.is_op(",") || token.is_op("/") || token.is_op("=") ||
                             token.is_op("**"))) {
                    return std::nullopt;
                }
                advance();
            }
            Parsed body = parse_test();
            if (!body) return std::nullopt;
            return ExprNode::make_unsupported(body->weight + 2 * parameters + 2);
        }
        Parsed value = parse_keyword_chain("or");
        if (!value) return std::nullopt;
        // A conditional needs both `if` and `else`; it weighs its three parts plus 1.
        if (!accept_name("if")) return value;
        Parsed condition = parse_keyword_chain("or");
        if (!condition || !accept_name("else")) return std::nullopt;
        Parsed alternative = parse_test();
        if (!alternative) return std::nullopt;
        return ExprNode::make_unsupported(value->weight + condition->weight + alternative->weight + 1);
    }

    // Operands joined by `or` (each an `and` chain) or by `and` (each a `not` test).
    Parsed parse_keyword_chain(std::string_view keyword) {
        // An `or` chain reads `and` chains, and an `and` chain reads not-tests; this nesting makes
        // `and` bind tighter than `or`.
        const auto operand = [this, keyword]() -> Parsed {
            return keyword == "or" ? parse_keyword_chain("and") : parse_not_test();
        };
        Parsed first = operand();
        // A single operand comes back unchanged, so a plain x is not made Unsupported.
        if (!first || !peek().is_name(keyword)) return first;
        // The 2 is counted once, however many operands there are: a or b or c weighs 2 + 2 + 2 + 2
        // = 8.
        std::size_t weight = first->weight + 2;
        while (accept_name(keyword)) {
            Parsed next = operand();
            if (!next) return std::nullopt;
            weight += next->weight;
        }
        return ExprNode::make_unsupported(weight);
    }

    // Consumes a comparison operator when one comes next.
    bool accept_comparison() noexcept {
        // Tokens are compared whole, so "<" never consumes a "<=" token.
        for (std::string_view op : {"==", "!=", "<", ">", "<=", ">="})
            if (accept_op(op)) return true;
        if (accept_name("in")) return true;
        if (accept_name("is")) {
            // `is not` is read as one comparison operator.
            accept_name("not");
            return true;
        }
        // `not in` needs two tokens of lookahead, since a lone `not` here is not a comparison.
        if (peek().is_name("not") && peek(1).is_name("in")) {
            advance();
            advance();
            return true;
        }
        return false;
    }

    Parsed parse_not_test() {
        if (accept_name("not")) {
            Parsed operand = parse_not_test();
            if (!operand) return std::nullopt;
            return ExprNode::make_unsupported(operand->weight + 2);
        }
        Parsed first = parse_operator_level(0);
        if (!first) return std::nullopt;
        std::size_t weight = first->weight;
        std::size_t comparisons = 0;
        while (true) {
            // A `not` after an operand that `in` does not follow is malformed, as in "x not y".
            if (peek().is_name("not") && !peek(1).is_name("in")) return std::nullopt;
            if (!accept_comparison()) break;
            Parsed next = parse_operator_level(0);
            if (!next) return std::nullopt;
            weight += next->weight;
            ++comparisons;
        }
        if (comparisons == 0) return first;
        // Example: a < b < c weighs 2 + 2 + 2, plus 2 for the comparisons, plus 1 = 9.
        return ExprNode::make_unsupported(weight + comparisons + 1);
    }

    // The operator of `level` that comes next, if any.
    std::optional<std::string_view> level_operator(std::size_t level) const noexcept {
        const ExprToken& token = peek();
        if (token.kind != ExprTokenKind::Op) return std::nullopt;
        for (std::string_view op : operator_levels[level].ops)
            if (!op.empty() && token.text == op) return op;
        return std::nullopt;
    }

    Parsed parse_operator_level(std::size_t level) {
        const auto operand = [this, level]() -> Parsed {
            // The loop below makes each level left-associative: a-b-c is (a-b)-c.
            return level + 1 < operator_levels.size() ? parse_operator_level(level + 1) : parse_factor();
        };
        Parsed left = operand();
        if (!left) return std::nullopt;
        while (const std::optional<std::string_view> op = level_operator(level)) {
            advance();
            Parsed right = operand();
            if (!right) return std::nullopt;
            if (*op == "+" || *op == "-" || *op == "*" || *op == "/") {
                left = ExprNode::make_binop(op->front(), std::move(*left), std::move(*right));
            } else {
                // Example: a % b weighs a + b + 2, as a BinOp would.
                left = ExprNode::make_unsupported(left->weight + right->weight + 2);
            }
        }
        return left;
    }

    Parsed parse_factor() {
        // A sign reads a whole factor, power included: -x**2 is -(x**2), and --x gives two Unary
        // nodes.
        if (peek().is_op("+") || peek().is_op("-")) {
            const char sign = peek().text.front();
            advance();
            Parsed operand = parse_factor();
            if (!operand) return std::nullopt;
            return ExprNode::make_unary(sign, std::move(*operand));
        }
        if (accept_op("~")) {
            Parsed operand = parse_factor();
            if (!operand) return std::nullopt;
            return ExprNode::make_unsupported(operand->weight + 2);
        }
        // `await` is refused here rather than read as a name.
        if (peek().is_name("await")) return std::nullopt;
        Parsed base = parse_primary();
        // The exponent is itself a factor, so powers group to the right (2**3**2 is 2**(3**2)) and
        // may carry a sign (2**-1).
        if (!base || !accept_op("**")) return base;
        Parsed exponent = parse_factor();
        if (!exponent) return std::nullopt;
        return ExprNode::make_binop('^', std::move(*base), std::move(*exponent));
    }

    Parsed parse_atom() {
        const ExprToken& token = peek();
        switch (token.kind) {
            case ExprTokenKind::Number: {
                advance();
                return parse_number(token.text);
            }
            case ExprTokenKind::Name: {
                // These three keywords are literal atoms; every other reserved word cannot start
                // an atom.
                if (token.text == "False" || token.text == "True" || token.text == "None") {
                    advance();
                    return ExprNode::make_opaque();
                }
                if (is_reserved_word(token.text)) return std::nullopt;
                advance();
                return ExprNode::make_name(token.text);
            }
            case ExprTokenKind::String: {
                while (peek().kind == ExprTokenKind::String) advance();
                return ExprNode::make_opaque();
            }
            case ExprTokenKind::Op: break;
            case ExprTokenKind::End: return std::nullopt;
        }
        if (accept_op("...")) return ExprNode::make_opaque();
        if (!accept_op("(")) return std::nullopt;
        // An empty tuple "()" weighs 2.
        if (accept_op(")")) return ExprNode::make_unsupported(2);
        Parsed first = parse_item();
        if (!first) return std::nullopt;
        // A parenthesized generator must close right after its clauses.
        if (peek().is_name("for")) {
            Parsed generator = parse_comprehension(first->weight);
            if (!generator || !accept_op(")")) return std::nullopt;
            return generator;
        }
        if (accept_op(")")) return first;  // grouping: parentheses add no weight
        if (!accept_op(",")) return std::nullopt;
        // "(a, b)" weighs a + b + 2; "(a,)" is accepted too.
        std::size_t weight = first->weight + 2;
        while (!accept_op(")")) {
            Parsed item = parse_item();
            if (!item) return std::nullopt;
            weight += item->weight;
            // Each item must be followed by a comma or the closing parenthesis.
            if (!accept_op(",") && !peek().is_op(")")) return std::nullopt;
        }
        return ExprNode::make_unsupported(weight);
    }

    Parsed parse_primary() {
        Parsed result = parse_atom();
        while (result) {
            if (accept_op(".")) {
                if (!next_is_plain_name()) return std::nullopt;
                advance();
                // An attribute access weighs 2 more than its object.
                result = ExprNode::make_unsupported(result->weight + 2);
            } else if (accept_op("(")) {
                // Calls chain: in f(x)(y), the second call's callee is a Call node, so it becomes
                // Unsupported.
                result = parse_call(std::move(*result));
            } else {
                break;
            }
        }
        return result;
    }

    // The arguments of a call whose "(" was just read, and the call itself.
    Parsed parse_call(ExprNode called) {
        std::vector<ExprNode> positional;
        std::size_t keyword_weight = 0;
        std::size_t star_weight = 0;
        bool has_star_or_generator = false;
        bool positional_closed = false;  // after a keyword or a ** argument
        while (!accept_op(")")) {
            // A keyword argument needs a name and then an `=` token; "==" is a separate token, so
            // f(a == b) is positional.
            if (next_is_plain_name() && peek(1).is_op("=")) {
                advance();
                advance();
                Parsed value = parse_test();
                if (!value) return std::nullopt;
                keyword_weight += value->weight + 1;
                positional_closed = true;
            } else if (accept_op("**")) {
                Parsed value = parse_test();
                if (!value) return std::nullopt;
                star_weight += value->weight + 1;
                has_star_or_generator = true;
                positional_closed = true;
            } else if (accept_op("*")) {
                Parsed value = parse_test();
                if (!value) return std::nullopt;
                star_weight += value->weight + 2;
                has_star_or_generator = true;
            } else {
                Parsed value = parse_test();
                if (!value) return std::nullopt;
                if (peek().is_name("for")) {
                    Parsed generator = parse_comprehension(value->weight);
                    if (!generator) return std::nullopt;
                    star_weight += generator->weight;
                    has_star_or_generator = true;
                } else {
                    // A positional argument after a keyword or a ** argument is malformed; a *
                    // argument does not close the positional ones.
                    if (positional_closed) return std::nullopt;
                    positional.push_back(std::move(*value));
                }
            }
            if (!accept_op(",") && !peek().is_op(")")) return std::nullopt;
        }
        // Only a plain name with no starred or generator argument becomes a Call. The evaluator
        // then checks its name, its single positional argument and its zero keyword weight.
        if (called.kind == ExprNodeKind::Name && !has_star_or_generator)
            return ExprNode::make_call(called.name, std::move(positional), keyword_weight);
        // Anything else weighs the callee plus 1 plus all its arguments; for example obj.f(x)
        // weighs (2 + 2) + 1 + 2 = 7.
        std::size_t weight = keyword_weight + star_weight + called.weight + 1;
        for (const ExprNode& argument : positional) weight += argument.weight;
        return ExprNode::make_unsupported(weight);
    }

    // The `for ... in ... if ...` clauses after an element of the given weight.
    Parsed parse_comprehension(std::size_t element_weight) {
        // The element weighs 1 more. Each `for` clause adds its target, its iterable and 1; each
        // `if` clause adds its condition.
        std::size_t weight = element_weight + 1;
        while (accept_name("for")) {
            // The target is read at the `|` level, below comparisons, so its `in` is not consumed
            // as a comparison.
            Parsed target = parse_operator_level(0);
            if (!target || !accept_name("in")) return std::nullopt;
            // The iterable is an `or` chain, not a test, so a following `if` starts a filter
            // rather than a conditional.
            Parsed iterable = parse_keyword_chain("or");
            if (!iterable) return std::nullopt;
            weight += target->weight + iterable->weight + 1;
            while (accept_name("if")) {
                Parsed condition = parse_keyword_chain("or");
                if (!condition) return std::nullopt;
                weight += condition->weight;
            }
        }
        return ExprNode::make_unsupported(weight);
    }

    // A view of the caller's tokens: they must outlive the parser.
    std::span<const ExprToken> tokens_;
    std::size_t position_ = 0;
};

}  // namespace

bool is_reserved_word(std::string_view word) noexcept {
    return std::find(reserved_words.begin(), reserved_words.end(), word) != reserved_words.end();
}

std::optional<ExprNode> parse_expression_tree(std::span<const ExprToken> tokens) {
    // peek and advance rely on the last token being End, so a list without it is refused before
    // parsing.
    if (tokens.empty() || tokens.back().kind != ExprTokenKind::End) return std::nullopt;
    return Parser(tokens).parse_expression_tree();
}

}  // namespace qor::symparse
