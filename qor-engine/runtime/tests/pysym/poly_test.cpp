/*
 * Checks Poly values and the coefficient functions beneath them. A Poly read from an expression
 * keeps rational coefficients, lowest degree first, or a separate symbolic form when a coefficient
 * is not a number. Anything else is refused with a typed error. Operators keep a Poly result when
 * the operands share a generator, keep rational coefficients and stay within the degree and work
 * bounds. Other combinations fall back to an Expr. The PolyArithmetic test exercises poly_mul,
 * poly_pow and the other coefficient-vector functions directly, including the cases they refuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "py/symbolic_payloads.h"
#include "pysym/poly_arithmetic.h"
#include "pysym/sym_binary_op.h"
#include "symbolic_values.h"

namespace qor::pysym {
namespace {

using namespace testing;
using py::ErrorKind;
using py::Kind;
using py::PyValue;

// The rational coefficients, lowest degree first, as "p" or "p/q".
std::vector<std::string> coefficients(const PyValue& value) {
    // A non-Poly records a failure but still returns an empty vector, so no caller reaches as_poly
    // on another kind.
    EXPECT_TRUE(value.is(Kind::Poly)) << shown(value);
    std::vector<std::string> out;
    if (!value.is(Kind::Poly)) return out;
    // get_str writes "p" or "p/q" in lowest terms, e.g. "1/2".
    for (const num::Rational& c : value.as_poly().coefficients) out.push_back(c.mpq().get_str());
    return out;
}

class PolyTest : public ::testing::Test {
protected:
    const PyValue x = symbol("x");
    const PyValue y = symbol("y");
    const PyValue a = symbol("a");
    const PyValue b = symbol("b");
    const PyValue one = integer(1);
    const PyValue two = integer(2);

    // Expects v to hold an Expr; the Sin node is built with expr_apply from that expression.
    PyValue sin_of(const PyValue& v) { return expr_value(sym::expr_apply(sym::SymFunc::Sin, v.as_expr())); }
};

TEST_F(PolyTest, ReadsExpressionsAsRationalCoefficients) {
    const PyValue square = add(add(pow(x, two), mul(two, x)), one);
    // x**2 + 2*x + 1 reads as 1, 2, 1 from degree 0 upward. (x + 1)**2 is expanded to the same
    // list.
    EXPECT_EQ(coefficients(poly(square, x)), (std::vector<std::string>{"1", "2", "1"}));
    EXPECT_EQ(coefficients(poly(pow(add(x, one), two), x)), (std::vector<std::string>{"1", "2", "1"}));
    // The zero polynomial has no coefficients at all. Leading zeros are dropped: x**2 - x**2 + 3
    // leaves just "3".
    EXPECT_TRUE(coefficients(poly(sub(x, x), x)).empty());
    EXPECT_EQ(coefficients(poly(add(sub(pow(x, two), pow(x, two)), integer(3)), x)), (std::vector<std::string>{"3"}));
    // A str names the generator. x/2 gives 0 for degree 0 and 1/2 for degree 1.
    EXPECT_EQ(coefficients(poly(div(x, two), py::make_str("x"))), (std::vector<std::string>{"0", "1/2"}));
    // The float 0.5 becomes the exact rational 1/2.
    EXPECT_EQ(coefficients(poly(PyValue::floating(0.5), x)), (std::vector<std::string>{"1/2"}));
    // Degree 512 gives 513 coefficients and is accepted; x**513 below is refused.
    EXPECT_EQ(coefficients(poly(pow(x, integer(512)), x)).size(), 513u);
}

TEST_F(PolyTest, RefusesWhatIsNotAPolynomialWithItsMessages) {
    struct Case {
        const char* name;
        py::PyResult<PyValue> result;
        ErrorKind kind;
        const char* message;
    } cases[] = {
        {"sin(x)", try_poly({sin_of(x), x}), ErrorKind::Other, "PolynomialError"},
        {"x**513", try_poly({pow(x, integer(513)), x}), ErrorKind::Other, "PolynomialError"},
        {"x**(1/2)", try_poly({pow(x, div(one, expr_value(sym::make_integer(2)))), x}), ErrorKind::Other, "PolynomialError"},
        {"1/x", try_poly({div(one, x), x}), ErrorKind::Other, "PolynomialError"},
        {"no generator", try_poly({x}), ErrorKind::Unsupported, "Poly without a generator"},
        {"no argument", try_poly({}), ErrorKind::Type, "sympy.Poly() missing an argument"},
        {"number generator", try_poly({x, two}), ErrorKind::Type, "a variable is expected"},
        {"str subject", try_poly({py::make_str("x"), x}), ErrorKind::Type, "cannot use str as an expression"},
        {"list subject", try_poly({py::make_list({}), x}), ErrorKind::Type, "cannot use list as an expression"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.result.has_value()) << c.name;
        EXPECT_EQ(c.result.error().kind, c.kind) << c.name;
        EXPECT_EQ(c.result.error().message, c.message) << c.name;
    }
}

// With a symbolic coefficient, the rational list is empty. symbolic_coefficients holds expressions
// lowest degree first, so a*x + b stores b, then a.
TEST_F(PolyTest, SymbolicCoefficientsMakeTheirOwnForm) {
    const PyValue p = poly(add(mul(a, x), b), x);
    ASSERT_TRUE(p.as_poly().is_symbolic());
    EXPECT_TRUE(p.as_poly().coefficients.empty());
    ASSERT_EQ(p.as_poly().symbolic_coefficients->size(), 2u);
    EXPECT_EQ(py::value_repr(expr_value((*p.as_poly().symbolic_coefficients)[0])), "b");
    EXPECT_EQ(py::value_repr(expr_value((*p.as_poly().symbolic_coefficients)[1])), "a");
    // y alone in x is the constant y, not a rational one.
    EXPECT_TRUE(poly(y, x).as_poly().is_symbolic());
}

// Rebuilding a Poly over a new generator keeps its coefficients. x**2 + 1 becomes y**2 + 1, and a
// str generator works the same way.
TEST_F(PolyTest, RelabellingKeepsTheCoefficients) {
    const PyValue p = poly(add(pow(x, two), one), x);
    const PyValue q = poly(p, y);
    EXPECT_EQ(q.as_poly().generator_name(), "y");
    EXPECT_EQ(coefficients(q), (std::vector<std::string>{"1", "0", "1"}));
    EXPECT_EQ(py::value_repr(q), "Poly(y**2 + 1, y, domain='QQ')");
    EXPECT_EQ(py::value_repr(poly(p, py::make_str("t"))), "Poly(t**2 + 1, t, domain='QQ')");
}

TEST_F(PolyTest, OperatorsKeepPolysOverOneGeneratorAndFallBackToExpressions) {
    // p**513 passes the degree bound, so it falls back to an Expr. So do negative and float
    // exponents, a symbol from another generator, and division. Adding 0.5 stays a Poly because
    // 0.5 is exactly 1/2.
    const PyValue p = poly(x, x);
    struct Case {
        const char* name;
        PyValue result;
        const char* expected;
    } cases[] = {
        {"p**3", pow(p, integer(3)), "Poly Poly(x**3, x, domain='QQ')"},
        {"p**0", pow(p, integer(0)), "Poly Poly(1, x, domain='QQ')"},
        {"p**513", pow(p, integer(513)), "Expr x**513"},
        {"p**-1", pow(p, integer(-1)), "Expr 1/x"},
        {"p**0.5", pow(p, PyValue::floating(0.5)), "Expr sqrt(x)"},
        {"p + 1", add(p, one), "Poly Poly(x + 1, x, domain='QQ')"},
        {"1 + p", add(one, p), "Poly Poly(x + 1, x, domain='QQ')"},
        {"p - 1", sub(p, one), "Poly Poly(x - 1, x, domain='QQ')"},
        {"1 - p", sub(one, p), "Poly Poly(-x + 1, x, domain='QQ')"},
        {"p * p", mul(p, p), "Poly Poly(x**2, x, domain='QQ')"},
        {"p * x", mul(p, x), "Poly Poly(x**2, x, domain='QQ')"},
        {"p + y", add(p, y), "Expr x + y"},
        {"p / 2", div(p, two), "Expr x/2"},
        {"2 ** p", pow(two, p), "Expr 2**x"},
        {"p ** p", pow(p, p), "Expr x**x"},
        {"p + 0.5", add(p, PyValue::floating(0.5)), "Poly Poly(x + 1/2, x, domain='QQ')"},
        {"-p", ok(py::op_neg(poly(add(x, one), x))), "Poly Poly(-x - 1, x, domain='QQ')"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(c.result), c.expected) << c.name;
    // The generator of a result is the left Poly's.
    EXPECT_EQ(add(poly(x, x), poly(integer(3), y)).as_poly().generator_name(), "x");
}

// The error depends on the path. Expr + str is an unsupported operand. A Poly operand first tries
// to read the str as an expression and fails there.
TEST_F(PolyTest, OperandsWithoutAnExpressionFail) {
    const auto expression_plus_str = py::op_add(x, py::make_str("a"));
    ASSERT_FALSE(expression_plus_str.has_value());
    EXPECT_EQ(expression_plus_str.error(), (py::PyError{ErrorKind::Type, "unsupported operand for +"}));
    const auto poly_plus_str = py::op_add(poly(x, x), py::make_str("a"));
    ASSERT_FALSE(poly_plus_str.has_value());
    EXPECT_EQ(poly_plus_str.error(), (py::PyError{ErrorKind::Type, "cannot use str as an expression"}));
    const auto poly_times_list = py::op_mul(poly(x, x), py::make_list({}));
    ASSERT_FALSE(poly_times_list.has_value());
    EXPECT_EQ(poly_times_list.error().message, "cannot use list as an expression");
    // Two plain integers give no result from sym_binary_op.
    EXPECT_FALSE(sym_binary_op(one, two, "+").has_value());
    // Division by zero, including 0/0, gives zoo instead of an error.
    EXPECT_EQ(shown(div(x, integer(0))), "Expr zoo");
    EXPECT_EQ(shown(div(integer(0), expr_value(sym::make_integer(0)))), "Expr zoo");
}

// A Poly with symbolic coefficients is its expression wherever it meets another value, and
// a Poly over another generator joins arithmetic through its expression.
TEST_F(PolyTest, SymbolicCoefficientsAndOtherGeneratorsGoThroughExpressions) {
    const PyValue symbolic = poly(add(mul(a, x), b), x);
    EXPECT_EQ(shown(add(symbolic, one)), "Expr a*x + b + 1");
    EXPECT_EQ(shown(mul(symbolic, two)), "Expr 2*a*x + 2*b");
    EXPECT_EQ(shown(pow(symbolic, two)), "Expr (a*x + b)**2");
    EXPECT_EQ(shown(ok(py::op_neg(symbolic))), "Expr -a*x - b");
    EXPECT_EQ(py::value_repr(symbolic), "Poly(a*x + b, x, domain='QQ')");
    EXPECT_TRUE(py::truth_value(symbolic));
    // A Poly over y that depends on y forces an Expr. A constant Poly over y, like 3, joins x's
    // Poly instead.
    EXPECT_EQ(shown(add(poly(x, x), poly(mul(two, y), y))), "Expr x + 2*y");
    EXPECT_TRUE(poly(symbolic, y).as_poly().is_symbolic());
    EXPECT_EQ(py::value_repr(poly(symbolic, x)), "Poly(a*x + b, x, domain='QQ')");
    EXPECT_EQ(shown(add(poly(x, x), poly(integer(3), y))), "Poly Poly(x + 3, x, domain='QQ')");
}

TEST_F(PolyTest, PowersPastTheBoundsStayExpressions) {
    // (x**512)**512 has degree 262144, far past 512, so it stays an Expr.
    const PyValue big = pow(poly(pow(x, integer(512)), x), integer(512));
    EXPECT_EQ(shown(big), "Expr x**262144");
    // (x + 1)**512 stays a Poly. Its middle coefficient is the binomial C(512, 256), computed with
    // GMP for comparison.
    const PyValue binomial = pow(poly(add(x, one), x), integer(512));
    ASSERT_TRUE(binomial.is(Kind::Poly));
    const auto& c = binomial.as_poly().coefficients;
    ASSERT_EQ(c.size(), 513u);
    mpz_class middle;
    mpz_bin_uiui(middle.get_mpz_t(), 512, 256);
    EXPECT_EQ(c[256], num::Rational(num::BigInteger(middle)));
    EXPECT_EQ(c[512], num::Rational(num::BigInteger(1)));
    // A product of more than 10^7 coefficient pairs stays an unexpanded product.
    const PyValue wide = pow(poly(pow(x, integer(500)), x), integer(8));
    // (x**500)**8 has degree 4000, so 4001 coefficients. Squaring it pairs 4001 × 4001, about
    // 1.6×10^7 entries, so the result stays an Expr. A 501-entry factor gives 501 × 4001, about
    // 2×10^6 pairs, so that result stays a Poly.
    EXPECT_EQ(coefficients(wide).size(), 4001u);
    EXPECT_EQ(shown(mul(wide, wide)), "Expr x**8000");
    const PyValue wider = mul(poly(add(pow(x, integer(500)), one), x), wide);
    EXPECT_TRUE(wider.is(Kind::Poly));
}

TEST(PolyArithmetic, MultipliesAndRaisesExactly) {
    using num::Rational;
    const auto q = [](long p, long d) { return Rational(num::BigInteger(p), num::BigInteger(d)); };
    // Coefficients run lowest degree first, so this vector is x/2 + 1/3. Its square is 1/9 + x/3 +
    // x²/4.
    const Coefficients half_x_plus_third{q(1, 3), q(1, 2)};
    const auto square = poly_mul(half_x_plus_third, half_x_plus_third);
    ASSERT_TRUE(square);
    EXPECT_EQ(*square, (Coefficients{q(1, 9), q(1, 3), q(1, 4)}));
    const auto cube = poly_pow(half_x_plus_third, 3);
    ASSERT_TRUE(cube);
    EXPECT_EQ(*cube, (Coefficients{q(1, 27), q(1, 6), q(1, 4), q(1, 8)}));
    // [1, 1] + [0, -1] cancels the x term, and the trailing zero is trimmed to leave [1].
    // poly_monic divides by the leading 2. The derivative of 5 + x + x³/3 is 1 + 0·x + x².
    EXPECT_EQ(poly_add(Coefficients{q(1, 1), q(1, 1)}, Coefficients{q(0, 1), q(-1, 1)}), (Coefficients{q(1, 1)}));
    EXPECT_EQ(poly_monic(Coefficients{q(1, 1), q(2, 1)}), (Coefficients{q(1, 2), q(1, 1)}));
    EXPECT_EQ(poly_derivative(Coefficients{q(5, 1), q(1, 1), q(0, 1), q(1, 3)}), (Coefficients{q(1, 1), q(0, 1), q(1, 1)}));
    EXPECT_TRUE(poly_derivative(Coefficients{q(5, 1)}).empty());
    // 1 + x² at 1/2 is 5/4. An empty vector evaluates to 0.0.
    EXPECT_EQ(poly_eval_rational(Coefficients{q(1, 1), q(0, 1), q(1, 1)}, q(1, 2)), q(5, 4));
    EXPECT_EQ(poly_eval_double(Coefficients{}, 3.0), 0.0);
    // A coefficient beyond the runtime's integer size refuses the product rather than build it.
    const Rational huge(num::BigInteger(mpz_class(1) << 3'000'000));
    EXPECT_FALSE(poly_mul(Coefficients{huge, huge}, Coefficients{huge, huge}).has_value());
    EXPECT_FALSE(poly_pow(Coefficients{huge, huge}, 2).has_value());
    // Even with small coefficients, an exponent of 65537 is refused.
    EXPECT_FALSE(poly_pow(Coefficients{q(1, 1), q(1, 1)}, 65'537).has_value());
}

}  // namespace
}  // namespace qor::pysym
