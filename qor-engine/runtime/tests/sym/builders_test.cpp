// Sums and products keep one canonical form: like terms and like bases collected, numbers
// folded, children in canonical order, zoo and nan propagated.
#include <gtest/gtest.h>

#include "sym_test_support.h"

namespace {

using namespace sym_test;
using qor::sym::SymFunc;

// Each row passes a label, a value built with the overloaded operators, and the stored tree it
// must have.
TEST(SymSum, CollectsLikeTermsAndFoldsNumbers) {
    const SymExpr x = sym("x"), y = sym("y");
    // Like terms merge (x + x → 2x, 2x + 3x → 5x) and numbers fold into one leading term (1 + x +
    // 2 → 3 + x). Names sort X before x and x before xy.
    expect_trees({
        {"x + x", x + x, "Mul[2, x]"},
        {"x - x", x - x, "0"},
        {"2*x + 3*x", num(2) * x + num(3) * x, "Mul[5, x]"},
        {"1 + x + 2", (num(1) + x) + num(2), "Add[3, x]"},
        {"2*x + y", num(2) * x + y, "Add[y, Mul[2, x]]"},
        {"x + y + x - y", ((x + y) + x) - y, "Mul[2, x]"},
        {"1/2 + 1/3", frac(1, 2) + frac(1, 3), "5/6"},
        {"X + x", x + sym("X"), "Add[X, x]"},
        {"x + xy", sym("xy") + x, "Add[x, xy]"},
        {"sin(x) + x + pi", (fn(SymFunc::Sin, x) + x) + pi(), "Add[pi, x, sin[x]]"},
    });
}

TEST(SymProduct, MergesBasesAndDistributesNumbers) {
    const SymExpr x = sym("x"), y = sym("y");
    // x*x merges into Pow[x, 2]. A number spreads over a lone sum (2*(x + 1)), but a sum times a
    // symbol stays a product. Two exp factors merge into exp of the summed exponents, and E counts
    // as exp(1), so E*E is exp[2].
    expect_trees({
        {"x*x", x * x, "Pow[x, 2]"},
        {"x/x", x / x, "1"},
        {"0*x", num(0) * x, "0"},
        {"x**0", pow(x, num(0)), "1"},
        {"x**1", pow(x, num(1)), "x"},
        {"2*(x + 1)", num(2) * (x + num(1)), "Add[2, Mul[2, x]]"},
        {"-(x + y)", -(x + y), "Add[Mul[-1, x], Mul[-1, y]]"},
        {"(x + 1)*y", (x + num(1)) * y, "Mul[y, Add[1, x]]"},
        {"x*x**(-1)", x * pow(x, num(-1)), "1"},
        {"3*x/(2*y)", num(3) * x / (num(2) * y), "Mul[3/2, x, Pow[y, -1]]"},
        {"2**(1/2)*2**(1/2)", sqrt(num(2)) * sqrt(num(2)), "2"},
        {"2**(1/2)*3**(1/2)", sqrt(num(2)) * sqrt(num(3)), "Mul[Pow[2, 1/2], Pow[3, 1/2]]"},
        {"exp(x)*exp(y)", fn(SymFunc::Exp, x) * fn(SymFunc::Exp, y), "exp[Add[x, y]]"},
        {"E*exp(x)", e() * fn(SymFunc::Exp, x), "exp[Add[1, x]]"},
        {"E*E", e() * e(), "exp[2]"},
        {"x*y*x", (x * y) * x, "Mul[y, Pow[x, 2]]"},
    });
}

// A power that comes back as a product must not leave two factors of one base behind.
TEST(SymProduct, PowerSplitIntoProductIsCollectedAgain) {
    // sqrt(8) is 2*sqrt(2) (shown in the display tests), so its root meets the other sqrt(2) and
    // folds: 2*2 = 4. Likewise sqrt(12) = 2*sqrt(3), giving 2*3 = 6.
    expect_trees({
        {"2**(1/2)*8**(1/2)", sqrt(num(2)) * sqrt(num(8)), "4"},
        {"3**(1/2)*12**(1/2)", sqrt(num(3)) * sqrt(num(12)), "6"},
        {"x*2**(1/2)*8**(1/2)", sym("x") * sqrt(num(2)) * sqrt(num(8)), "Mul[4, x]"},
    });
}

TEST(SymSpecialValues, ComplexInfinityAndUndefinedPropagate) {
    const SymExpr x = sym("x");
    // A nonzero number or a symbol times zoo stays zoo. Adding two zoo, or multiplying zoo by 0,
    // gives nan, and nan absorbs everything.
    expect_trees({
        {"x + 1/0", x + num(1) / num(0), "zoo"},
        {"zoo + zoo", zoo() + zoo(), "nan"},
        {"0*zoo", num(0) * zoo(), "nan"},
        {"2*zoo", num(2) * zoo(), "zoo"},
        {"x*zoo", x * zoo(), "zoo"},
        {"nan + zoo", nan() + zoo(), "nan"},
        {"nan*0", nan() * num(0), "nan"},
        {"zoo - zoo", zoo() - zoo(), "nan"},
    });
}

TEST(SymOrder, RanksThenPayloads) {
    const SymExpr x = sym("x");
    // The expected ranking runs numbers by value, then pi, E, symbols by name, sums, products,
    // powers, functions, zoo and nan.
    const SymExpr ordered[] = {
        num(-3), frac(1, 2), num(2), pi(), e(), sym("X"), sym("a"), sym("ab"), sym("b"), x,
        num(1) + x, num(2) * x, pow(x, num(3)), fn(SymFunc::Sin, x), fn(SymFunc::Cos, x), zoo(), nan(),
    };
    // Func orders by kind before argument: sin (0) < cos (1); listed above as sin then cos.
    for (std::size_t i = 0; i < std::size(ordered); ++i) {
        for (std::size_t j = 0; j < std::size(ordered); ++j) {
            // Checking every ordered pair proves three things: each element is equal only to
            // itself, the order is strict, and reversing the arguments reverses the sign.
            EXPECT_EQ(qor::sym::expr_order(ordered[i], ordered[j]), i <=> j) << tree(ordered[i]) << " vs " << tree(ordered[j]);
        }
    }
}

TEST(SymOrder, ListsCompareChildByChildWithPrefixFirst) {
    const SymExpr x = sym("x"), y = sym("y"), z = sym("z");
    // x + y is a prefix of x + y + z, so the shorter list sorts first.
    EXPECT_TRUE(qor::sym::expr_order(x + y, (x + y) + z) < 0);
    EXPECT_TRUE(qor::sym::expr_order(x + y, x + z) < 0);
    // The bases are compared before the exponents: y ranks above x, which decides the result
    // although 2 < 3.
    EXPECT_TRUE(qor::sym::expr_order(pow(y, num(2)), pow(x, num(3))) > 0);
    EXPECT_TRUE(qor::sym::expr_order(pow(x, num(2)), pow(x, num(3))) < 0);
}

TEST(SymSplitCoefficient, LeadingNumberOfAProduct) {
    const SymExpr x = sym("x"), y = sym("y");
    struct Case {
        SymExpr value;
        const char* coefficient;
        const char* rest;
    };
    // The expected splits: 3*x gives 3 and x, a bare rational gives itself and 1, a product
    // without a number gives 1, and a sum is not split, so its coefficient is 1.
    const Case cases[] = {
        {num(3) * x, "3", "x"},
        {num(-2) * x * y, "-2", "Mul[x, y]"},
        {frac(7, 2), "7/2", "1"},
        {x * y, "1", "Mul[x, y]"},
        {x + num(1), "1", "Add[1, x]"},
    };
    for (const Case& c : cases) {
        const auto split = qor::sym::split_coefficient(c.value);
        // The coefficient is compared through the GMP string of the rational.
        EXPECT_EQ(split.coefficient.mpq().get_str(), c.coefficient) << tree(c.value);
        EXPECT_EQ(tree(split.rest), c.rest) << tree(c.value);
    }
}

TEST(SymScale, DistributesOverSumsAndPrefixesProducts) {
    using qor::num::Rational;
    const SymExpr x = sym("x"), y = sym("y");
    const Rational three(mpq_class(3));
    // Scaling by 0 gives 0 and scaling by 1 returns x unchanged. A factor of 3 distributes over a
    // sum but is only prefixed to a product.
    expect_trees({
        {"0 * x", qor::sym::scale_expr(Rational(), x), "0"},
        {"3 * 1", qor::sym::scale_expr(three, num(1)), "3"},
        {"1 * x", qor::sym::scale_expr(Rational(mpq_class(1)), x), "x"},
        {"3 * (x + 1)", qor::sym::scale_expr(three, x + num(1)), "Add[3, Mul[3, x]]"},
        {"3 * (x*y)", qor::sym::scale_expr(three, x * y), "Mul[3, x, y]"},
        {"3 * x", qor::sym::scale_expr(three, x), "Mul[3, x]"},
    });
}

TEST(SymFreeSymbols, DepthFirstInStoredOrderWithoutRepeats) {
    const SymExpr x = sym("x"), y = sym("y"), b = sym("b");
    // The list starts with y, so only new names are appended: x, then b, and y is not repeated.
    std::vector<std::string> names{"y"};
    qor::sym::collect_free_symbols(pow(b, x) + fn(SymFunc::Sin, y) + x, names);
    EXPECT_EQ(names, (std::vector<std::string>{"y", "x", "b"}));
    // Constants, numeric roots and functions of numbers contain no symbols, but 2**x does.
    EXPECT_TRUE(qor::sym::has_no_free_symbols(pi() * sqrt(num(2)) + fn(SymFunc::Sin, num(1))));
    EXPECT_FALSE(qor::sym::has_no_free_symbols(pow(num(2), x)));
}

TEST(SymHandle, CopiesShareTheNodeAndReleaseIt) {
    SymExpr x = sym("x");
    EXPECT_EQ(x.reference_count(), 1u);
    {
        SymExpr copy = x;
        EXPECT_TRUE(copy.same_node(x));
        EXPECT_EQ(x.reference_count(), 2u);
        const SymExpr sum = copy + num(1);
        EXPECT_EQ(x.reference_count(), 3u);  // the sum holds the same symbol node
    }
    EXPECT_EQ(x.reference_count(), 1u);
    // The pi constant reports no references, unlike a freshly made symbol.
    EXPECT_EQ(pi().reference_count(), 0u);
    // Moving transfers the one reference instead of adding a second.
    const SymExpr moved = std::move(x);
    EXPECT_EQ(moved.reference_count(), 1u);
}

}  // namespace
