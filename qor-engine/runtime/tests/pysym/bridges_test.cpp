/*
 * Checks how symbolic Expr and Poly values behave as ordinary runtime values: truthiness, exact
 * equality, repr and str, JSON output, conversion by float() and int(), negation and ordering.
 * Each test builds its values with small wrappers and compares the runtime's answer with a fixed
 * expectation. The JSON cases show the rule that applies. A value with a real number writes as a
 * double. Other symbolic forms write as the text of their expression. A number too large for a
 * double writes as null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "json/json.h"
#include "py/builtins.h"
#include "py/compare.h"
#include "py/relational.h"
#include "py/convert.h"
#include "py/json_bridge.h"
#include "py/objects.h"
#include "py/symbolic_payloads.h"
#include "symbolic_values.h"

namespace qor::pysym {
namespace {

using namespace testing;
using py::ErrorKind;
using py::Kind;
using py::PyValue;

// Builds an exact rational expression: number(1, 2) is the Expr 1/2, not the float 0.5.
PyValue number(long p, long q) { return expr_value(sym::make_rational(p, q)); }
PyValue pi() { return expr_value(sym::make_pi()); }
// Chains value_to_json and write_json, so each case compares against the final JSON text.
std::string json_text(const PyValue& value) { return json::write_json(py::value_to_json(value)); }

// Only a value equal to zero is false: a free symbol counts as true, and so does a Poly with a
// nonzero constant. The zero rational and the zero Poly are false.
TEST(SymbolicValues, TruthFollowsTheNumberZero) {
    EXPECT_TRUE(py::truth_value(symbol("x")));
    EXPECT_FALSE(py::truth_value(number(0, 1)));
    EXPECT_TRUE(py::truth_value(number(1, 2)));
    EXPECT_TRUE(py::truth_value(pi()));
    EXPECT_FALSE(py::truth_value(poly(integer(0), symbol("x"))));
    EXPECT_TRUE(py::truth_value(poly(integer(3), symbol("x"))));
}

// Equality is exact across kinds. 0.5 equals 1/2 because 0.5 is exact in binary. The double 0.1 is
// not exactly one tenth, so it differs from 1/10. NaN equals nothing. Sums compare the same
// whatever their term order.
TEST(SymbolicValues, EqualityIsStructuralAndExactAcrossNumberKinds) {
    const PyValue x = symbol("x");
    const PyValue half = number(1, 2);
    EXPECT_TRUE(py::value_equal(x, symbol("x")));
    EXPECT_FALSE(py::value_equal(x, symbol("y")));
    EXPECT_TRUE(py::value_equal(half, py::make_fraction_value(num::Rational(num::BigInteger(1), num::BigInteger(2)))));
    EXPECT_TRUE(py::value_equal(PyValue::floating(0.5), half));
    EXPECT_FALSE(py::value_equal(PyValue::floating(0.1), number(1, 10)));
    EXPECT_TRUE(py::value_equal(integer(2), number(2, 1)));
    EXPECT_FALSE(py::value_equal(x, py::make_list({x})));
    EXPECT_FALSE(py::value_equal(x, PyValue::floating(std::nan(""))));
    EXPECT_TRUE(py::value_equal(add(x, symbol("y")), add(symbol("y"), x)));

    // Two Polys are equal only with the same generator and the same coefficients. A Poly never
    // equals its own expression, whichever side it is on.
    const PyValue p = poly(add(x, integer(1)), x);
    EXPECT_TRUE(py::value_equal(p, poly(add(integer(1), x), x)));
    EXPECT_FALSE(py::value_equal(p, poly(add(symbol("y"), integer(1)), symbol("y"))));
    EXPECT_FALSE(py::value_equal(p, poly(add(x, integer(2)), x)));
    EXPECT_FALSE(py::value_equal(p, add(x, integer(1))));
    EXPECT_FALSE(py::value_equal(add(x, integer(1)), p));
    // Symbolic coefficients compare as expressions: a*x + 1 and b*x + 1 differ only in the symbol.
    const PyValue symbolic = poly(add(mul(symbol("a"), x), integer(1)), x);
    EXPECT_TRUE(py::value_equal(symbolic, poly(add(mul(symbol("a"), x), integer(1)), x)));
    EXPECT_FALSE(py::value_equal(symbolic, poly(add(mul(symbol("b"), x), integer(1)), x)));
    EXPECT_FALSE(py::value_equal(symbolic, poly(integer(1), x)));
}

// repr and str must give the same text in every case. For JSON, sqrt(2) and 7/2 become doubles.
// pi**1000 overflows a double, so it writes null. zoo and each Poly write their expression as a
// string.
TEST(SymbolicValues, PrintAndWriteJson) {
    const PyValue x = symbol("x");
    const PyValue square = add(add(pow(x, integer(2)), mul(integer(2), x)), integer(1));
    struct Case {
        const char* name;
        PyValue value;
        const char* repr;
        const char* json;
    } cases[] = {
        {"symbol", x, "x", R"("x")"},
        {"square", square, "x**2 + 2*x + 1", R"("x**2 + 2*x + 1")"},
        {"root", pow(integer(2), number(1, 2)), "sqrt(2)", "1.4142135623730951"},
        {"number", number(7, 2), "7/2", "3.5"},
        {"zoo", div(x, integer(0)), "zoo", R"("zoo")"},
        {"huge power", pow(pi(), integer(1000)), "pi**1000", "null"},
        {"poly", poly(add(pow(x, integer(2)), integer(1)), x), "Poly(x**2 + 1, x, domain='QQ')", R"("x**2 + 1")"},
        {"zero poly", poly(integer(0), x), "Poly(0, x, domain='QQ')", R"("0")"},
        {"symbolic poly", poly(add(mul(symbol("a"), x), symbol("b")), x), "Poly(a*x + b, x, domain='QQ')",
         R"("a*x + b")"},
    };
    // The case name is streamed into each failure, so a failing row can be identified.
    for (const Case& c : cases) {
        EXPECT_EQ(py::value_repr(c.value), c.repr) << c.name;
        EXPECT_EQ(py::value_str(c.value), c.repr) << c.name;
        EXPECT_EQ(json_text(c.value), c.json) << c.name;
    }
}

// float() of a free symbol is a TypeError. pi*2 gives the double of 2π. sqrt(-2) has no real
// value, so the conversion fails.
TEST(SymbolicValues, ConvertToNumbers) {
    const auto symbol_float = py::builtin_float(symbol("x"));
    ASSERT_FALSE(symbol_float.has_value());
    EXPECT_EQ(symbol_float.error(), (py::PyError{ErrorKind::Type, "Cannot convert expression to float"}));
    EXPECT_EQ(ok(py::builtin_float(mul(pi(), integer(2)))).as_float(), 6.283185307179586);
    EXPECT_FALSE(py::builtin_float(pow(integer(-2), number(1, 2))).has_value());  // no real value
}

// int() truncates toward zero: 7/2 gives 3 and -7/2 gives -3. -3*pi, about -9.42, gives -9. 10**30
// stays exact, beyond the range of a 64-bit integer.
TEST(SymbolicValues, IntTruncatesNumbersExactly) {
    struct Case {
        PyValue value;
        const char* expected;
    } cases[] = {
        {number(7, 2), "3"},
        {number(-7, 2), "-3"},
        {pow(integer(10), number(30, 1)), "1000000000000000000000000000000"},
        {pi(), "3"},
        {mul(integer(-3), pi()), "-9"},
    };
    for (const Case& c : cases) EXPECT_EQ(py::value_repr(ok(py::builtin_int(c.value))), c.expected);
    const auto symbol_int = py::builtin_int(symbol("x"));
    ASSERT_FALSE(symbol_int.has_value());
    // A failed int() reports the float conversion message.
    EXPECT_EQ(symbol_int.error().message, "Cannot convert expression to float");
    EXPECT_FALSE(py::builtin_int(poly(symbol("x"), symbol("x"))).has_value());
}

// Negating 1 - x prints as x - 1. Negating the zero Poly keeps it a Poly. pi < 4 can be decided,
// but x < 1 cannot, and it fails with the float conversion message.
TEST(SymbolicValues, NegateAndCompare) {
    const PyValue x = symbol("x");
    EXPECT_EQ(shown(ok(py::op_neg(x))), "Expr -x");
    EXPECT_EQ(shown(ok(py::op_neg(sub(integer(1), x)))), "Expr x - 1");
    EXPECT_EQ(shown(ok(py::op_neg(poly(integer(0), x)))), "Poly Poly(0, x, domain='QQ')");
    EXPECT_TRUE(py::op_lt(pi(), integer(4)).value());
    const auto unordered = py::op_lt(x, integer(1));
    ASSERT_FALSE(unordered.has_value());
    EXPECT_EQ(unordered.error().message, "Cannot convert expression to float");
}

}  // namespace
}  // namespace qor::pysym
