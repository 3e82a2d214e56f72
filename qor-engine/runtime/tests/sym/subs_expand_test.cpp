// Substitution, the subtree search and expansion rebuild through the builders, so their
// results are canonical; expansion stays bounded.
#include <gtest/gtest.h>


#include "sym_test_support.h"

namespace {

using namespace sym_test;
using qor::sym::Substitution;
using qor::sym::SymFunc;

// Takes the pairs by value, so the brace lists in the cases convert directly into the vector.
SymExpr subs(const SymExpr& x, std::vector<Substitution> pairs) { return qor::sym::expr_subs(x, pairs); }
SymExpr expand(const SymExpr& x) { return qor::sym::expand_expression(x); }

// Pairs are applied simultaneously. When a name appears twice, the first pair wins: x = 1 then x =
// 2 gives 1. A name that is absent, such as y in x, changes nothing. Results are rebuilt through
// the builders, so 1/x with x = 0 folds to zoo. Likewise x**y with y = 1/2 and x = 8 folds to
// 2*sqrt(2), whichever pair comes first.
TEST(SymSubs, SimultaneousAndSimplified) {
    const SymExpr x = sym("x"), y = sym("y");
    struct Case {
        const char* name;
        SymExpr value;
        const char* tree;
    };
    const Case cases[] = {
        {"x + y, x = y", subs(x + y, {{"x", y}}), "Mul[2, y]"},
        {"x*y, x = 0", subs(x * y, {{"x", num(0)}}), "0"},
        {"x, y = 1", subs(x, {{"y", num(1)}}), "x"},
        {"x, x = 1 then x = 2", subs(x, {{"x", num(1)}, {"x", num(2)}}), "1"},
        {"x - y swapped", subs(x - y, {{"x", y}, {"y", x}}), "Add[y, Mul[-1, x]]"},
        {"exp(x), x = 0", subs(fn(SymFunc::Exp, x), {{"x", num(0)}}), "1"},
        {"x**2 - y, x = 2, y = 4", subs(pow(x, num(2)) - y, {{"x", num(2)}, {"y", num(4)}}), "0"},
        {"sin(x), x = pi", subs(fn(SymFunc::Sin, x), {{"x", pi()}}), "0"},
        {"1/x, x = 0", subs(num(1) / x, {{"x", num(0)}}), "zoo"},
        {"x**y, y = 1/2, x = 8", subs(pow(x, y), {{"y", frac(1, 2)}, {"x", num(8)}}), "Mul[2, Pow[2, 1/2]]"},
    };
    for (const Case& c : cases) EXPECT_EQ(tree(c.value), c.tree) << c.name;
    EXPECT_EQ(text(subs(x - y, {{"x", y}, {"y", x}})), "y - x");
}

// expr_has matches whole stored subtrees: x + 1 does not contain the number 2, and an expression
// counts as containing itself. The search also reaches into exponents and function arguments, as
// the 2**x and sin(x) rows show.
TEST(SymHas, WholeSubtrees) {
    const SymExpr x = sym("x");
    const SymExpr square = pow(x + num(1), num(2));
    EXPECT_TRUE(qor::sym::expr_has(square, x + num(1)));
    EXPECT_TRUE(qor::sym::expr_has(square, x));
    EXPECT_TRUE(qor::sym::expr_has(fn(SymFunc::Sin, x), x));
    EXPECT_FALSE(qor::sym::expr_has(x + num(1), num(2)));
    EXPECT_TRUE(qor::sym::expr_has(square, square));
    EXPECT_TRUE(qor::sym::expr_has(pow(num(2), x), x));
    EXPECT_FALSE(qor::sym::expr_has(sym("y") * x, sym("z")));
}

// Expansion distributes products and small positive integer powers of sums, and expands inside
// function arguments, as in sin(x*(x + 1)). It leaves alone (x + 1)**65, negative and fractional
// powers, and a product sitting in an exponent. The difference-of-squares row cancels to 0,
// because the expanded terms are added back through the builders.
TEST(SymExpand, MultipliesOutProductsAndSmallPowers) {
    const SymExpr x = sym("x"), y = sym("y");
    struct Case {
        const char* name;
        SymExpr value;
        const char* text;
    };
    const Case cases[] = {
        {"x*(x + 1)", expand(x * (x + num(1))), "x**2 + x"},
        {"(x + 1)*(x - 1)", expand((x + num(1)) * (x - num(1))), "x**2 - 1"},
        {"(x + 1)**2", expand(pow(x + num(1), num(2))), "x**2 + 2*x + 1"},
        {"(x + 1)**65", expand(pow(x + num(1), num(65))), "(x + 1)**65"},
        {"(x + 1)**(-1)", expand(pow(x + num(1), num(-1))), "1/(x + 1)"},
        {"(x + 1)**(1/2)", expand(sqrt(x + num(1))), "sqrt(x + 1)"},
        {"2**(x*(y + 1))", expand(pow(num(2), x * (y + num(1)))), "2**(x*(y + 1))"},
        {"sin(x*(x + 1))", expand(fn(SymFunc::Sin, x * (x + num(1)))), "sin(x**2 + x)"},
        {"(x + y)*(x - y) + y**2 - x**2", expand((x + y) * (x - y) + pow(y, num(2)) - pow(x, num(2))), "0"},
        {"(x + y + 1)**3", expand(pow(x + y + num(1), num(3))),
         // Terms of one degree keep the stored order: products (rank 5) before powers (rank 6).
         "3*x*y**2 + 3*y*x**2 + x**3 + y**3 + 3*x**2 + 3*y**2 + 6*x*y + 3*x + 3*y + 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.value), c.text) << c.name;
    EXPECT_EQ(tree(expand((x + num(1)) * (x - num(1)))), "Add[-1, Pow[x, 2]]");
    // expand_product multiplies two factors out directly: (x + 1)*x gives Add[x, Pow[x, 2]].
    EXPECT_EQ(tree(qor::sym::expand_product(x + num(1), x)), "Add[x, Pow[x, 2]]");
}

// (x + y + 1)**10 has C(12, 2) = 66 distinct monomials. Setting x = y = 1 gives (1 + 1 + 1)**10 =
// 59049, which checks that the coefficients add up correctly.
TEST(SymExpand, SixtySixTermsOfTheTenthPower) {
    const SymExpr x = sym("x"), y = sym("y");
    const SymExpr expanded = expand(pow(x + y + num(1), num(10)));
    ASSERT_TRUE(expanded.is(qor::sym::ExprKind::Add));
    EXPECT_EQ(expanded.children().size(), 66u);
    EXPECT_EQ(text(qor::sym::expr_subs(expanded, std::vector<Substitution>{{"x", num(1)}, {"y", num(1)}})), "59049");
}

// Past 10^6 term products in one call the power that would cross the bound is left as it
// is, quickly; a refused power costs nothing, so the square stored after it is still
// multiplied out.
TEST(SymExpand, ProductBudgetLeavesHugePowersUnexpanded) {
    // Thirty symbols v0 to v29 make a sum whose 64th power would need far more than 10**6 term
    // products.
    std::vector<SymExpr> terms;
    for (int i = 0; i < 30; ++i) terms.push_back(sym(("v" + std::to_string(i)).c_str()));
    const SymExpr sum = qor::sym::expr_sum(terms);
    const SymExpr y = sym("y"), z = sym("z");
    // The result has four children: the three terms of (y + z)**2 and the refused power, which is
    // kept whole and stored last.
    const SymExpr mixed = expand(pow(sum, num(64)) + pow(y + z, num(2)));
    ASSERT_TRUE(mixed.is(qor::sym::ExprKind::Add));
    ASSERT_EQ(mixed.children().size(), 4u);
    EXPECT_EQ(tree(mixed.children()[3]), tree(pow(sum, num(64))));
    // The printer puts the squared terms first and the unexpanded power last, inside parentheses.
    EXPECT_EQ(text(mixed).substr(0, 25), "2*y*z + y**2 + z**2 + (v0");
}

}  // namespace
