/*
 * Tests four formula analyses on formulas written as JSON-like text and built by formula():
 * log_magnitude (decades of the magnitude), formula_sign, decade_is_reliable and
 * formula_uses_log1p. Each test runs a table of text and expected result, and streams the text so
 * that a failure names its case. The symbol "w" is absent from every SymbolTable, so it stands for
 * an unknown value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "expr/formula_analysis.h"
#include "expr/formula_support.h"
#include "num/math_log10.h"

namespace qor::expr {
namespace {

using testing::formula;

// Named constants for the expected results: inf is a symbol value, and none is the empty optional
// meaning "no answer".
const double inf = std::numeric_limits<double>::infinity();
const std::optional<double> none;

// 10 to the power of a number, which log_magnitude takes as exactly that number of decades.
std::string ten_to(const char* exponent) { return std::string(R"({"^": [{"n": 10}, {"n": )") + exponent + "}]}"; }

// Builds a two-term sum, used below with ten_to to make sums whose terms overflow.
std::string sum_of(const std::string& a, const std::string& b) { return R"({"+": [)" + a + ", " + b + "]}"; }

TEST(LogMagnitude, DirectValuesProductsPowersAndDominantTerms) {
    using num::math_log10;
    // "x" is -1000, so its magnitude has 3 decades whatever the sign; "zero" has no logarithm and
    // gives none.
    const SymbolTable symbols{{"x", -1000.0}, {"zero", 0.0}};
    // Expected decades are multiplied by math_log10(10.0) itself, so the checks follow whatever
    // that function returns for 10.
    const double ten = math_log10(10.0);
    // The first case is log10(1e20 + 1e10) = 20 + log10(1 + 1e-10) ≈ 20 + 4.343e-11.
    const std::pair<std::string, std::optional<double>> cases[] = {
        {R"({"+": [{"n": 1e20}, {"n": 1e10}]})", 20.00000000004343},  // the sum itself, when it can be formed
        {R"({"n": -100})", math_log10(100.0)},
        {R"({"s": "x"})", math_log10(1000.0)},
        {R"({"c": [3, 4]})", math_log10(5.0)},
        {R"({"s": "zero"})", none},
        {R"({"s": "w"})", none},
        // Sums that overflow: a term more than 17 decades above every other decides.
        {sum_of(ten_to("400"), R"({"n": 1})"), 400.0 * ten},
        {sum_of(ten_to("400"), ten_to("382")), 400.0 * ten},
        {sum_of(ten_to("400"), ten_to("383")), none},  // exactly 17 decades apart is not enough
        {sum_of(ten_to("400"), ten_to("400")), none},  // a tie
        {sum_of(ten_to("400"), R"({"s": "w"})"), none},
        {R"({"+": [{"^": [{"n": 1e200}, {"n": 2}]}, {"n": 1}]})", 2.0 * math_log10(1e200)},
        {R"({"+": [{"^": [{"n": 1e200}, {"n": 2}]}, {"^": [{"n": 1e200}, {"n": 2}]}]})", none},
        {R"({"+": [{"n": 1e300}, {"n": -1e300}]})", none},  // zero, and its terms tie
        {R"({"+": [{"^": [{"n": 10}, {"n": 400}]}]})", 400.0 * ten},
        {R"({"+": []})", none},
        // Products add, powers with a real exponent multiply, exp gives its argument's decades.
        {R"({"*": [{"n": 1e200}, {"n": 1e200}, {"n": 1e-50}]})",
         math_log10(1e200) + math_log10(1e200) + math_log10(1e-50)},
        {R"({"*": [{"n": 1e200}, {"s": "zero"}]})", none},
        {R"({"^": [{"n": -8}, {"q": [1, 3]}]})", (1.0 / 3.0) * math_log10(8.0)},
        {R"({"^": [{"n": 10}, {"c": [1, 1]}]})", none},
        {R"({"^": [{"s": "zero"}, {"n": 2}]})", none},
        {R"({"f": "exp", "a": [{"n": 1000}]})", 1000.0 / 2.302585092994046},
        {R"({"f": "exp", "a": [{"c": [1, 1]}]})", none},
        {R"({"f": "exp", "a": []})", none},
        {R"({"f": "sin", "a": []})", none},
        // Logarithms beyond the double range tell nothing, nor does inf - inf.
        {R"({"^": [{"n": 1e300}, {"n": 1e308}]})", none},
        {R"({"*": [{"^": [{"n": 1e300}, {"n": 1e308}]}, {"^": [{"n": 1e-300}, {"n": 1e308}]}]})", none},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(log_magnitude(formula(text), symbols), expected) << text;

    // |1e308 + 1e308 i| overflows, its logarithm need not.
    EXPECT_NEAR(log_magnitude(formula(R"({"c": [1e308, 1e308]})"), symbols).value_or(0.0), 308.150514997832, 1e-12);

    // An empty product is expected to give -0.0. EXPECT_EQ also accepts +0.0, so the sign bit is
    // checked on its own.
    const auto empty_product = log_magnitude(formula(R"({"*": []})"), symbols);
    ASSERT_TRUE(empty_product);
    EXPECT_EQ(*empty_product, 0.0);
    EXPECT_TRUE(std::signbit(*empty_product));
}

TEST(FormulaSign, CertainSigns) {
    // "x" is negative, so its even powers are positive, its odd powers negative, and its power to
    // y = 4 positive.
    const SymbolTable symbols{{"x", -3.0}, {"y", 4.0}, {"nan", std::nan("")}, {"inf", inf}};
    const std::pair<const char*, std::optional<double>> cases[] = {
        {R"({"^": [{"s": "x"}, {"n": 2}]})", 1.0},
        {R"({"^": [{"s": "x"}, {"n": 3}]})", -1.0},
        {R"({"^": [{"s": "x"}, {"s": "y"}]})", 1.0},
        {R"({"^": [{"s": "x"}, {"n": 1e300}]})", 1.0},  // even
        {R"({"^": [{"s": "x"}, {"n": 0.5}]})", none},
        {R"({"^": [{"s": "x"}, {"s": "inf"}]})", none},
        {R"({"^": [{"s": "w"}, {"n": 2}]})", none},
        {R"({"^": [{"n": 1e200}, {"n": 2}]})", 1.0},  // the value overflows, the sign is still known
        {R"({"f": "exp", "a": [{"s": "w"}]})", 1.0},  // exp of anything
        {R"({"f": "exp", "a": []})", none},
        {R"({"+": [{"^": [{"n": 1e200}, {"n": 2}]}, {"n": -1}]})", 1.0},
        {R"({"+": [{"n": 1}, {"*": [{"n": -1}, {"^": [{"n": 1e200}, {"n": 2}]}]}]})", -1.0},
        {R"({"+": [{"n": 1}, {"n": -1}]})", none},
        {R"({"+": [{"n": 1}, {"n": -2}]})", -1.0},
        {R"({"+": []})", none},
        {R"({"*": [{"s": "x"}, {"s": "x"}, {"s": "x"}]})", -1.0},
        {R"({"*": [{"s": "x"}, {"s": "w"}]})", none},
        {R"({"*": []})", 1.0},
        {R"({"n": 0})", none},
        {R"({"s": "nan"})", none},
        {R"({"c": [1, 1]})", none},
        {R"({"c": [-2, 0]})", -1.0},
        {R"({"f": "sin", "a": []})", none},
        {R"({"f": "cos", "a": [{"n": 3}]})", -1.0},
    };
    // cos(3) is expected to be negative, since 3 lies between π/2 and 3π/2.
    for (const auto& [text, expected] : cases) EXPECT_EQ(formula_sign(formula(text), symbols), expected) << text;
}

TEST(DecadeReliability, ErrorBoundsAgainstHalfADecade) {
    // The cases compare each formula's error bound with half a decade, so a value that may be zero
    // or tie its terms is unreliable.
    const SymbolTable symbols{{"zero", 0.0}, {"x", 2.0}};
    const std::pair<std::string, bool> cases[] = {
        {R"({"n": 5})", true},
        {R"({"s": "zero"})", true},  // exactly zero, without error
        {R"({"s": "w"})", false},
        {R"({"+": []})", true},
        {R"({"+": [{"n": 1}, {"n": -1}]})", false},  // zero within an error, and a tie
        {R"({"+": [{"n": 1}, {"n": -0.5}]})", true},
        {R"({"+": [{"^": [{"n": 1e200}, {"n": 2}]}, {"n": 1}]})", true},  // overflows, but dominated
        {ten_to("1e12"), true},  // an order of 1e12 known to a billionth
        {R"({"^": [{"n": 10}, {"+": [{"n": 1e17}, {"n": 1}, {"n": -1e17}]}]})", false},  // exponent 0 +- 89
        {R"({"^": [{"n": 10}, {"c": [1, 1]}]})", false},
        {R"({"^": [{"s": "zero"}, {"n": 2}]})", true},
        {R"({"^": [{"+": [{"n": 1}, {"n": -1}]}, {"n": 2}]})", false},
        {R"({"*": [{"n": 3}, {"s": "x"}]})", true},
        {R"({"*": [{"n": 3}, {"+": [{"n": 1}, {"n": -1}]}]})", false},
        {R"({"*": []})", true},
        {R"({"f": "exp", "a": [{"n": 1000}]})", true},
        {R"({"f": "exp", "a": [{"+": [{"n": 1e17}, {"n": 1}, {"n": -1e17}]}]})", false},
        {R"({"f": "exp", "a": [{"c": [1, 1]}]})", false},
        {R"({"f": "exp", "a": []})", false},
        {R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": 400}]}]})", true},
        {R"({"f": "tan", "a": [{"n": 1.5707963267948966}]})", false},  // the bound grows with tan squared
        {R"({"f": "sin", "a": [{"s": "x"}]})", true},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(decade_is_reliable(formula(text), symbols), expected) << text;
}

// Only a log1p function node counts, found at any depth and even with no arguments; a symbol named
// "log1p" does not.
TEST(FormulaUsesLog1p, SearchesTheWholeTree) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"*": [{"n": 2}, {"f": "log1p", "a": [{"s": "x"}]}]})", true},
        {R"({"f": "log", "a": [{"+": [{"n": 1}, {"s": "x"}]}]})", false},
        {R"({"^": [{"s": "x"}, {"f": "log1p", "a": [{"n": 1}]}]})", true},
        {R"({"+": [{"n": 1}, {"f": "exp", "a": [{"f": "log1p", "a": []}]}]})", true},
        {R"({"f": "Abs", "a": [{"n": 1}, {"f": "log1p", "a": [{"n": 1}]}]})", true},
        {R"({"+": [{"s": "log1p"}, {"q": [1, 3]}, {"c": [0, 1]}]})", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(formula_uses_log1p(formula(text)), expected) << text;
}

}  // namespace
}  // namespace qor::expr
