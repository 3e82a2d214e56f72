/*
 * Tests symbolic differentiation with expr_diff by comparing printed derivatives. It covers one
 * case per function kind, constants and other symbols, powers with constant or variable exponents,
 * sums, products and the chain rule. It also checks that the input is left unchanged and that
 * repeated calls give equal results. The local helpers build x, y and integers, and d_dx
 * differentiates with respect to "x" and prints the result.
 */
#include "sym/expr_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sym/builders.h"
#include "sym/expr_display.h"
#include "sym/expr_order.h"

namespace qor::sym {
namespace {

SymExpr x() { return make_symbol("x"); }
SymExpr y() { return make_symbol("y"); }
SymExpr n(std::int64_t value) { return make_integer(value); }

std::string d_dx(const SymExpr& e) { return expr_display(expr_diff(e, "x")); }

TEST(ExprDiff, EveryFunctionKindOnce) {
    struct Case {
        SymFunc func;
        const char* derivative;
    };
    const std::vector<Case> cases = {
        {SymFunc::Sin, "cos(x)"},
        {SymFunc::Cos, "-sin(x)"},
        {SymFunc::Tan, "tan(x)**2 + 1"},
        {SymFunc::Sec, "tan(x)*sec(x)"},
        {SymFunc::Csc, "-csc(x)*cot(x)"},
        {SymFunc::Cot, "-cot(x)**2 - 1"},
        {SymFunc::Asin, "1/sqrt(-x**2 + 1)"},
        {SymFunc::Acos, "-1/sqrt(-x**2 + 1)"},
        {SymFunc::Atan, "1/(x**2 + 1)"},
        {SymFunc::Sinh, "cosh(x)"},
        {SymFunc::Cosh, "sinh(x)"},
        {SymFunc::Tanh, "-tanh(x)**2 + 1"},
        {SymFunc::Exp, "exp(x)"},
        {SymFunc::Log, "1/x"},
        {SymFunc::Abs, "x/Abs(x)"},
    };
    // The table must cover every SymFunc, so a new kind without a case fails here first.
    ASSERT_EQ(cases.size(), static_cast<std::size_t>(sym_func_count));
    for (const Case& c : cases) {
        EXPECT_EQ(d_dx(expr_apply(c.func, x())), c.derivative) << sym_func_name(c.func);
    }
}

TEST(ExprDiff, AtomsAndOtherSymbols) {
    EXPECT_EQ(d_dx(n(7)), "0");
    EXPECT_EQ(d_dx(make_rational(3, 4)), "0");
    EXPECT_EQ(d_dx(make_pi()), "0");
    EXPECT_EQ(d_dx(make_e()), "0");
    EXPECT_EQ(d_dx(x()), "1");
    EXPECT_EQ(d_dx(y()), "0");
    // Names are compared byte for byte: X is another variable.
    EXPECT_EQ(d_dx(make_symbol("X")), "0");
    // Both zoo and nan differentiate to nan.
    EXPECT_TRUE(expr_diff(make_complex_infinity(), "x").is(ExprKind::Undefined));
    EXPECT_TRUE(expr_diff(make_undefined(), "x").is(ExprKind::Undefined));
}

TEST(ExprDiff, PowersWithConstantAndVariableExponents) {
    EXPECT_EQ(d_dx(expr_pow(x(), n(3))), "3*x**2");
    // The exponent -2 gives -2*x**(-3), printed as the fraction -2/x**3.
    EXPECT_EQ(d_dx(expr_pow(x(), n(-2))), "-2/x**3");
    EXPECT_EQ(d_dx(expr_sqrt(x())), "1/(2*sqrt(x))");
    // x**y with respect to y: the exponent carries the variable, the base does not.
    EXPECT_EQ(expr_display(expr_diff(expr_pow(x(), y()), "y")), "x**y*log(x)");
    // Both the base and the exponent depend on x, so both parts of the power rule appear.
    EXPECT_EQ(d_dx(expr_pow(x(), x())), "(log(x) + 1)*x**x");
    EXPECT_EQ(d_dx(expr_pow(n(2), x())), "2**x*log(2)");
    // A power free of the variable is constant.
    EXPECT_EQ(d_dx(expr_pow(y(), n(3))), "0");
}

TEST(ExprDiff, SumsProductsAndTheChainRule) {
    EXPECT_EQ(d_dx(expr_sum({expr_pow(x(), n(2)), expr_product({n(3), x()}), n(1)})), "2*x + 3");
    // y is constant with respect to x, so only x's factor is differentiated.
    EXPECT_EQ(d_dx(expr_product({x(), y()})), "y");
    EXPECT_EQ(d_dx(expr_product({x(), expr_apply(SymFunc::Sin, x())})), "x*cos(x) + sin(x)");
    EXPECT_EQ(d_dx(expr_apply(SymFunc::Sin, expr_pow(x(), n(2)))), "2*x*cos(x**2)");
    EXPECT_EQ(d_dx(expr_apply(SymFunc::Exp, expr_product({n(2), x()}))), "2*exp(2*x)");
    // Chain rule: d log(u) = u'/u with u = cos(x), u' = -sin(x).
    EXPECT_EQ(d_dx(expr_apply(SymFunc::Log, expr_apply(SymFunc::Cos, x()))), "-sin(x)/cos(x)");
    // A function of an argument free of the variable is the exact zero.
    SymExpr constant = expr_diff(expr_apply(SymFunc::Sin, y()), "x");
    // The result must be an exact zero node, not just an expression that prints as 0.
    EXPECT_TRUE(is_exact_zero(constant));
}

TEST(ExprDiff, LeavesItsArgumentUnchanged) {
    SymExpr e = expr_product({expr_pow(x(), n(3)), expr_apply(SymFunc::Sin, x())});
    const std::string before = expr_display(e);
    SymExpr first = expr_diff(e, "x");
    EXPECT_EQ(expr_display(e), before);
    // Differentiating twice gives structurally equal trees, not only equal text.
    EXPECT_TRUE(expr_equal(first, expr_diff(e, "x")));
}

}  // namespace
}  // namespace qor::sym
