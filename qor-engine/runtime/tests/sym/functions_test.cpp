// Elementary functions evaluate at exact multiples of pi, undo their inverses, and move a
// leading minus out (odd) or drop it (even).
#include <gtest/gtest.h>

#include "sym_test_support.h"

namespace {

using namespace sym_test;
using qor::sym::SymFunc;

struct Case {
    const char* name;
    SymExpr value;
    const char* tree;
};

TEST(SymApply, TrigonometricValuesAtMultiplesOfPi) {
    const SymExpr x = sym("x");
    // 13*pi/6 reduces by 2*pi to pi/6, while pi/7 has no exact value and stays a function. Poles
    // give zoo. Odd functions take a leading minus out, even ones drop it, and tan(1 - x) negates
    // its argument to x - 1.
    const Case cases[] = {
        {"sin(pi/6)", fn(SymFunc::Sin, pi() / num(6)), "1/2"},
        {"cos(pi/3)", fn(SymFunc::Cos, pi() / num(3)), "1/2"},
        {"sin(pi/4)", fn(SymFunc::Sin, pi() / num(4)), "Mul[1/2, Pow[2, 1/2]]"},
        {"cos(pi/6)", fn(SymFunc::Cos, pi() / num(6)), "Mul[1/2, Pow[3, 1/2]]"},
        {"tan(pi/4)", fn(SymFunc::Tan, pi() / num(4)), "1"},
        {"tan(pi/3)", fn(SymFunc::Tan, pi() / num(3)), "Pow[3, 1/2]"},
        {"tan(pi/2)", fn(SymFunc::Tan, pi() / num(2)), "zoo"},
        {"sec(pi/2)", fn(SymFunc::Sec, pi() / num(2)), "zoo"},
        {"csc(pi)", fn(SymFunc::Csc, pi()), "zoo"},
        {"cot(0)", fn(SymFunc::Cot, num(0)), "zoo"},
        {"cot(pi/4)", fn(SymFunc::Cot, pi() / num(4)), "1"},
        {"sin(pi)", fn(SymFunc::Sin, pi()), "0"},
        {"cos(pi)", fn(SymFunc::Cos, pi()), "-1"},
        {"sin(3*pi/2)", fn(SymFunc::Sin, num(3) * pi() / num(2)), "-1"},
        {"sin(-pi/6)", fn(SymFunc::Sin, -(pi() / num(6))), "-1/2"},
        {"sin(13*pi/6)", fn(SymFunc::Sin, num(13) * pi() / num(6)), "1/2"},
        {"cos(-7*pi/4)", fn(SymFunc::Cos, num(-7) * pi() / num(4)), "Mul[1/2, Pow[2, 1/2]]"},
        {"sin(pi/7)", fn(SymFunc::Sin, pi() / num(7)), "sin[Mul[1/7, pi]]"},
        {"sin(-x)", fn(SymFunc::Sin, -x), "Mul[-1, sin[x]]"},
        {"cos(-x)", fn(SymFunc::Cos, -x), "cos[x]"},
        {"tan(1 - x)", fn(SymFunc::Tan, num(1) - x), "Mul[-1, tan[Add[-1, x]]]"},
        {"sin(1)", fn(SymFunc::Sin, num(1)), "sin[1]"},
        {"sin(-2)", fn(SymFunc::Sin, num(-2)), "Mul[-1, sin[2]]"},
    };
    for (const Case& c : cases) EXPECT_EQ(tree(c.value), c.tree) << c.name;
}

TEST(SymApply, InverseAndHyperbolicFunctions) {
    const SymExpr x = sym("x");
    // asin(1) = pi/2 and acos(-1) = pi. acos(-1/2) has no expected exact value and stays. acos
    // does not move a minus out, sinh does, and cosh drops it.
    const Case cases[] = {
        {"asin(0)", fn(SymFunc::Asin, num(0)), "0"},
        {"asin(1)", fn(SymFunc::Asin, num(1)), "Mul[1/2, pi]"},
        {"asin(-1)", fn(SymFunc::Asin, num(-1)), "Mul[-1/2, pi]"},
        {"atan(1)", fn(SymFunc::Atan, num(1)), "Mul[1/4, pi]"},
        {"atan(-1)", fn(SymFunc::Atan, num(-1)), "Mul[-1/4, pi]"},
        {"asin(-x)", fn(SymFunc::Asin, -x), "Mul[-1, asin[x]]"},
        {"acos(-1)", fn(SymFunc::Acos, num(-1)), "pi"},
        {"acos(0)", fn(SymFunc::Acos, num(0)), "Mul[1/2, pi]"},
        {"acos(1)", fn(SymFunc::Acos, num(1)), "0"},
        {"acos(-1/2)", fn(SymFunc::Acos, frac(-1, 2)), "acos[-1/2]"},
        {"acos(-x)", fn(SymFunc::Acos, -x), "acos[Mul[-1, x]]"},
        {"sinh(-x)", fn(SymFunc::Sinh, -x), "Mul[-1, sinh[x]]"},
        {"tanh(0)", fn(SymFunc::Tanh, num(0)), "0"},
        {"cosh(0)", fn(SymFunc::Cosh, num(0)), "1"},
        {"cosh(-x)", fn(SymFunc::Cosh, -x), "cosh[x]"},
    };
    for (const Case& c : cases) EXPECT_EQ(tree(c.value), c.tree) << c.name;
}

TEST(SymApply, ExpLogAndAbs) {
    const SymExpr x = sym("x");
    // exp and log undo each other, log(0) is zoo and log(-2) stays unevaluated. Abs drops a
    // leading minus and removes itself around an even power or another Abs, but keeps x**3.
    const Case cases[] = {
        {"exp(log(x))", fn(SymFunc::Exp, fn(SymFunc::Log, x)), "x"},
        {"log(exp(x))", fn(SymFunc::Log, fn(SymFunc::Exp, x)), "x"},
        {"log(E)", fn(SymFunc::Log, e()), "1"},
        {"log(0)", fn(SymFunc::Log, num(0)), "zoo"},
        {"log(1)", fn(SymFunc::Log, num(1)), "0"},
        {"exp(1)", fn(SymFunc::Exp, num(1)), "E"},
        {"exp(0)", fn(SymFunc::Exp, num(0)), "1"},
        {"log(-2)", fn(SymFunc::Log, num(-2)), "log[-2]"},
        {"Abs(-3)", fn(SymFunc::Abs, num(-3)), "3"},
        {"Abs(-x)", fn(SymFunc::Abs, -x), "Abs[x]"},
        {"Abs(x**2)", fn(SymFunc::Abs, pow(x, num(2))), "Pow[x, 2]"},
        {"Abs(Abs(x))", fn(SymFunc::Abs, fn(SymFunc::Abs, x)), "Abs[x]"},
        {"Abs(x**3)", fn(SymFunc::Abs, pow(x, num(3))), "Abs[Pow[x, 3]]"},
    };
    for (const Case& c : cases) EXPECT_EQ(tree(c.value), c.tree) << c.name;
}

TEST(SymApply, SpecialArguments) {
    // sin and exp of zoo give nan, while log and Abs of zoo give zoo.
    EXPECT_EQ(tree(fn(SymFunc::Sin, zoo())), "nan");
    EXPECT_EQ(tree(fn(SymFunc::Exp, zoo())), "nan");
    EXPECT_EQ(tree(fn(SymFunc::Log, zoo())), "zoo");
    EXPECT_EQ(tree(fn(SymFunc::Abs, zoo())), "zoo");
    // Every function kind, reached by casting its index, maps nan to nan.
    for (int k = 0; k < qor::sym::sym_func_count; ++k) {
        EXPECT_EQ(tree(fn(static_cast<SymFunc>(k), nan())), "nan") << k;
    }
}

TEST(SymLeadingMinus, SignOfCoefficientOrFirstSymbolicTerm) {
    const SymExpr x = sym("x"), y = sym("y");
    // A leading minus means a negative number, a negative coefficient, or a sum whose first
    // symbolic term is negative, as in 1 - x but not x - 1.
    EXPECT_TRUE(qor::sym::has_leading_minus(num(-2)));
    EXPECT_TRUE(qor::sym::has_leading_minus(-x));
    EXPECT_TRUE(qor::sym::has_leading_minus(num(1) - x));
    EXPECT_FALSE(qor::sym::has_leading_minus(x - num(1)));
    EXPECT_FALSE(qor::sym::has_leading_minus(x - y));
    EXPECT_FALSE(qor::sym::has_leading_minus(x));
    // y - x and x - y both read with a minus somewhere; only one of the pair is negated.
    EXPECT_TRUE(qor::sym::has_leading_minus(y * num(-1) + x * num(-1) + num(3)));
    // negated_form is empty when there is no leading minus, and otherwise holds the negated
    // expression: 1 - x gives Add[-1, x].
    EXPECT_FALSE(qor::sym::negated_form(x - y).has_value());
    ASSERT_TRUE(qor::sym::negated_form(num(1) - x).has_value());
    EXPECT_EQ(tree(*qor::sym::negated_form(num(1) - x)), "Add[-1, x]");
}

}  // namespace
