/*
 * Tests method calls on symbolic runtime values. Each test builds its values with the shared
 * helpers, sends a named method through call_method, and checks the result by its type name and
 * printed form, or checks the exact error kind and message. Expressions are tested with subs, has,
 * expand and as_expr. Polynomials are tested with degree, eval, as_expr, diff and monic, including
 * the zero polynomial and polynomials whose coefficients are symbols. The fixture gives every test
 * the same two symbols, x and y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "methods/call_method.h"
#include "py/objects.h"
#include "py/symbolic_payloads.h"
#include "symbolic_values.h"

namespace qor::pysym {
namespace {

using namespace testing;
using py::ErrorKind;
using py::Kind;
using py::PyValue;

// The arguments default to an empty list, which is how the missing-argument cases are written.
py::PyResult<PyValue> call(const PyValue& receiver, std::string_view name, std::vector<PyValue> arguments = {}) {
    return py::call_method(receiver, name, arguments);
}

// The message after ASSERT_FALSE is built only when the assertion fails, that is, when a value
// came back, so *result is read only then. Both the kind and the whole message must match exactly.
void expect_error(const py::PyResult<PyValue>& result, ErrorKind kind, const std::string& message) {
    ASSERT_FALSE(result.has_value()) << shown(*result);
    EXPECT_EQ(result.error().kind, kind);
    EXPECT_EQ(result.error().message, message);
}

class SymbolicMethods : public ::testing::Test {
protected:
    const PyValue x = symbol("x");
    const PyValue y = symbol("y");
};

TEST_F(SymbolicMethods, ExpressionsSubstituteSearchAndExpand) {
    const PyValue e = sub(pow(x, integer(2)), y);
    // A dict replaces both symbols at once: 2**2 - 4 gives the exact 0.
    EXPECT_EQ(shown(ok(call(e, "subs", {py::make_dict({{x, integer(2)}, {y, integer(4)}})}))), "Expr 0");
    // Two positional arguments mean old and new: 3**2 - y is printed with the constant last, as -y
    // + 9.
    EXPECT_EQ(shown(ok(call(e, "subs", {x, integer(3)}))), "Expr -y + 9");
    // A string can name the variable to replace, and the expected result ignores the trailing
    // third argument.
    EXPECT_EQ(shown(ok(call(e, "subs", {py::make_str("y"), x, py::make_str("ignored")}))), "Expr x**2 - x");
    // The replacements are simultaneous. A sequential swap would give 0, not y - x.
    EXPECT_EQ(shown(ok(call(sub(x, y), "subs", {py::make_dict({{x, y}, {y, x}})}))), "Expr y - x");
    // The float 0.5 enters as an exact rational, so x**2 becomes 1/4 and the result stays an Expr.
    EXPECT_EQ(shown(ok(call(e, "subs", {x, PyValue::floating(0.5)}))), "Expr -y + 1/4");
    // A Poly used as the new value goes in as its expression y + 1, and the square is left
    // unexpanded.
    EXPECT_EQ(shown(ok(call(e, "subs", {x, poly(add(y, integer(1)), y)}))), "Expr -y + (y + 1)**2");

    EXPECT_TRUE(ok(call(pow(add(x, integer(1)), integer(2)), "has", {add(x, integer(1))})).as_bool());
    // The result is true as soon as any argument occurs: 5 does not occur, but x does.
    EXPECT_TRUE(ok(call(e, "has", {integer(5), x})).as_bool());
    // Integer 1 is not an expression value, so it is not found even though the sum holds a 1.
    EXPECT_FALSE(ok(call(add(x, integer(1)), "has", {integer(1)})).as_bool());  // only expression values count
    // With no arguments, has answers false rather than raising an error.
    EXPECT_FALSE(ok(call(e, "has")).as_bool());

    EXPECT_EQ(shown(ok(call(mul(add(x, integer(1)), sub(x, integer(1))), "expand"))), "Expr x**2 - 1");
    EXPECT_EQ(shown(ok(call(e, "as_expr"))), "Expr x**2 - y");
}

TEST_F(SymbolicMethods, ExpressionMethodErrors) {
    const PyValue e = add(x, integer(1));
    expect_error(call(e, "subs"), ErrorKind::Type, ".subs() missing an argument");
    // A single argument that is not a dict is rejected.
    expect_error(call(e, "subs", {x}), ErrorKind::Type, "subs() arguments");
    expect_error(call(e, "subs", {integer(2), integer(3)}), ErrorKind::Type, "a variable is expected");
    // The old side must be a bare symbol, so a sum fails in the same way as an integer.
    expect_error(call(e, "subs", {add(x, y), integer(3)}), ErrorKind::Type, "a variable is expected");
    expect_error(call(e, "subs", {x, py::make_str("a")}), ErrorKind::Type, "cannot use str as an expression");
    // Every key of a dict is checked, so one bad key fails the whole call even after a good one.
    expect_error(call(e, "subs", {py::make_dict({{x, integer(1)}, {integer(2), integer(3)}})}), ErrorKind::Type,
                 "a variable is expected");
    expect_error(call(e, "subs", {py::make_dict({{x, py::make_list({})}})}), ErrorKind::Type,
                 "cannot use list as an expression");
    // An unknown name is reported with the name itself, whatever its length.
    expect_error(call(e, "abcdefghijkl"), ErrorKind::Unsupported, "expression method .abcdefghijkl");
    expect_error(call(e, "x"), ErrorKind::Unsupported, "expression method .x");
}

TEST_F(SymbolicMethods, PolysAnswerDegreeEvalAndTheirOwnArithmetic) {
    const PyValue p = poly(add(pow(x, integer(2)), integer(1)), x);
    // The degree of the zero polynomial is a float, not an int.
    const PyValue degree_of_zero = ok(call(poly(integer(0), x), "degree"));
    ASSERT_TRUE(degree_of_zero.is(Kind::Float));
    EXPECT_EQ(degree_of_zero.as_float(), -INFINITY);
    EXPECT_EQ(shown(ok(call(p, "degree"))), "int 2");
    EXPECT_EQ(shown(ok(call(p, "eval", {integer(2)}))), "Expr 5");
    // The point 1/2 gives an exact result: 1/4 + 1 = 5/4.
    EXPECT_EQ(shown(ok(call(p, "eval", {div(integer(1), expr_value(sym::make_integer(2)))}))), "Expr 5/4");
    // A float point gives a float result: 2.0**2 + 1 = 5.0.
    EXPECT_EQ(shown(ok(call(p, "eval", {PyValue::floating(2.0)}))), "float 5.0");
    // pi is evaluated numerically: pi**2 + 1 ≈ 10.8696.
    EXPECT_EQ(shown(ok(call(p, "eval", {expr_value(sym::make_pi())}))), "float 10.869604401089358");
    EXPECT_EQ(shown(ok(call(poly(integer(0), x), "eval", {PyValue::floating(3.0)}))), "float 0.0");
    expect_error(call(p, "eval"), ErrorKind::Type, "eval() needs a point");
    // A symbolic point cannot be turned into a number, so the call fails with a conversion error.
    expect_error(call(p, "eval", {x}), ErrorKind::Type, "Cannot convert expression to float");
    expect_error(call(p, "eval", {py::make_str("2")}), ErrorKind::Type, "a number is required");
    EXPECT_EQ(shown(ok(call(p, "as_expr"))), "Expr x**2 + 1");
    // Per this expectation, the y argument still yields the derivative in the generator x: 2*x,
    // over QQ.
    EXPECT_EQ(shown(ok(call(p, "diff", {y}))), "Poly Poly(2*x, x, domain='QQ')");
    // monic divides by the leading coefficient 2: 2*x + 1 becomes x + 1/2.
    EXPECT_EQ(shown(ok(call(poly(add(mul(integer(2), x), integer(1)), x), "monic"))), "Poly Poly(x + 1/2, x, domain='QQ')");
    // The zero polynomial has no leading coefficient to divide by and comes back as zero.
    EXPECT_EQ(shown(ok(call(poly(integer(0), x), "monic"))), "Poly Poly(0, x, domain='QQ')");
    expect_error(call(p, "roots"), ErrorKind::Unsupported, "polynomial method .roots");
}

TEST_F(SymbolicMethods, SymbolicCoefficientPolysAnswerDegreeAndAsExprOnly) {
    // The coefficients a and b are symbols, so only degree and as_expr answer; monic and eval are
    // unsupported.
    const PyValue p = poly(add(mul(symbol("a"), pow(x, integer(2))), symbol("b")), x);
    EXPECT_EQ(shown(ok(call(p, "degree"))), "int 2");
    EXPECT_EQ(shown(ok(call(p, "as_expr"))), "Expr a*x**2 + b");
    expect_error(call(p, "monic"), ErrorKind::Unsupported, "method .monic of a polynomial with irrational coefficients");
    expect_error(call(p, "eval", {integer(1)}), ErrorKind::Unsupported,
                 "method .eval of a polynomial with irrational coefficients");
}

}  // namespace
}  // namespace qor::pysym
