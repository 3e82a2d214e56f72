/*
 * Checks that a parsed syntax tree is evaluated into a symbolic expression. Text is tokenized and
 * parsed with no notation rewrites, then evaluated against the original text and printed;
 * otherwise the evaluator's message is returned. The cases cover the accepted function names and
 * their aliases, the variable names and constants, and how exponent_value sizes an exponent for
 * the limit of 64.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "num/big_integer.h"
#include "num/rational.h"

#include "sym/builders.h"
#include "sym/expr_display.h"
#include "symparse/evaluate_expression_tree.h"
#include "symparse/expr_token.h"
#include "symparse/parse_expression_tree.h"

namespace qor::symparse {
namespace {

// The tree of expression syntax (no notation rewrites), evaluated and printed.
std::string evaluated(std::string_view text) {
    // Each stage that fails returns its own string, so a case can tell which stage stopped.
    const auto tokens = tokenize_expression(text);
    if (!tokens) return "no tokens";
    const auto tree = parse_expression_tree(*tokens);
    if (!tree) return "no tree";
    // The original text is passed along so that messages can quote it, as in unsupported syntax in
    // 'sin()'.
    const ExpressionReading reading = evaluate_expression_tree(*tree, text);
    return reading ? sym::expr_display(*reading) : reading.error();
}

// arcsin, arccos, arctan and ln print as asin, acos, atan and log. Any other call form is reported
// as unsupported syntax quoting the whole text. That includes Abs, unknown names, wrong argument
// counts, keyword or starred arguments, and a call of a call.
TEST(EvaluateExpressionTree, NineteenFunctionNames) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"sin(x)", "sin(x)"},      {"cos(x)", "cos(x)"},      {"tan(x)", "tan(x)"},      {"sec(x)", "sec(x)"},
        {"csc(x)", "csc(x)"},      {"cot(x)", "cot(x)"},      {"asin(x)", "asin(x)"},    {"acos(x)", "acos(x)"},
        {"atan(x)", "atan(x)"},    {"arcsin(x)", "asin(x)"},  {"arccos(x)", "acos(x)"},  {"arctan(x)", "atan(x)"},
        {"sinh(x)", "sinh(x)"},    {"cosh(x)", "cosh(x)"},    {"tanh(x)", "tanh(x)"},    {"exp(x)", "exp(x)"},
        {"log(x)", "log(x)"},      {"ln(x)", "log(x)"},       {"sqrt(x)", "sqrt(x)"},
    };
    for (const auto& c : cases) EXPECT_EQ(evaluated(c.text), c.expected) << c.text;
    for (const char* text : {"Abs(x)", "sinx(x)", "s(x)", "arcsinh(x)", "sin(x, y)", "sin()", "sin(x=1)",
                             "sin(x, base=2)", "sin(*x)", "sin(x)(y)"})
        EXPECT_EQ(evaluated(text), "unsupported syntax in '" + std::string(text) + "'") << text;
}

// Only x, y, z, t, pi and lowercase e are read, and the sum prints with its symbols sorted. E, X,
// pi_, a lone function name and theta are unknown names.
TEST(EvaluateExpressionTree, NamesAndConstants) {
    EXPECT_EQ(evaluated("x + y + z + t"), "t + x + y + z");
    EXPECT_EQ(evaluated("pi + e"), "pi + E");
    for (const char* name : {"E", "X", "pi_", "a", "sin", "theta"})
        EXPECT_EQ(evaluated(name), "unknown name '" + std::string(name) + "' (this capability uses x, y, z, t)");
}

// exponent_value gives the magnitude of a numeric exponent as a double, so -65 gives 65. It gives
// nothing when the exponent contains a symbol or has no real value. That is why x**sqrt(-100)
// passes the limit and prints unevaluated.
TEST(EvaluateExpressionTree, ExponentValue) {
    EXPECT_EQ(exponent_value(sym::make_integer(-65)), 65.0);
    EXPECT_EQ(exponent_value(sym::make_rational(129, 2)), 64.5);
    EXPECT_EQ(exponent_value(sym::make_pi()), 3.141592653589793);
    EXPECT_FALSE(exponent_value(sym::make_symbol("y")));
    EXPECT_FALSE(exponent_value(sym::expr_mul(sym::make_integer(2), sym::make_symbol("x"))));
    EXPECT_FALSE(exponent_value(sym::expr_sqrt(sym::make_integer(-1))));  // no real value: not limited
    EXPECT_EQ(evaluated("x**sqrt(-100)"), "x**(sqrt(-100))");
    // Each power within the limit builds an exponent of 13,000 digits, which must not pass.
    EXPECT_EQ(exponent_value(sym::make_number(num::Rational(num::BigInteger(9).pow(4096)))),
              std::numeric_limits<double>::infinity());
    // (9**64)**64 is 9**4096, whose magnitude is reported as infinity and so fails the limit. The
    // negated exponent fails the same way, because the magnitude is taken.
    EXPECT_EQ(evaluated("x**((9**64)**64)"), "exponents are limited to 64 in size");
    EXPECT_EQ(evaluated("2**(-(9**64)**64)"), "exponents are limited to 64 in size");
}

}  // namespace
}  // namespace qor::symparse
