/*
 * Checks sym_call, which dispatches a sympy-style function name and its arguments to runtime
 * operations. The names covered are N, S, the elementary functions, sqrt, diff, sign, prod and
 * Poly. Any other name fails as Unsupported with the name in the message. Results are compared as
 * repr text, or as an error's debug form such as Type("..."). value_of expects success and returns
 * the value so calls can be chained. The last test shows that Expr methods called through
 * call_method give the same answers.
 */
#include "pysym/sym_call.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "methods/call_method.h"
#include "num/big_integer.h"
#include "py/arithmetic.h"
#include "py/error.h"
#include "py/power.h"
#include "py/text_forms.h"
#include "py/value.h"
#include "pysym/value_bridge.h"
#include "sym/builders.h"

namespace qor::pysym {
namespace {

using py::PyValue;

PyValue symbol(const char* name) { return expr_value(sym::make_symbol(name)); }
PyValue integer(std::int64_t value) { return PyValue::integer(value); }

// The repr of a result, or its error as the diagnostics write it: `Type("...")`.
std::string shown(const py::PyResult<PyValue>& result) {
    return result ? py::value_repr(*result) : py::error_kind_debug(result.error());
}

// Copies the arguments into a vector for sym_call.
std::string call(std::string_view name, std::initializer_list<PyValue> arguments) {
    const std::vector<PyValue> list(arguments);
    return shown(sym_call(name, list));
}

// On failure it records the error and returns a default PyValue, so the test continues.
PyValue value_of(std::string_view name, std::initializer_list<PyValue> arguments) {
    const std::vector<PyValue> list(arguments);
    auto result = sym_call(name, list);
    EXPECT_TRUE(result) << name << ": " << py::error_kind_debug(result.error());
    return result ? *result : PyValue();
}

// x**3, built through the module itself.
PyValue cube_of_x() { return value_of("S", {expr_value(sym::expr_pow(sym::make_symbol("x"), sym::make_integer(3)))}); }

// N gives a Float for a number. A free symbol gives a float nan rather than an error.
TEST(SymCall, NumericValue) {
    const PyValue two = value_of("N", {integer(2)});
    ASSERT_TRUE(two.is(py::Kind::Float));
    EXPECT_EQ(two.as_float(), 2.0);
    EXPECT_EQ(call("N", {PyValue::floating(2.5)}), "2.5");

    const PyValue root_two = value_of("N", {value_of("sqrt", {integer(2)})});
    ASSERT_TRUE(root_two.is(py::Kind::Float));
    EXPECT_EQ(root_two.as_float(), 1.4142135623730951);

    const PyValue free = value_of("N", {py::op_add(symbol("x"), integer(1)).value()});
    ASSERT_TRUE(free.is(py::Kind::Float));
    EXPECT_TRUE(std::isnan(free.as_float()));

    // No real value is a complex (nan, nan); no value at all (zoo) a float nan.
    const PyValue imaginary = value_of("N", {value_of("sqrt", {integer(-1)})});
    ASSERT_TRUE(imaginary.is(py::Kind::Complex));
    EXPECT_TRUE(std::isnan(imaginary.as_complex().real));
    EXPECT_TRUE(std::isnan(imaginary.as_complex().imag));
    const PyValue infinite = value_of("N", {expr_value(sym::make_complex_infinity())});
    ASSERT_TRUE(infinite.is(py::Kind::Float));
    EXPECT_TRUE(std::isnan(infinite.as_float()));

    EXPECT_EQ(call("N", {py::make_str("2")}), "Type(\"cannot use str as an expression\")");
}

// S turns 2 into the Expr 2 and 0.5 into the exact 1/2. S of a Poly returns the same shared
// payload, not a new one.
TEST(SymCall, Sympify) {
    EXPECT_EQ(call("S", {integer(2)}), "2");
    EXPECT_EQ(call("S", {PyValue::floating(0.5)}), "1/2");
    EXPECT_EQ(call("S", {py::make_list({})}), "Type(\"cannot use list as an expression\")");
    const PyValue poly = value_of("Poly", {cube_of_x(), symbol("x")});
    const PyValue same = value_of("S", {poly});
    EXPECT_EQ(same.shared_payload(), poly.shared_payload());
}

// Formula text accepts implicit products like 3x and ^ as the power sign. 1/0 is a ValueError.
TEST(SymCall, SympifyReadsFormulaText) {
    EXPECT_EQ(call("S", {py::make_str("x**2")}), "x**2");
    EXPECT_EQ(call("S", {py::make_str("3x^2 - 2x + 1")}), "3*x**2 - 2*x + 1");
    EXPECT_EQ(call("S", {py::make_str("1/0")}), "Value(\"division by zero in the expression\")");
}

// Extra arguments are ignored: exp(x, 99) gives exp(x). sqrt(8) simplifies to 2*sqrt(2).
TEST(SymCall, ElementaryFunctionsAndSquareRoot) {
    EXPECT_EQ(call("sin", {integer(0)}), "0");
    EXPECT_EQ(call("Abs", {integer(-3)}), "3");
    EXPECT_EQ(call("exp", {symbol("x"), integer(99)}), "exp(x)");
    EXPECT_EQ(call("log", {integer(1)}), "0");
    EXPECT_EQ(call("sqrt", {integer(8)}), "2*sqrt(2)");
    EXPECT_EQ(call("cos", {py::make_str("x")}), "Type(\"cannot use str as an expression\")");
    EXPECT_EQ(call("tanh", {}), "Type(\"sympy.tanh() missing an argument\")");
}

// A count of 0, a negative count or NaN returns the expression unchanged. A variable the
// expression lacks gives 0.
TEST(SymCall, Differentiation) {
    const PyValue x = symbol("x");
    const PyValue y = symbol("y");
    EXPECT_EQ(call("diff", {cube_of_x(), x}), "3*x**2");
    EXPECT_EQ(call("diff", {cube_of_x(), x, integer(2)}), "6*x");
    EXPECT_EQ(call("diff", {cube_of_x(), x, integer(0)}), "x**3");
    EXPECT_EQ(call("diff", {cube_of_x(), x, y}), "0");
    // A str names a variable as a Symbol does; a float count is truncated.
    EXPECT_EQ(call("diff", {cube_of_x(), py::make_str("x"), PyValue::floating(2.9)}), "6*x");
    EXPECT_EQ(call("diff", {cube_of_x(), x, integer(-4)}), "x**3");
    EXPECT_EQ(call("diff", {cube_of_x(), x, PyValue::floating(NAN)}), "x**3");

    const PyValue power = value_of("S", {expr_value(sym::expr_pow(sym::make_symbol("x"), sym::make_symbol("y")))});
    EXPECT_EQ(call("diff", {power, y}), "x**y*log(x)");
    EXPECT_EQ(call("diff", {value_of("sin", {py::op_mul(x, x).value()}), x}), "2*x*cos(x**2)");
    EXPECT_EQ(call("diff", {value_of("Abs", {x}), x}), "x/Abs(x)");
    // Each variable in turn, with its own count.
    const PyValue mixed = py::op_mul(cube_of_x(), py::op_mul(y, y).value()).value();
    // d²/dx² of x³y² is 6xy², and then d/dy gives 12xy.
    EXPECT_EQ(call("diff", {mixed, x, integer(2), y}), "12*x*y");
    // A plain number differentiates as its expression.
    EXPECT_EQ(call("diff", {integer(5), x}), "0");
}

// Arguments after the expression alternate between a variable and an optional count. In x, 1, 2,
// the trailing 2 sits in a variable's place.
TEST(SymCall, DifferentiationErrors) {
    EXPECT_EQ(call("diff", {}), "Type(\"sympy.diff() missing an argument\")");
    EXPECT_EQ(call("diff", {cube_of_x()}), "Type(\"diff() needs a variable\")");
    EXPECT_EQ(call("diff", {cube_of_x(), integer(2)}), "Type(\"a variable is expected\")");
    EXPECT_EQ(call("diff", {cube_of_x(), symbol("x"), integer(1), integer(2)}), "Type(\"a variable is expected\")");
    EXPECT_EQ(call("diff", {py::make_str("x"), symbol("x")}), "Type(\"cannot use str as an expression\")");
    // A variable must be a Symbol, not any expression.
    EXPECT_EQ(call("diff", {cube_of_x(), cube_of_x()}), "Type(\"a variable is expected\")");
}

// Counts above 1000 are refused, including 1e30, infinity and a huge integer. A huge negative
// count returns the expression unchanged, like -4. 1000.5 truncates to 1000, which is past x**3's
// third derivative, so the result is 0.
TEST(SymCall, DifferentiationCountIsBounded) {
    const PyValue x = symbol("x");
    const std::string limit = "Value(\"diff() repeat count is limited to 1000\")";
    EXPECT_EQ(call("diff", {cube_of_x(), x, integer(1001)}), limit);
    EXPECT_EQ(call("diff", {cube_of_x(), x, PyValue::floating(1e30)}), limit);
    EXPECT_EQ(call("diff", {cube_of_x(), x, PyValue::floating(INFINITY)}), limit);
    const PyValue huge = py::int_from_big(*num::BigInteger::from_decimal("100000000000000000000000"));
    EXPECT_EQ(call("diff", {cube_of_x(), x, huge}), limit);
    const PyValue negative_huge = py::int_from_big(*num::BigInteger::from_decimal("-100000000000000000000000"));
    EXPECT_EQ(call("diff", {cube_of_x(), x, negative_huge}), "x**3");
    EXPECT_EQ(call("diff", {cube_of_x(), x, PyValue::floating(1000.5)}), "0");
    EXPECT_EQ(call("diff", {cube_of_x(), x, integer(1000)}), "0");
}

// Derivatives that grow with every step end in a message instead of running for minutes or
// exhausting memory: each derivative of x**x is several times the size of the last.
TEST(SymCall, DifferentiationWorkIsBounded) {
    const PyValue x = symbol("x");
    const std::string too_large = "Value(\"diff() result is too large\")";
    const PyValue self_power = py::op_pow(x, x).value();
    // Thirty derivatives of x**x exceed the size bound.
    EXPECT_EQ(call("diff", {self_power, x, integer(30)}), too_large);
    // A wide sum reaches the bound after a few steps.
    std::vector<sym::SymExpr> terms;
    // Ten thousand terms sin(k*x) make a sum wide enough that three derivatives reach the bound.
    for (int k = 1; k <= 10000; ++k) {
        terms.push_back(sym::expr_apply(sym::SymFunc::Sin, sym::expr_product({sym::make_integer(k), sym::make_symbol("x")})));
    }
    EXPECT_EQ(call("diff", {expr_value(sym::expr_sum(std::move(terms))), x, integer(3)}), too_large);
    // A long derivative that stays small is not refused.
    const PyValue function = py::op_mul(cube_of_x(), value_of("sin", {x})).value();
    // By Leibniz's rule, x³'s derivatives stop after three steps. sin's derivatives repeat every
    // four, and 1000 is a multiple of four. The coefficients are C(1000,1)·3 = 3000, C(1000,2)·6 =
    // 2997000 and C(1000,3)·6 = 997002000.
    EXPECT_EQ(call("diff", {function, x, integer(1000)}),
              "x**3*sin(x) - 3000*x**2*cos(x) - 2997000*x*sin(x) + 997002000*cos(x)");
}

// sign gives an Expr, not an int. pi - 4 is decided from its numeric value. A free symbol fails as
// Unsupported("sign"). A str or a Poly is a TypeError.
TEST(SymCall, Sign) {
    EXPECT_EQ(call("sign", {integer(-3)}), "-1");
    EXPECT_TRUE(value_of("sign", {integer(-3)}).is(py::Kind::Expr));
    EXPECT_EQ(call("sign", {integer(0)}), "0");
    EXPECT_EQ(call("sign", {PyValue::floating(0.25)}), "1");
    const PyValue pi_minus_four = py::op_sub(value_of("S", {expr_value(sym::make_pi())}), integer(4)).value();
    EXPECT_EQ(call("sign", {pi_minus_four}), "-1");
    EXPECT_EQ(call("sign", {symbol("x")}), "Unsupported(\"sign\")");
    EXPECT_EQ(call("sign", {py::make_str("a")}), "Type(\"sign() of this value\")");
    EXPECT_EQ(call("sign", {value_of("Poly", {cube_of_x(), symbol("x")})}), "Type(\"sign() of this value\")");
}

// prod multiplies the elements of a list into an Expr, and an empty list gives Expr 1. A
// non-iterable argument, or an element that cannot be multiplied, gives a TypeError.
TEST(SymCall, Product) {
    EXPECT_EQ(call("prod", {py::make_list({integer(2), integer(3), integer(4)})}), "24");
    EXPECT_TRUE(value_of("prod", {py::make_list({integer(2), integer(3), integer(4)})}).is(py::Kind::Expr));
    EXPECT_EQ(call("prod", {py::make_list({})}), "1");
    EXPECT_TRUE(value_of("prod", {py::make_list({})}).is(py::Kind::Expr));
    EXPECT_EQ(call("prod", {py::make_list({symbol("x"), integer(2), symbol("x")})}), "2*x**2");
    EXPECT_EQ(call("prod", {integer(5)}), "Type(\"object is not iterable\")");
    EXPECT_EQ(call("prod", {py::make_list({integer(2), py::make_str("a")})}), "Type(\"unsupported operand for *\")");
    EXPECT_EQ(call("prod", {}), "Type(\"sympy.prod() missing an argument\")");
}

TEST(SymCall, PolyConstruction) {
    const PyValue x = symbol("x");
    const PyValue square_plus_one = py::op_add(py::op_mul(x, x).value(), integer(1)).value();
    EXPECT_EQ(call("Poly", {square_plus_one, x}), "Poly(x**2 + 1, x, domain='QQ')");
    EXPECT_EQ(call("Poly", {square_plus_one}), "Unsupported(\"Poly without a generator\")");
    EXPECT_EQ(call("Poly", {}), "Type(\"sympy.Poly() missing an argument\")");
    EXPECT_EQ(call("Poly", {value_of("sin", {x}), x}), "Other(\"PolynomialError\")");
    EXPECT_EQ(call("Poly", {square_plus_one, integer(1)}), "Type(\"a variable is expected\")");
}

// Names match exactly and case-sensitively, so Sin and SQRT are unknown. An unknown name fails
// before its arguments are checked, as LambertW with no arguments shows.
TEST(SymCall, UnknownNames) {
    for (const char* name : {"LambertW", "cosh2", "n", "Sin", "SQRT", "", "product"}) {
        EXPECT_EQ(call(name, {symbol("x")}), "Unsupported(\"sympy." + std::string(name) + "\")") << name;
    }
    EXPECT_EQ(call("LambertW", {}), "Unsupported(\"sympy.LambertW\")");
}

// The "diff" method answers as sym_call's diff does. evalf with a digits argument of 20 still
// returns the double. evalf of a free symbol gives nan.
TEST(SymCall, ExpressionMethodsAnswerThroughTheModule) {
    const PyValue x = symbol("x");
    const std::vector<PyValue> by_x = {x};
    EXPECT_EQ(shown(py::call_method(cube_of_x(), "diff", by_x)), "3*x**2");
    const std::vector<PyValue> twice = {x, integer(2)};
    EXPECT_EQ(shown(py::call_method(cube_of_x(), "diff", twice)), "6*x");
    EXPECT_EQ(shown(py::call_method(cube_of_x(), "diff", {})), "Type(\"diff() needs a variable\")");
    const std::vector<PyValue> digits = {integer(20)};
    EXPECT_EQ(shown(py::call_method(value_of("sqrt", {integer(2)}), "evalf", digits)), "1.4142135623730951");
    EXPECT_EQ(shown(py::call_method(x, "evalf", {})), "nan");
}

}  // namespace
}  // namespace qor::pysym
