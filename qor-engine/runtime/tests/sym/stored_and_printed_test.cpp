// The cases that show both halves of the canonical form at once: what is stored, and how it
// prints from there.
#include <gtest/gtest.h>

#include "sym_test_support.h"

namespace {

using namespace sym_test;
using qor::sym::SymFunc;

// Each row checks the stored tree and the printed text of one built value, so a change to either
// form shows up here. The printer reorders children: Add[3, x] prints as x + 3 and Add[1, Mul[-1,
// x]] as -x + 1. Negative exponents print as division: Pow[2, -1/2] becomes 1/sqrt(2), and
// Mul[1/2, Pow[2, 1/2]] becomes sqrt(2)/2.
TEST(SymStoredAndPrinted, TreeAndText) {
    const SymExpr x = sym("x"), y = sym("y");
    // 20001200018 is 2 * 100003**2. Its square factor lies past the trial divisors, so the root is
    // kept whole.
    const SymExpr big_root = qor::sym::expr_sqrt(
        qor::sym::make_number(qor::num::Rational(*qor::num::BigInteger::from_decimal("20001200018"))));
    struct Case {
        const char* name;
        SymExpr value;
        const char* tree;
        const char* text;
    };
    // The swap row shows that expr_subs replaces x and y at the same time. x - y becomes y - x,
    // not 0 as it would if the two pairs were applied one after the other.
    const Case cases[] = {
        {"x - x", x - x, "0", "0"},
        {"1 + x + 2", num(1) + x + num(2), "Add[3, x]", "x + 3"},
        {"2*x + y", num(2) * x + y, "Add[y, Mul[2, x]]", "y + 2*x"},
        {"1 - x", num(1) - x, "Add[1, Mul[-1, x]]", "-x + 1"},
        {"3*x/(2*y)", num(3) * x / (num(2) * y), "Mul[3/2, x, Pow[y, -1]]", "3*x/(2*y)"},
        {"1/(x*y)", num(1) / (x * y), "Mul[Pow[x, -1], Pow[y, -1]]", "1/(x*y)"},
        {"2**(-1/2)", pow(num(2), frac(-1, 2)), "Mul[1/2, Pow[2, 1/2]]", "sqrt(2)/2"},
        {"(1/2)**(1/2)", sqrt(frac(1, 2)), "Pow[2, -1/2]", "1/sqrt(2)"},
        {"8**(1/2)", sqrt(num(8)), "Mul[2, Pow[2, 1/2]]", "2*sqrt(2)"},
        {"72**(1/3)", pow(num(72), frac(1, 3)), "Mul[2, Pow[9, 1/3]]", "2*9**(1/3)"},
        {"sqrt(20001200018)", big_root, "Pow[20001200018, 1/2]", "sqrt(20001200018)"},
        {"(x**2)**(1/2)", sqrt(pow(x, num(2))), "Abs[x]", "Abs(x)"},
        {"tan(pi/2)", fn(SymFunc::Tan, pi() / num(2)), "zoo", "zoo"},
        {"x**zoo", pow(x, zoo()), "Pow[x, zoo]", "x**(zoo)"},
        {"zoo + zoo", zoo() + zoo(), "nan", "nan"},
        {"expand((x + 1)*(x - 1))", qor::sym::expand_expression((x + num(1)) * (x - num(1))), "Add[-1, Pow[x, 2]]",
         "x**2 - 1"},
        {"x - y with x and y swapped",
         qor::sym::expr_subs(x - y, std::vector<qor::sym::Substitution>{{"x", y}, {"y", x}}), "Add[y, Mul[-1, x]]",
         "y - x"},
        {"exp(x) * E", fn(SymFunc::Exp, x) * e(), "exp[Add[1, x]]", "exp(x + 1)"},
        {"sin(pi/4)", fn(SymFunc::Sin, pi() / num(4)), "Mul[1/2, Pow[2, 1/2]]", "sqrt(2)/2"},
        {"(3/2)**(1/2)", sqrt(frac(3, 2)), "Mul[Pow[3, 1/2], Pow[2, -1/2]]", "sqrt(3)/sqrt(2)"},
    };
    // The case name is streamed so that a failing row can be identified.
    for (const Case& c : cases) {
        EXPECT_EQ(tree(c.value), c.tree) << c.name;
        EXPECT_EQ(text(c.value), c.text) << c.name;
    }
}

}  // namespace
