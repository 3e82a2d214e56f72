/*
 * Checks the formula evaluator on trees built from JSON text: exact and complex results, branch
 * conventions, infinities and NaNs, and the messages of failed evaluations. Each case passes a
 * tree and a SymbolTable to evaluate_expression or evaluate_expression_precise. It then compares
 * the result bit for bit, or within a tolerance scaled to the expected value. lambert_w is also
 * called directly on both branches, and the precise evaluator's error bounds are compared with
 * sums of ulp terms worked by hand. evaluate_with_unknown is checked to bind its unknown without
 * changing the caller's table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "expr/formula_eval.h"
#include "expr/formula_support.h"
#include "expr/lambert_w.h"
#include "expr/symbol_table.h"

namespace qor::expr {
namespace {

using testing::formula;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();
// 2^-52, the gap between 1 and the next double; the error bounds below are multiples of it, scaled
// by each value's magnitude.
constexpr double ulp = 0x1p-52;

// A failed evaluation is recorded as a test failure and returns NaN in both parts, so the caller's
// equality checks fail as well.
ComplexValue value_of(const std::string& text, const SymbolTable& symbols = {}) {
    const auto value = evaluate_expression(formula(text), symbols);
    if (!value) {
        ADD_FAILURE() << text << ": " << value.error();
        return {nan, nan};
    }
    return *value;
}

// Gives the error message, or "evaluated" on success, so a table can list expected successes and
// failures alike as strings.
std::string failure_of(const std::string& text, const SymbolTable& symbols = {}) {
    const auto value = evaluate_expression(formula(text), symbols);
    return value ? "evaluated" : value.error();
}

TEST(FormulaEvaluation, ExactValues) {
    struct Case {
        const char* text;
        SymbolTable symbols;
        double re;
        double im;
    };
    // The rational {"q": [1, 3]} gives the exact cube root 3 of 27, while the double 0.333… must
    // match std::pow. The log of 10^400 must equal 400 ln 10 ≈ 921.03 although 10^400 itself
    // overflows. 0^0 is 1, zero to a negative power is inf, and zero to a power with positive real
    // part is 0. LambertW accepts an imaginary part of 1e-13 as real.
    const Case cases[] = {
        {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", {{"x", 27.0}}, 3.0, 0.0},  // the real cube root, exactly
        {R"({"^": [{"s": "x"}, {"q": [-1, 3]}]})", {{"x", 8.0}}, 0.5, 0.0},
        {R"({"^": [{"s": "x"}, {"q": [-1, 3]}]})", {{"x", 0.0}}, inf, 0.0},
        {R"({"^": [{"s": "x"}, {"n": 0.3333333333333333}]})", {{"x", 27.0}}, std::pow(27.0, 0.3333333333333333), 0.0},
        {R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": 400}]}]})", {}, 400.0 * std::log(10.0), 0.0},
        {R"({"*": [{"n": 1}, {"n": 2}]})", {}, 2.0, 0.0},
        {R"({"*": [{"c": [1, 0]}, {"n": 2}]})", {}, 2.0, 0.0},
        {R"({"*": [{"c": [0, 1]}, {"c": [0, 1]}]})", {}, -1.0, 0.0},
        {R"({"+": []})", {}, 0.0, 0.0},
        {R"({"*": []})", {}, 1.0, 0.0},
        {R"({"+": [{"n": 1}, {"c": [0.5, -2]}, {"s": "x"}]})", {{"x", 0.25}}, 1.75, -2.0},
        {R"({"^": [{"n": 0}, {"n": 0}]})", {}, 1.0, 0.0},
        {R"({"^": [{"n": 0}, {"n": -0.5}]})", {}, inf, 0.0},
        {R"({"^": [{"n": 0}, {"n": 0.5}]})", {}, 0.0, 0.0},
        {R"({"^": [{"n": 0}, {"c": [1, 1]}]})", {}, 0.0, 0.0},
        {R"({"^": [{"n": -2}, {"n": 3}]})", {}, -8.0, 0.0},  // an integral exponent stays real
        {R"({"^": [{"n": 4}, {"n": 0.5}]})", {}, 2.0, 0.0},
        {R"({"f": "sinh", "a": [{"c": [1, 5]}]})", {}, std::sinh(1.0), 0.0},  // the imaginary part is ignored
        {R"({"f": "Abs", "a": [{"c": [3, -4]}]})", {}, 5.0, 0.0},
        {R"({"f": "Abs", "a": [{"c": [1e308, 1e308]}]})", {}, 1.4142135623730951e308, 0.0},
        {R"({"f": "log", "a": [{"n": 0}]})", {}, -inf, 0.0},
        {R"({"f": "log", "a": [{"n": -1}]})", {}, 0.0, 3.141592653589793},
        {R"({"f": "log1p", "a": [{"n": -2}]})", {}, 0.0, 3.141592653589793},
        {R"({"f": "atan", "a": [{"n": 1}]})", {}, std::atan(1.0), 0.0},
        {R"({"f": "asin", "a": [{"n": 1}]})", {}, std::asin(1.0), 0.0},
        {R"({"f": "exp", "a": [{"c": [0, 3.141592653589793]}]})", {}, -1.0, std::sin(3.141592653589793)},
        {R"({"f": "LambertW", "a": [{"c": [1, 1e-13]}]})", {}, 0.5671432904097838, 0.0},
        {R"({"f": "log", "a": [{"^": [{"n": -10}, {"n": 400}]}]})", {}, inf, 0.0},  // no shortcut for a negative base
    };
    for (const auto& c : cases) {
        const ComplexValue v = value_of(c.text, c.symbols);
        // EXPECT_EQ demands identical doubles, though -0.0 and 0.0 compare equal, so the sign of a
        // zero part is not checked.
        EXPECT_EQ(v.re, c.re) << c.text;
        EXPECT_EQ(v.im, c.im) << c.text;
    }
}

TEST(FormulaEvaluation, ComplexResults) {
    // The principal roots and the branch conventions at the cuts (the side of positive
    // imaginary zero: asin 2 = pi/2 - i acosh 2, acos 2 = i acosh 2).
    const double acosh2 = std::acosh(2.0);
    struct Case {
        const char* text;
        double re;
        double im;
    };
    // (-27)^(1/3) is the principal root 3e^(iπ/3) = 1.5 + 2.598i rather than the real -3.
    // (-8)^(-1/3) is 0.5e^(-iπ/3) = 0.25 - 0.433i, and i^i is the real e^(-π/2).
    const Case cases[] = {
        {R"({"^": [{"n": -27}, {"q": [1, 3]}]})", 1.5, 2.598076211353316},
        {R"({"^": [{"n": -8}, {"q": [-1, 3]}]})", 0.25, -0.4330127018922193},
        {R"({"^": [{"n": -4}, {"n": 0.5}]})", 0.0, 2.0},
        {R"({"^": [{"c": [0, 1]}, {"c": [0, 1]}]})", std::exp(-1.5707963267948966), 0.0},
        {R"({"f": "asin", "a": [{"n": 2}]})", 1.5707963267948966, -acosh2},
        {R"({"f": "asin", "a": [{"n": -2}]})", -1.5707963267948966, acosh2},
        {R"({"f": "acos", "a": [{"n": 2}]})", 0.0, acosh2},
        {R"({"f": "sin", "a": [{"c": [1, 1]}]})", 1.2984575814159773, 0.6349639147847361},
        {R"({"f": "tan", "a": [{"c": [1, 1]}]})", 0.2717525853195117, 1.0839233273386946},
        {R"({"f": "expm1", "a": [{"c": [0, 1]}]})", std::cos(1.0) - 1.0, std::sin(1.0)},
    };
    for (const auto& c : cases) {
        const ComplexValue v = value_of(c.text);
        // The tolerance 1e-15·(|expected| + 1) is relative for large parts and an absolute 1e-15
        // for parts near zero.
        EXPECT_NEAR(v.re, c.re, 1e-15 * (std::fabs(c.re) + 1.0)) << c.text;
        EXPECT_NEAR(v.im, c.im, 1e-15 * (std::fabs(c.im) + 1.0)) << c.text;
    }
}

// 0·inf leaves NaN in the real part but an exact 0 in the imaginary part, and the rational 0/0 is
// NaN. Zero raised to an exponent whose real part is negative, -1 + i here, is NaN rather than the
// inf that a real negative exponent gives.
TEST(FormulaEvaluation, ArithmeticLeavesInfinitiesAndNaNs) {
    const ComplexValue zero_times_inf = value_of(R"({"*": [{"s": "x"}, {"n": 0}]})", {{"x", inf}});
    EXPECT_TRUE(std::isnan(zero_times_inf.re));
    EXPECT_EQ(zero_times_inf.im, 0.0);  // a product of reals stays real
    EXPECT_EQ(value_of(R"({"^": [{"n": 10}, {"n": 400}]})").re, inf);
    EXPECT_TRUE(std::isnan(value_of(R"({"q": [0, 0]})").re));
    EXPECT_TRUE(std::isnan(value_of(R"({"^": [{"n": 0}, {"c": [-1, 1]}]})").re));
}

TEST(FormulaEvaluation, TangentOfLargeImaginaryPartsStaysFinite) {
    // cosh y squared overflows beyond |y| of about 355; tan z is ±i there.
    for (const double y : {400.0, 800.0, -1e300}) {
        const ComplexValue v = value_of(R"({"f": "tan", "a": [{"c": [1, )" + std::to_string(y) + "]}]}");
        // The result must be ±i with the sign of y, up to a real part that is not negative and is
        // below 1e-300.
        EXPECT_EQ(v.im, std::copysign(1.0, y)) << y;
        EXPECT_GE(v.re, 0.0) << y;
        EXPECT_LT(v.re, 1e-300) << y;
    }
    // Below that the quotient is formed as it stands; its real part is then good to the
    // rounding of 1, which its error bound allows for.
    const FormulaExpr moderate = formula(R"({"f": "tan", "a": [{"c": [0.5, 20]}]})");
    const auto bounded = evaluate_expression_precise(moderate, {});
    EXPECT_EQ(bounded->im, 1.0);
    // For large y the real part of tan(x + iy) is about 4 sin x cos x e^(-2y), here 1.68 · e^(-40)
    // ≈ 7.2e-18. The computed value must lie within its own bound err of that.
    EXPECT_LE(std::fabs(bounded->re - 4.0 * std::sin(0.5) * std::cos(0.5) * std::exp(-40.0)), bounded->err);
}

TEST(FormulaEvaluation, Failures) {
    // The symbols n = 1 and nan = NaN are bound. atan of n succeeds since its argument is real.
    // LambertW's second argument -1 selects the lower branch, where 0 is out of range. An
    // imaginary part of 1e-11 is refused, where 1e-13 was accepted above.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"s": "w"})", "no value for w"},
        {R"({"+": [{"n": 1}, {"s": "w"}, {"s": "v"}]})", "no value for w"},  // the first failure, left to right
        {R"({"^": [{"s": "v"}, {"s": "w"}]})", "no value for v"},              // the base before the exponent
        {R"({"f": "atan", "a": [{"c": [1, 1]}]})", "complex atan"},
        {R"({"f": "atan", "a": [{"s": "n"}]})", "evaluated"},
        {R"({"f": "LambertW", "a": [{"n": -0.5}]})", "LambertW below -1/e has no real value"},
        {R"({"f": "LambertW", "a": [{"n": 0}, {"n": -1}]})",
         "the lower branch of LambertW is real only for -1/e <= x < 0"},
        {R"({"f": "LambertW", "a": [{"c": [1, 1e-11]}]})", "LambertW of a complex number"},
        {R"({"f": "LambertW", "a": [{"s": "nan"}]})", "LambertW of NaN"},
        {R"({"f": "sin", "a": []})", "sin of no argument"},
        {R"({"f": "log", "a": [{"^": [{"n": 2}, {"s": "w"}]}]})", "no value for w"},
        {R"({"f": "Abs", "a": [{"n": 1}, {"s": "w"}]})", "evaluated"},  // further arguments are not evaluated
    };
    const SymbolTable symbols{{"n", 1.0}, {"nan", nan}};
    for (const auto& [text, message] : cases) EXPECT_EQ(failure_of(text, symbols), message) << text;
    // A complex literal whose imaginary part is exactly zero is real enough for atan, so the
    // refusal depends on the value, not on the node's form.
    EXPECT_EQ(failure_of(R"({"f": "atan", "a": [{"c": [1, 0]}]})", {}), "evaluated");
    EXPECT_EQ(failure_of(R"({"f": "atan", "a": [{"*": [{"s": "x"}, {"c": [0, 1]}]}]})", {{"x", nan}}),
              "complex atan");  // a NaN imaginary part is not zero
}

TEST(LambertW, DocumentedValues) {
    using B = LambertBranch;
    EXPECT_EQ(lambert_w(0.0, B::principal).value(), 0.0);
    EXPECT_EQ(lambert_w(2.718281828459045, B::principal).value(), 1.0);
    EXPECT_EQ(lambert_w(-0.36787944117144233, B::principal).value(), -1.0);  // within rounding of -1/e
    EXPECT_EQ(lambert_w(-0.36787944117144233, B::lower).value(), -1.0);
    EXPECT_EQ(lambert_w(-0.1, B::lower).value(), -3.577152063957297);
    EXPECT_EQ(lambert_w(inf, B::principal).value(), inf);
    EXPECT_EQ(lambert_w(1.0, B::principal).value(), 0.5671432904097838);
    EXPECT_EQ(lambert_w(-0.5, B::principal).error(), "LambertW below -1/e has no real value");
    EXPECT_EQ(lambert_w(-inf, B::principal).error(), "LambertW below -1/e has no real value");
    EXPECT_EQ(lambert_w(0.0, B::lower).error(), "the lower branch of LambertW is real only for -1/e <= x < 0");
    EXPECT_EQ(lambert_w(-0.0, B::lower).error(), "the lower branch of LambertW is real only for -1/e <= x < 0");
    EXPECT_EQ(lambert_w(inf, B::lower).error(), "the lower branch of LambertW is real only for -1/e <= x < 0");
    EXPECT_EQ(lambert_w(nan, B::lower).error(), "LambertW of NaN");
}

// w e^w = x, checked as w + ln|w| = ln|x| so that the check itself neither overflows
// nor underflows, across both branches from the branch point out to the ends of the
// double range (where e^w overflows, or is subnormal).
TEST(LambertW, SolvesItsEquationOverTheWholeRange) {
    // The principal points run from 1e-300 to the largest double and down toward -1/e ≈ -0.367879.
    // The lower points run from near -1/e toward zero, down to the smallest subnormal 5e-324.
    const double principal[] = {1e-300, 1e-10, 0.3, 1.0, 2.9, 3.0, 10.0, 1e6, 1e100, 1e300, 1e308,
                                1.7976931348623157e308, -0.1, -0.3, -0.36, -0.3678};
    const double lower[] = {-0.3678, -0.36, -0.3, -0.1, -1e-3, -1e-100, -1e-300, -1e-305, -1e-310, -1e-320,
                            -5e-324};
    auto check = [](double x, LambertBranch branch) {
        const auto w = lambert_w(x, branch);
        // ASSERT_TRUE returns only from the lambda, so the loop goes on to the next point.
        ASSERT_TRUE(w) << x << ": " << w.error();
        // The branches are told apart by w < -1, which only the lower branch gives.
        EXPECT_EQ(branch == LambertBranch::lower, *w < -1.0) << x;
        // For tiny x, w ≈ x, and the log form would bound w's relative error only by about
        // 4e-15·|ln x|, some 2.8e-12 at 1e-300. So here w e^w is compared with x directly, to
        // 1e-15 relative.
        if (branch == LambertBranch::principal && std::fabs(x) < 1e-3) {
            EXPECT_NEAR(*w * std::exp(*w), x, 1e-15 * std::fabs(x)) << x << " gives " << *w;
        } else {
            const double log_x = std::log(std::fabs(x));
            // The bound scales with |ln x|, with a floor of 1 so that it stays absolute near |x| =
            // 1.
            EXPECT_NEAR(*w + std::log(std::fabs(*w)), log_x, 4e-15 * std::fmax(std::fabs(log_x), 1.0))
                << x << " gives " << *w;
        }
    };
    for (double x : principal) check(x, LambertBranch::principal);
    for (double x : lower) check(x, LambertBranch::lower);
    // The series at the branch point: W(-1/e + d) = -1 ± sqrt(2 e d) + ...
    const double near = -0.36787944117144233 + 1e-9;
    const double root = std::sqrt(2 * 2.718281828459045 * 1e-9);
    // Here sqrt(2ed) ≈ 7.37e-5, and the tolerance of 1e-8 admits the next series term, -(2/3)·2ed
    // ≈ -3.6e-9.
    EXPECT_NEAR(lambert_w(near, LambertBranch::principal).value(), -1.0 + root, 1e-8);
    EXPECT_NEAR(lambert_w(near, LambertBranch::lower).value(), -1.0 - root, 1e-8);
}

// evaluate_expression_precise must return the value together with a bound err on its absolute
// error. Each expected bound is the sum of the terms its combining rules give, so any change in
// those rules shows here.
TEST(PreciseEvaluation, ErrorBounds) {
    struct Case {
        const char* text;
        SymbolTable symbols;
        double re;
        double err;
    };
    // A literal or symbol carries ulp times its magnitude; the empty product 1 carries ulp and the
    // empty sum nothing. A sum adds its terms' bounds and ulp times their magnitudes' sum, so 1 +
    // -1 gives 2 ulp + 2 ulp. b^c adds the relative errors c·err_b/b and err_c·ln b plus one
    // rounding, so 2^10 gets 1024·(10 ulp·ln 2 + 10 ulp) + 1024 ulp. exp adds its argument's bound
    // times e^x, plus 2 ulp relative.
    const Case cases[] = {
        {R"({"n": 1})", {}, 1.0, ulp},
        {R"({"n": -4})", {}, -4.0, 4 * ulp},
        {R"({"s": "x"})", {{"x", 0.5}}, 0.5, 0.5 * ulp},
        {R"({"*": []})", {}, 1.0, ulp},
        {R"({"+": []})", {}, 0.0, 0.0},
        {R"({"+": [{"n": 1}, {"n": -1}]})", {}, 0.0, 4 * ulp},
        // 1e17 + 1 - 1e17: the rounding of every term and of their magnitudes' sum, about 89.
        {R"({"+": [{"n": 1e17}, {"n": 1}, {"n": -1e17}]})", {}, 0.0, (2e17 * ulp + ulp) + ulp * (2e17 + 1)},
        // The product's relative errors add; a zero factor brings its error times the rest.
        {R"({"*": [{"n": 2}, {"n": 3}]})", {}, 6.0, 6.0 * (ulp + ulp + ulp)},
        {R"({"*": [{"+": [{"n": 1}, {"n": -1}]}, {"n": 3}]})", {}, 0.0, 4 * ulp * 3.0},
        // A base that may be zero under a negative exponent: nothing is known.
        {R"({"^": [{"+": [{"n": 1}, {"n": -1}]}, {"n": -1}]})", {}, inf, inf},
        {R"({"^": [{"+": [{"n": 1}, {"n": -1}]}, {"n": 2}]})", {}, 0.0, std::pow(4 * ulp, 2.0)},
        {R"({"^": [{"n": 2}, {"n": 10}]})", {}, 1024.0, 1024.0 * ulp + 1024.0 * (10 * ulp * std::log(2.0) + 2 * ulp * 10 / 2)},
        {R"({"f": "exp", "a": [{"n": 1}]})", {}, std::exp(1.0), ulp * std::exp(1.0) + std::exp(1.0) * 2 * ulp},
        {R"({"f": "sin", "a": [{"n": 0}]})", {}, 0.0, 0.0},
        {R"({"f": "log1p", "a": [{"n": -1}]})", {}, -inf, inf},
        // A 0 * inf inside a bound is no bound at all, never a NaN.
        {R"({"*": [{"n": 0}, {"^": [{"+": [{"n": 1}, {"n": -1}]}, {"n": -1}]}]})", {}, nan, inf},
    };
    for (const auto& c : cases) {
        const auto v = evaluate_expression_precise(formula(c.text), c.symbols);
        ASSERT_TRUE(v) << c.text << ": " << v.error();
        // NaN never equals itself, so a NaN value is checked only for being NaN.
        if (std::isnan(c.re)) {
            EXPECT_TRUE(std::isnan(v->re)) << c.text;
        } else {
            EXPECT_EQ(v->re, c.re) << c.text;
        }
        // EXPECT_DOUBLE_EQ allows four ulps and counts two infinities of the same sign as equal,
        // so the inf bounds match.
        EXPECT_DOUBLE_EQ(v->err, c.err) << c.text;
        EXPECT_FALSE(std::isnan(v->err)) << c.text;
    }
}

TEST(PreciseEvaluation, LogOfAnOverflowingPowerKeepsABound) {
    // 10^400 itself overflows, so its own bound is infinite; c ln b still has a small one.
    for (const char* text : {R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": 400}]}]})",
                             R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": -400}]}]})"}) {
        const auto v = evaluate_expression_precise(formula(text), {});
        ASSERT_TRUE(v) << text;
        // 10^400 and 10^-400 both leave the double range, yet log must give ±400 ln 10 = ±921.034,
        // with a bound above 0 and below 1e-12.
        EXPECT_NEAR(std::fabs(v->re), 921.0340371976183, 1e-12) << text;
        EXPECT_GT(v->err, 0.0) << text;
        EXPECT_LT(v->err, 1e-12) << text;
    }
    // When the power is in range the bound is the power's relative error, as for any log.
    const auto small = evaluate_expression_precise(formula(R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": 4}]}]})"), {});
    EXPECT_LT(small->err, 1e-13);
}

// For missing names, a function with no argument and atan of i, the precise evaluator must fail
// with exactly the plain evaluator's message.
TEST(PreciseEvaluation, FailsWhereThePlainEvaluationFails) {
    for (const char* text : {R"({"s": "w"})", R"({"*": [{"n": 1}, {"s": "w"}]})", R"({"f": "exp", "a": []})",
                             R"({"f": "atan", "a": [{"c": [0, 1]}]})"}) {
        const auto plain = evaluate_expression(formula(text), {});
        const auto precise = evaluate_expression_precise(formula(text), {});
        ASSERT_FALSE(precise) << text;
        EXPECT_EQ(precise.error(), plain.error()) << text;
    }
}

// With x = 2 and y = 3 the residuals are 2·2 = 4 and -1·3 = -3, summing to 1. The bound is the sum
// of the two products' bounds, 3 ulp relative each, with no term for the sum itself. The caller's
// x of 100 stays unchanged.
TEST(EvaluateWithUnknown, BindsTheUnknownInAPrivateCopy) {
    const std::vector<FormulaExpr> residual{formula(R"({"*": [{"n": 2}, {"s": "x"}]})"),
                                            formula(R"({"*": [{"n": -1}, {"s": "y"}]})")};
    SymbolTable symbols{{"x", 100.0}, {"y", 3.0}};
    const auto at_two = evaluate_with_unknown(residual, symbols, "x", 2.0);
    ASSERT_TRUE(at_two);
    EXPECT_EQ(at_two->sum, 1.0);
    EXPECT_DOUBLE_EQ(at_two->err, 4.0 * 3 * ulp + 3.0 * 3 * ulp);
    EXPECT_EQ(symbols.at("x"), 100.0);  // the caller's table is unchanged
    EXPECT_EQ(symbols.size(), 2u);

    const auto empty = evaluate_with_unknown({}, symbols, "x", 2.0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->sum, 0.0);
    EXPECT_EQ(empty->err, 0.0);

    // A name missing from the table makes the call fail unless it is the unknown, which the call
    // supplies without adding it to the caller's table.
    const std::vector<FormulaExpr> missing{formula(R"({"s": "w"})")};
    EXPECT_FALSE(evaluate_with_unknown(missing, symbols, "x", 2.0));
    EXPECT_TRUE(evaluate_with_unknown(missing, symbols, "w", 2.0));
    EXPECT_FALSE(symbols.contains("w"));

    // A complex residual fails: (-4)^0.5 = 2i is refused, while 4^0.5 = 2 is not.
    const std::vector<FormulaExpr> complex{formula(R"({"^": [{"s": "x"}, {"n": 0.5}]})")};
    EXPECT_FALSE(evaluate_with_unknown(complex, symbols, "x", -4.0));
    EXPECT_TRUE(evaluate_with_unknown(complex, symbols, "x", 4.0));

    // An infinite trial value fails, and so does 1e308 + 1e308, whose terms are each finite; with
    // -1e308 the two cancel to 0.
    const std::vector<FormulaExpr> overflowing{formula(R"({"s": "x"})"), formula(R"({"n": 1e308})")};
    EXPECT_FALSE(evaluate_with_unknown(overflowing, symbols, "x", inf));
    EXPECT_FALSE(evaluate_with_unknown(overflowing, symbols, "x", 1e308));  // each finite, the sum is not
    EXPECT_TRUE(evaluate_with_unknown(overflowing, symbols, "x", -1e308));
}

// map_insert_number replaces the value of a name already present, and changes to a copy made by
// clone_number_map do not reach its source.
TEST(SymbolTableHelpers, InsertReplacesAndClonesAreIndependent) {
    SymbolTable table;
    map_insert_number(table, "x", 1.0);
    map_insert_number(table, "x", 2.0);
    map_insert_number(table, "y", 3.0);
    EXPECT_EQ(table, (SymbolTable{{"x", 2.0}, {"y", 3.0}}));
    SymbolTable copy = clone_number_map(table);
    map_insert_number(copy, "x", 5.0);
    EXPECT_EQ(table.at("x"), 2.0);
    EXPECT_EQ(copy.at("x"), 5.0);
}

}  // namespace
}  // namespace qor::expr
