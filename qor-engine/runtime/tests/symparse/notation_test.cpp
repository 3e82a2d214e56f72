/*
 * Checks the text rewrites that turn written math into expression syntax before tokenizing.
 * rewritten runs the stages in a fixed order: character replacement, brackets to parentheses,
 * moving function powers behind their argument, splitting words of variable letters, then
 * inserting implicit products. Each stage works on the previous stage's output.
 */
#include <gtest/gtest.h>

#include <string>

#include "symparse/notation.h"

namespace qor::symparse {
namespace {

// The working text after all the notation stages, as the tokenizer receives it.
std::string rewritten(std::string_view text) {
    // Characters are replaced first, so ^ and superscripts already read as ** when function powers
    // are moved, as the sin^2(x) row shows.
    std::string working = replace_math_characters(text);
    working = brackets_to_parentheses(std::move(working));
    working = move_function_powers(std::move(working));
    working = split_variable_words(std::move(working));
    return insert_implicit_products(std::move(working));
}

// A function power moves only when an opening parenthesis follows its digits. A word splits only
// into single letters such as x, y, e and t, so xpi, ab and theta stay. Scientific numbers such as
// 2e5 and 1.5E-3 are kept, while 2e becomes 2*e and the spaced 2 e5 is left alone. Products are
// inserted between a digit and a letter or parenthesis, and between closing and opening
// parentheses.
TEST(FormulaNotation, RewritesIntoExpressionSyntax) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"x^2", "x**2"},
        {"x\u00b2+x\u00b3", "x**2+x**3"},
        {"3\u00b74", "3*4"},
        {"3\u00d74", "3*4"},
        {"2\u2212x", "2-x"},
        {"2\u03c0", "2*pi"},
        {"\u03b8", "theta"},
        {"[x+1]{x-1}", "(x+1)*(x-1)"},
        {"sin^2(x)", "(sin(x))**2"},
        {"sin ** 2 (x) + 1", "(sin(x))**2 + 1"},
        {"sinh**2(x)", "(sinh(x))**2"},
        {"sin**2 x", "sin**2*x"},  // no function power; only the digit before a letter
        {"sin**2(x", "sin**2*(x"},
        {"sin^2(cos(x)+1)", "(sin(cos(x)+1))**2"},
        {"xy", "x*y"},
        {"ext", "e*x*t"},
        {"xpi", "xpi"},
        {"2xy", "2*x*y"},
        {"x(x+1)", "x*(x+1)"},
        {"xy(2)", "x*y*(2)"},
        {"pi(2)", "pi*(2)"},
        {"sin(x)", "sin(x)"},
        {"ln(x)", "ln(x)"},
        {"ab(x)", "ab(x)"},
        {"theta", "theta"},
        {"x2y", "x2*y"},
        {"2x", "2*x"},
        {"3 (x+1)", "3*(x+1)"},
        {"2e5", "2e5"},
        {"1.5E-3", "1.5E-3"},
        {"2e", "2*e"},
        {"2 e5", "2 e5"},
        {"(x+1)(x-1)", "(x+1)*(x-1)"},
        {"(x+1) (x-1)", "(x+1)*(x-1)"},
        {"sin(x)cos(x)", "sin(x)*cos(x)"},
        {"(x)2", "(x)*2"},
        {"2x3y", "2*x3*y"},
        {"x_y", "x_y"},
    };
    for (const auto& c : cases) EXPECT_EQ(rewritten(c.text), c.expected) << c.text;
}

// Only the first four function powers are moved; the fifth, csc**2(x), is left as written.
TEST(FormulaNotation, RewritesAtMostFourFunctionPowers) {
    EXPECT_EQ(move_function_powers("sin**2(x)+cos**2(x)+tan**2(x)+sec**2(x)+csc**2(x)"),
              "(sin(x))**2+(cos(x))**2+(tan(x))**2+(sec(x))**2+csc**2(x)");
}

// fixed_sub applies a regular expression with group references to the text. When the text is not
// UTF-8, the pattern engine refuses it and the text comes back unchanged.
TEST(FormulaNotation, FixedSubstitutionLeavesTextItCannotSearch) {
    EXPECT_EQ(fixed_sub("(\\d)([a-z])", "\\1*\\2", "2x+3y"), "2*x+3*y");
    EXPECT_EQ(fixed_sub("(\\d)([a-z])", "\\1*\\2", "2x\xff"), "2x\xff");  // not UTF-8: the engine refuses it
}

}  // namespace
}  // namespace qor::symparse
