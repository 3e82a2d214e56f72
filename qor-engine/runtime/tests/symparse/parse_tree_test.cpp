/*
 * Checks the expression reader end to end: each text is tokenized, parsed into an ExprNode tree,
 * and compared through a compact printed shape and through expression_tree_size. read_tree stops
 * at the first stage that fails, and read_shape turns that failure into the word "fails", so
 * refusals are compared like any other shape. Constructs the reader parses but does not model come
 * back as Unsupported nodes with a weight, and literals whose value it does not keep come back as
 * Opaque. Later tests cover precedence, line handling, number and name rules, and deep or
 * malformed input.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "symparse/expr_token.h"
#include "symparse/parse_expression_tree.h"

namespace qor::symparse {
namespace {

// A tokenizer refusal and a parse refusal both give an empty result, and the tokens are parsed
// only when tokenizing succeeded.
std::optional<ExprNode> read_tree(std::string_view text) {
    const auto tokens = tokenize_expression(text);
    if (!tokens) return std::nullopt;
    return parse_expression_tree(*tokens);
}

// A compact picture of a tree: (^ x 2), (- x), sin[x], 3, 1.5, ?7 for Unsupported of weight 7.
std::string shape(const ExprNode& node) {
    switch (node.kind) {
        case ExprNodeKind::Int: return node.integer.to_decimal();
        // std::to_string writes six decimals, so "1.5" prints 1.500000 and an overflowing literal
        // prints inf.
        case ExprNodeKind::Float: {
            std::string text = std::to_string(node.floating);
            return text;
        }
        case ExprNodeKind::Opaque: return "opaque";
        case ExprNodeKind::Name: return node.name;
        case ExprNodeKind::BinOp:
            return std::string("(") + node.op + " " + shape(node.children[0]) + " " + shape(node.children[1]) + ")";
        case ExprNodeKind::Unary: return std::string("(") + node.op + " " + shape(node.children[0]) + ")";
        case ExprNodeKind::Call: {
            std::string text = node.name + "[";
            // The first argument gets no leading space and later ones get one, and a keyword part
            // is appended with its weight, so "sin(x=1)" prints "sin[ kw2]" with an empty argument
            // list before it.
            for (std::size_t k = 0; k < node.children.size(); ++k) text += (k ? " " : "") + shape(node.children[k]);
            if (node.keyword_weight) text += " kw" + std::to_string(node.keyword_weight);
            return text + "]";
        }
        case ExprNodeKind::Unsupported: return "?" + std::to_string(node.weight);
    }
    // Reached only for a kind value outside the listed cases, which gives empty text.
    return "";
}

std::string read_shape(std::string_view text) {
    const std::optional<ExprNode> tree = read_tree(text);
    return tree ? shape(*tree) : "fails";
}

// The expected weights fit this rule: a name counts 2, a number 1, each binary or unary operator 2
// more, a call 3 plus its arguments and keyword weight, and parentheses nothing. So "x*y+1" is 2 +
// 2 + 2 for the product, then + 1 + 2 = 9, and "sin(x=1)" is 3 + 2 = 5.
TEST(ExpressionTree, WeightsOfTheBasicNodes) {
    const struct {
        const char* text;
        const char* shape;
        std::size_t weight;
    } cases[] = {
        {"x**2", "(^ x 2)", 5},
        {"-x", "(- x)", 4},
        {"sin(x)", "sin[x]", 5},
        {"(x)", "x", 2},
        {"((x))", "x", 2},
        {"1.5", "1.500000", 1},
        {"x*y+1", "(+ (* x y) 1)", 9},
        {"f(x, 2)", "f[x 2]", 6},
        {"sin(x=1)", "sin[ kw2]", 5},
    };
    for (const auto& c : cases) {
        const std::optional<ExprNode> tree = read_tree(c.text);
        ASSERT_TRUE(tree) << c.text;
        EXPECT_EQ(shape(*tree), c.shape) << c.text;
        EXPECT_EQ(expression_tree_size(*tree), c.weight) << c.text;
    }
}

// Power groups to the right and binds tighter than a leading minus, yet its right operand may
// itself be negated; minus and division group to the left, and signs may repeat.
TEST(ExpressionTree, PrecedenceAndAssociativity) {
    const struct {
        const char* text;
        const char* shape;
    } cases[] = {
        {"2**3**2", "(^ 2 (^ 3 2))"},
        {"-2**2", "(- (^ 2 2))"},
        {"2**-1", "(^ 2 (- 1))"},
        {"1-2-3", "(- (- 1 2) 3)"},
        {"1+2*3", "(+ 1 (* 2 3))"},
        {"8/2/2", "(/ (/ 8 2) 2)"},
        {"--x", "(- (- x))"},
        {"+x", "(+ x)"},
        {"(x+1)*(x-1)", "(* (+ x 1) (- x 1))"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_shape(c.text), c.shape) << c.text;
}

// Constructs the formula reader cannot use are still read, weighed, and left for the
// evaluation to refuse.
TEST(ExpressionTree, ReadsTheLanguageItCannotUse) {
    // Each case expects "?" with the Unsupported node's weight, or "opaque" for string, boolean,
    // None, ellipsis and imaginary literals; the lambda with a default value is the only refusal
    // in this table.
    const struct {
        const char* text;
        const char* shape;
    } cases[] = {
        {"x > 1", "?5"},  // operands 2 + 1, then one comparison + 1
        {"1 < x <= 2", "?7"},
        {"x is not None", "?5"},
        {"x not in y", "?6"},
        {"x and y", "?6"},
        {"x and y or z", "?10"},
        {"not x", "?4"},
        {"x if y else z", "?7"},
        {"lambda t: t", "?6"},
        {"lambda: 1", "?3"},
        {"lambda *a, b, **k: a", "?10"},
        {"lambda a=2: a", "fails"},  // a default value is no parameter name
        {"x % 2", "?5"},
        {"x // 2", "?5"},
        {"x | y", "?6"},
        {"x << 1 & 3", "?8"},
        {"~x", "?4"},
        {"x.real", "?4"},
        {"f(x, base=2)", "f[x kw2]"},
        {"f(*x)", "?7"},
        {"f(**x)", "?6"},
        {"f(x for x in y if x)", "?13"},
        {"(x for x in y)", "?8"},
        {"x(1)(2)", "?6"},  // a call of a call is no Call node
        {"(x, y)", "?6"},
        {"(x,)", "?4"},
        {"x, y", "?6"},
        {"x, y,", "?6"},
        {"()", "?2"},
        {"(*x,)", "?6"},
        {"(y := 1)", "?4"},
        {"'text'", "opaque"},
        {"'a' \"b\"", "opaque"},
        {"True", "opaque"},
        {"None", "opaque"},
        {"...", "opaque"},
        {"2j", "opaque"},
        {"1.5e3J", "opaque"},
        {"r'x'", "opaque"},
        {"Rb\"x\"", "opaque"},
        {"f'x'", "opaque"},
        {"rr'x'", "opaque"},
        {"'''a\n'b'''", "opaque"},
        {"'a\\'b'", "opaque"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_shape(c.text), c.shape) << c.text;
}

// Text that is not one complete expression is refused, including empty text, a lone comment,
// statements, unbalanced brackets, unterminated strings, a positional argument after a keyword or
// ** argument, subscripts and stray symbols.
TEST(ExpressionTree, RefusesWhatIsNotAnExpression) {
    for (const char* text : {"x if y", "x y", "x = 1", "(x", "x)", "'abc", "lambda 1: 2", "x . if", "", "# note",
                             "x += 1", "x;", "x -> y", "await x", "x not y", "if", "f(x=1, 2)", "f(**k, 2)",
                             "f(x y)", "x $ y", "x ? y", "x ! y", "ab'x'", "x +\\ 1", "x\\", "'a\nb'", "\"\"\"a",
                             "f(x", "x[1]", "1_", "(x for x)", "x.1", "{", "2 e5", "x . None", "not", "x is", "*",
                             "-", "'a\\"})
        EXPECT_EQ(read_shape(text), "fails") << text;
}

// Outside brackets a line break ends the expression, so "x+1\n2" fails, while blank and
// comment-only lines after it are dropped. Inside brackets, or after a backslash directly followed
// by \n or a lone \r, the break is skipped, but a backslash before \r\n is refused.
TEST(ExpressionTree, LinesCommentsAndContinuations) {
    const struct {
        const char* text;
        const char* shape;
    } cases[] = {
        {"x+1 # note", "(+ x 1)"},
        {"x+1\n# note", "(+ x 1)"},
        {"x+1\n\n   \n#a\r\n", "(+ x 1)"},
        {"x+1\r\n", "(+ x 1)"},
        {"x+1\n2", "fails"},
        {"(x +\n1)", "(+ x 1)"},
        {"(x +\r\n1)", "(+ x 1)"},
        {"x +\\\n1", "(+ x 1)"},
        {"x +\\\r1", "(+ x 1)"},
        {"x +\\\r\n1", "fails"},
        {"x\t+\f1", "(+ x 1)"},
        {"# note", "fails"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_shape(c.text), c.shape) << c.text;
}

// Leading zeros are refused unless every digit is zero, underscores must sit between digits,
// integers keep all their digits however many there are, and a float that overflows reads as
// infinity; hex prefixes are refused.
TEST(ExpressionTree, NumberLiterals) {
    const struct {
        const char* text;
        const char* shape;
    } cases[] = {
        {"012", "fails"},
        {"00", "0"},
        {"1_000", "1000"},
        {"1__0", "fails"},
        {"1_x", "fails"},
        {"1_", "fails"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"1.5", "1.500000"},
        {".5", "0.500000"},
        {"5.", "5.000000"},
        {"2e5", "200000.000000"},
        {"1.5e-3", "0.001500"},
        {"1E+2", "100.000000"},
        {"1e999", "inf"},
        {"1.2.3", "fails"},
        {"1e", "fails"},
        {"1e+", "fails"},
        {"1a", "fails"},
        {"0x10", "fails"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_shape(c.text), c.shape) << c.text;
}

// Names may use Unicode letters, and after the first character digits such as the Arabic-Indic
// one. Every listed reserved word is refused as an expression on its own, while "print" and
// lower-case "true" are ordinary names.
TEST(ExpressionTree, NamesAndReservedWords) {
    EXPECT_EQ(read_shape("theta"), "theta");
    EXPECT_EQ(read_shape("_a1"), "_a1");
    EXPECT_EQ(read_shape("\xce\xb1\xd9\xa2"), "\xce\xb1\xd9\xa2");  // Greek alpha then an Arabic-Indic digit
    EXPECT_EQ(read_shape("x\xe2\x82\x82"), "x\xe2\x82\x82");        // x with a subscript two (numeric)
    EXPECT_EQ(read_shape("\xe2\x88\x9a" "x"), "fails");              // the square root sign is no letter
    for (const char* word : {"and", "as", "assert", "async", "break", "class", "continue", "def", "del", "elif",
                             "else", "except", "finally", "for", "from", "global", "if", "import", "in", "is",
                             "lambda", "nonlocal", "not", "or", "pass", "raise", "return", "try", "while", "with",
                             "yield", "await"}) {
        EXPECT_TRUE(is_reserved_word(word)) << word;
        EXPECT_EQ(read_shape(word), "fails") << word;
    }
    EXPECT_FALSE(is_reserved_word("print"));
    EXPECT_FALSE(is_reserved_word("true"));
}

// 149 nested parentheses, 299 stacked minus signs (weight 2 + 2·299 = 600) and a power tower all
// parse. The tower grows by "**x" from "x" until it reaches 300 bytes, so it stops at 301 bytes
// with 100 power operators.
TEST(ExpressionTree, HostileTextNeitherCrashesNorRecursesAway) {
    std::string nested = std::string(149, '(') + "x" + std::string(149, ')');
    EXPECT_EQ(read_shape(nested), "x");
    std::string signs = std::string(299, '-') + "x";
    const std::optional<ExprNode> negated = read_tree(signs);
    ASSERT_TRUE(negated);
    EXPECT_EQ(expression_tree_size(*negated), 2 + 2 * 299);
    std::string tower = "x";
    while (tower.size() < 300) tower += "**x";
    EXPECT_TRUE(read_tree(tower));
    // The explicit length keeps the NUL byte in the text, where a plain C string would end. After
    // it, control bytes, a 0xFF byte in a name or a string, and a cut-off multibyte sequence must
    // all fail.
    EXPECT_EQ(read_shape(std::string("x\0y", 3)), "fails");
    EXPECT_EQ(read_shape("x\x01"), "fails");
    EXPECT_EQ(read_shape("x\xff"), "fails");
    EXPECT_EQ(read_shape("'\xff"), "fails");
    EXPECT_EQ(read_shape("\xe2\x82"), "fails");
}

}  // namespace
}  // namespace qor::symparse
