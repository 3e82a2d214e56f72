// The printed form: sums highest degree first, products as numerator/denominator, the
// sqrt and 1/... forms of powers.
#include <gtest/gtest.h>

#include "sym_test_support.h"

namespace {

using namespace sym_test;
using qor::num::Rational;
using qor::sym::SymFunc;

// Each row holds a label, a built value and the exact text it must print as.
struct Case {
    const char* name;
    SymExpr value;
    const char* text;
};

void expect_texts(const std::vector<Case>& cases) {
    // A failure also shows the stored tree, to tell a display fault from a builder fault.
    for (const Case& c : cases) EXPECT_EQ(text(c.value), c.text) << c.name << " stored " << tree(c.value);
}

TEST(SymDisplay, Atoms) {
    // Each atom prints as its bare name or value. A function call prints its argument without
    // extra parentheses.
    expect_texts({
        {"integer", num(-42), "-42"},
        {"fraction", frac(-7, 2), "-7/2"},
        {"pi", pi(), "pi"},
        {"E", e(), "E"},
        {"zoo", zoo(), "zoo"},
        {"nan", nan(), "nan"},
        {"symbol", sym("rate"), "rate"},
        {"function", fn(SymFunc::Log, sym("x") + num(1)), "log(x + 1)"},
    });
}

TEST(SymDisplay, SumsPrintHighestDegreeFirst) {
    const SymExpr x = sym("x"), y = sym("y");
    // A number counts as degree 0 and prints after x, and sqrt(x) has degree 1/2. Terms of equal
    // degree, such as y and 2*x, keep their stored order. The 10**30 exponent is compared exactly.
    expect_texts({
        {"x**2 + 2*x + 1", pow(x, num(2)) + num(2) * x + num(1), "x**2 + 2*x + 1"},
        {"x - 1", x - num(1), "x - 1"},
        {"1 - x", num(1) - x, "-x + 1"},
        {"x + sin(x)", x + fn(SymFunc::Sin, x), "x + sin(x)"},
        {"1 + 1/x", num(1) + num(1) / x, "1 + 1/x"},
        {"2*x + y", num(2) * x + y, "y + 2*x"},
        {"x - y", x - y, "x - y"},
        {"y - x", y - x, "y - x"},  // equal degrees keep the stored order [y, -x]
        {"x**2 - 1", pow(x, num(2)) - num(1), "x**2 - 1"},
        {"x*y + x", x * y + x, "x*y + x"},
        {"pi + 1", pi() + num(1), "pi + 1"},
        {"x**(1/2) + x", sqrt(x) + x, "x + sqrt(x)"},
        {"-x - 1", -x - num(1), "-x - 1"},
        {"x**(1/3) + x**(1/2)", pow(x, frac(1, 3)) + sqrt(x), "sqrt(x) + x**(1/3)"},
        {"x**2 + x**(10**30)", pow(x, num(2)) + pow(x, num(1000000) * num(1000000) * num(1000000) * num(1000000) * num(1000000)),
         "x**1000000000000000000000000000000 + x**2"},
        {"constant between degree 0 and negative degrees", pow(x, num(-2)) + num(1) + pow(num(2), x) + pi(),
         "pi + 2**x + 1 + x**(-2)"},
        {"x*y**(1/2) + x**(3/2)", x * sqrt(y) + pow(x, frac(3, 2)), "x*sqrt(y) + x**(3/2)"},
    });
}

TEST(SymDisplay, ProductsSplitIntoNumeratorAndDenominator) {
    const SymExpr x = sym("x"), y = sym("y");
    // A coefficient of -1 prints as a bare minus, and factors with negative exponents move below
    // the line. A denominator of several factors is parenthesised, and a lone x**(-2) prints as a
    // power until it has a numerator.
    expect_texts({
        {"-x", -x, "-x"},
        {"x/2", x / num(2), "x/2"},
        {"-x/2", -x / num(2), "-x/2"},
        {"3*x/(2*y)", num(3) * x / (num(2) * y), "3*x/(2*y)"},
        {"2/x", num(2) / x, "2/x"},
        {"-1/x", num(-1) / x, "-1/x"},
        {"1/(2*x**2)", num(1) / (num(2) * pow(x, num(2))), "1/(2*x**2)"},
        {"1/(x*y)", pow(x, num(-1)) * pow(y, num(-1)), "1/(x*y)"},
        {"x*(y + 1)", x * (y + num(1)), "x*(y + 1)"},
        {"y*x**(-2)", y * pow(x, num(-2)), "y/x**2"},
        {"x/(x + 1)", x / (x + num(1)), "x/(x + 1)"},
        {"2*pi", num(2) * pi(), "2*pi"},
    });
}

TEST(SymDisplay, PowerForms) {
    const SymExpr x = sym("x"), y = sym("y");
    // sqrt(8) takes out the square 4 to give 2*sqrt(2), and 72 = 8*9, so 72**(1/3) gives
    // 2*9**(1/3). An exponent that is not a number, symbol or constant is parenthesised, as are
    // negative and fractional bases.
    expect_texts({
        {"2**(1/2)/2", sqrt(num(2)) / num(2), "sqrt(2)/2"},
        {"2*2**(1/2)", num(2) * sqrt(num(2)), "2*sqrt(2)"},
        {"8**(1/2)", sqrt(num(8)), "2*sqrt(2)"},
        {"2**(-1/2)", pow(num(2), frac(-1, 2)), "sqrt(2)/2"},
        {"(1/2)**(1/2)", sqrt(frac(1, 2)), "1/sqrt(2)"},
        {"(3/2)**(1/2)", sqrt(frac(3, 2)), "sqrt(3)/sqrt(2)"},
        {"72**(1/3)", pow(num(72), frac(1, 3)), "2*9**(1/3)"},
        {"(x + 1)**(-1)", pow(x + num(1), num(-1)), "1/(x + 1)"},
        {"x**(-2)", pow(x, num(-2)), "x**(-2)"},
        {"x**(1/3)", pow(x, frac(1, 3)), "x**(1/3)"},
        {"x**(-3/2)", pow(x, frac(-3, 2)), "x**(-3/2)"},
        {"x**(-1/2)", pow(x, frac(-1, 2)), "1/sqrt(x)"},
        {"(x + 1)**(1/2)", sqrt(x + num(1)), "sqrt(x + 1)"},
        {"(1/2)**x", pow(frac(1, 2), x), "(1/2)**x"},
        {"(-2)**x", pow(num(-2), x), "(-2)**x"},
        {"2**x", pow(num(2), x), "2**x"},
        {"x**y", pow(x, y), "x**y"},
        {"x**(y + 1)", pow(x, y + num(1)), "x**(y + 1)"},
        {"x**sin(y)", pow(x, fn(SymFunc::Sin, y)), "x**(sin(y))"},
        {"x**pi", pow(x, pi()), "x**pi"},
        {"(x*y)**x", pow(x * y, x), "(x*y)**x"},
        {"(x**y)**x", pow(pow(x, y), x), "(x**y)**x"},
        {"exp(x)", fn(SymFunc::Exp, x), "exp(x)"},
        {"x**zoo", pow(x, zoo()), "x**(zoo)"},
        {"(x + 1)**2", pow(x + num(1), num(2)), "(x + 1)**2"},
    });
}

TEST(SymPolyToExpr, CoefficientsLowestDegreeFirst) {
    const SymExpr x = sym("x");
    // The coefficients come lowest degree first, so [1, 0, 3] means 1 + 0*x + 3*x**2, and the zero
    // is dropped.
    const std::vector<Rational> coefficients{Rational(mpq_class(1)), Rational(), Rational(mpq_class(3))};
    const SymExpr p = qor::sym::poly_to_expr(coefficients, x);
    EXPECT_EQ(tree(p), "Add[1, Mul[3, Pow[x, 2]]]");
    EXPECT_EQ(text(p), "3*x**2 + 1");
    // The generator may also be given as a plain name.
    EXPECT_EQ(text(qor::sym::poly_to_expr(coefficients, "t")), "3*t**2 + 1");
    const std::vector<Rational> zeros{Rational(), Rational()};
    EXPECT_EQ(tree(qor::sym::poly_to_expr(zeros, x)), "0");
    // An empty span prints 0, just as an all-zero one does.
    EXPECT_EQ(tree(qor::sym::poly_to_expr(std::span<const Rational>(), x)), "0");
    const std::vector<Rational> linear{Rational(mpq_class(-1, 2)), Rational(mpq_class(1))};
    // [-1/2, 1] reads -1/2 + x, printed highest degree first.
    EXPECT_EQ(text(qor::sym::poly_to_expr(linear, x)), "x - 1/2");
}

}  // namespace
