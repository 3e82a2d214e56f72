/*
 * Tests the ** operator through op_pow, complex_pow and float_pow, across ints, big ints, bools,
 * Fractions, floats and complexes. Results are compared as outcome() text. Machine ints appear as
 * plain digits and big ints with a "big:" prefix; floats, complexes and Fractions appear in their
 * repr, and errors as a kind plus message. Refusals for oversized exact powers are checked both
 * for where the limit sits and for coming before any work is done. Exact float and complex bits
 * are compared through to_bits hex strings, and one test replays the float_pow.txt fixture through
 * check_fixture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "py/objects.h"
#include "py/power.h"
#include "support/fixture.h"
#include "support/values.h"

namespace qor::py {
namespace {

using namespace qor::testing;

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// These are the outcome texts for the three refusals. too_large covers exact integer powers that
// are too big or whose exponent needs more than 64 bits. beyond_100000 covers Fraction powers
// whose exponent magnitude exceeds 100000. unsupported_pow covers operand kinds that have no ** at
// all.
const std::string too_large = R"(Unsupported("an integer beyond 64 bits"))";
const std::string beyond_100000 = R"(Unsupported("an exact power beyond 100000"))";
const std::string unsupported_pow = R"(Type("unsupported operand for **"))";

// name is printed on failure; expected is the full outcome text, error or value.
struct Case {
    const char* name;
    PyValue a;
    PyValue b;
    std::string expected;
};

void expect_cases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(outcome(op_pow(c.a, c.b)), c.expected) << c.name;
}

// An int ** int stays exact for non-negative exponents. A result that fits int64 is plain, while
// 2**64 and 3**40 come back with "big:". (-2)**63 fits because it is exactly the smallest int64. A
// negative exponent gives a float, and 0 or False to a negative power is ZeroDivision. Bases -1, 0
// and 1 accept any exponent, even 10**30, but a negative big exponent goes through doubles. So 2
// ** -10**30 underflows to 0.0, and (10**400) ** -1 overflows because its base has no double.
TEST(OpPow, Integers) {
    const mpz_class ten_30 = pow_of(10, 30);
    expect_cases({
        {"2 ** 10", i(2), i(10), "1024"},
        {"2 ** 64", i(2), i(64), "big:18446744073709551616"},
        {"3 ** 39 fits", i(3), i(39), "4052555153018976267"},
        {"3 ** 40 overflows into a big int", i(3), i(40), "big:12157665459056928801"},
        {"(-2) ** 63 is the smallest int", i(-2), i(63), "-9223372036854775808"},
        {"(-3) ** 3", i(-3), i(3), "-27"},
        {"2 ** -1", i(2), i(-1), "0.5"},
        {"(-2) ** -3", i(-2), i(-3), "-0.125"},
        {"0 ** -1", i(0), i(-1), "ZeroDivision"},
        {"False ** -1", boolean(false), i(-1), "ZeroDivision"},
        {"0 ** 0", i(0), i(0), "1"},
        {"0 ** 5", i(0), i(5), "0"},
        {"True ** False", boolean(true), boolean(false), "1"},
        {"2 ** True", i(2), boolean(true), "2"},
        {"(-1) ** (2**62 + 1)", i(-1), i((std::int64_t{1} << 62) + 1), "-1"},
        {"1 ** (2**63 - 1)", i(1), i(std::numeric_limits<std::int64_t>::max()), "1"},
        {"(-1) ** 10**30", i(-1), big(ten_30), "1"},
        {"(-1) ** (10**30 + 1)", i(-1), big(ten_30 + 1), "-1"},
        {"1 ** 10**30", i(1), big(ten_30), "1"},
        {"0 ** 10**30", i(0), big(ten_30), "0"},
        {"1 ** -10**30 takes the double path", i(1), big(-ten_30), "1.0"},
        {"2 ** -10**30", i(2), big(-ten_30), "0.0"},
        {"0 ** -10**30", i(0), big(-ten_30), "ZeroDivision"},
        {"(2**64) ** 2", big(pow_of(2, 64)), i(2), "big:340282366920938463463374607431768211456"},
        {"(2**64) ** 0", big(pow_of(2, 64)), i(0), "1"},
        {"(2**64) ** -1", big(pow_of(2, 64)), i(-1), "5.421010862427522e-20"},
        {"(10**400) ** -1 has no double base", big(pow_of(10, 400)), i(-1), "Overflow"},
        {"2 ** 2**64 exceeds 64 bits", i(2), big(pow_of(2, 64)), too_large},
        {"(2**64) ** 0.5", big(pow_of(2, 64)), f(0.5), "4294967296.0"},
        {"2 ** 0.5", i(2), f(0.5), "1.4142135623730951"},
        {"2.0 ** 3", f(2.0), i(3), "8.0"},
        {"'a' ** 2", s("a"), i(2), unsupported_pow},
        {"2 ** 'a'", i(2), s("a"), unsupported_pow},
        {"None ** 1", PyValue(), i(1), unsupported_pow},
        {"[1] ** 2", make_list({i(1)}), i(2), unsupported_pow},
    });
}

// An exact power is refused when (bit length of |base| - 1) * exponent exceeds 4194304.
TEST(OpPow, IntegerSizeLimitIsExact) {
    // bits is the expected bit_length of the result; 0 marks a row that must be refused.
    struct Sized {
        const char* name;
        PyValue a;
        PyValue b;
        std::size_t bits;  // 0: refused
    } cases[] = {
        {"2 ** 4194304", i(2), i(4194304), 4194305},
        {"3 ** 4194304", i(3), i(4194304), 6647815},
        {"4 ** 2097152", i(4), i(2097152), 4194305},
        {"(-2) ** 4194304", i(-2), i(4194304), 4194305},
        {"(2**64) ** 65536", big(pow_of(2, 64)), i(65536), 4194305},
        {"2 ** 4194305", i(2), i(4194305), 0},
        {"(-3) ** 4194305", i(-3), i(4194305), 0},
        {"4 ** 2097153", i(4), i(2097153), 0},
        {"(2**64) ** 65537", big(pow_of(2, 64)), i(65537), 0},
    };
    // Worked limits: 2**4194304 costs (2-1)*4194304, exactly the limit. 3 has bit length 2, so
    // 3**4194304 costs the same and passes although its result has 6647815 bits. 4**2097152 costs
    // (3-1)*2097152, and (2**64)**65536 costs 64*65536. Each of these sits at 4194304, and one
    // more in the exponent is refused.
    for (const Sized& c : cases) {
        const auto result = op_pow(c.a, c.b);
        if (c.bits == 0) {
            EXPECT_EQ(outcome(result), too_large) << c.name;
        } else {
            // ASSERT ends the test before as_big_int is called on an error or on a result that is
            // not a big int.
            ASSERT_TRUE(result && result->is(Kind::BigInt)) << c.name;
            EXPECT_EQ(result->as_big_int().bit_length(), c.bits) << c.name;
        }
    }
}

// Refusals come from the operands' sizes, before any digit of the power is computed.
TEST(OpPow, HugePowersFailAtOnce) {
    // The whole table must finish in under a second. That only holds if each refusal is decided
    // from the operands' sizes, since results like 7**10**18 could never be computed.
    const auto start = std::chrono::steady_clock::now();
    const Case cases[] = {
        {"2 ** 2**32", i(2), i(std::int64_t{1} << 32), too_large},
        {"3 ** (2**32 - 1)", i(3), i((std::int64_t{1} << 32) - 1), too_large},
        {"7 ** 10**18", i(7), i(1'000'000'000'000'000'000), too_large},
        {"(10**30) ** 2**40", big(pow_of(10, 30)), i(std::int64_t{1} << 40), too_large},
        {"(10**30) ** (2**64 - 1)", big(pow_of(10, 30)), big(pow_of(2, 64) - 1), too_large},
        {"2 ** Fraction(2**32)", i(2), frac(std::int64_t{1} << 32), too_large},
        {"Fraction(3**100) ** 100000", frac(pow_of(3, 100)), i(100000), too_large},
        {"Fraction(1, 3**100) ** -100000", frac(1, pow_of(3, 100)), i(-100000), too_large},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(op_pow(c.a, c.b)), c.expected) << c.name;
    // The time bound covers every row together, so one slow refusal fails the test even if its
    // outcome text is right.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// A Fraction base with an int exponent stays an exact Fraction. A negative exponent inverts it and
// an odd power keeps the sign, so (-2/3)**-3 is -27/8. An int base with a whole Fraction exponent
// gives an int for positive exponents and a Fraction for negative ones. A non-whole Fraction or a
// float operand goes through doubles, and a negative base then gives a complex. Exponent
// magnitudes above 100000 are refused.
TEST(OpPow, Fractions) {
    expect_cases({
        {"Fraction(2, 3) ** 2", frac(2, 3), i(2), "Fraction(4, 9)"},
        {"Fraction(2, 3) ** -2", frac(2, 3), i(-2), "Fraction(9, 4)"},
        {"Fraction(-2, 3) ** -3", frac(-2, 3), i(-3), "Fraction(-27, 8)"},
        {"Fraction(2, 3) ** 0", frac(2, 3), i(0), "Fraction(1, 1)"},
        {"Fraction(1, 2) ** True", frac(1, 2), boolean(true), "Fraction(1, 2)"},
        {"Fraction(1, 2) ** Fraction(2)", frac(1, 2), frac(2), "Fraction(1, 4)"},
        {"Fraction(0) ** -1", frac(0), i(-1), "ZeroDivision"},
        {"0 ** Fraction(-1)", i(0), frac(-1), "ZeroDivision"},
        {"Fraction(1, 2) ** 100001", frac(1, 2), i(100001), beyond_100000},
        {"Fraction(2) ** -100001", frac(2), i(-100001), beyond_100000},
        {"2 ** Fraction(-2)", i(2), frac(-2), "Fraction(1, 4)"},
        {"2 ** Fraction(3) is an int", i(2), frac(3), "8"},
        {"(2**64) ** Fraction(-1)", big(pow_of(2, 64)), frac(-1), "Fraction(1, 18446744073709551616)"},
        {"4 ** Fraction(1, 2)", i(4), frac(1, 2), "2.0"},
        {"2.0 ** Fraction(2)", f(2.0), frac(2), "4.0"},
        {"Fraction(1, 2) ** 0.5", frac(1, 2), f(0.5), "0.7071067811865476"},
        {"Fraction(1, 4) ** Fraction(1, 2)", frac(1, 4), frac(1, 2), "0.5"},
        {"Fraction(-1, 4) ** 0.5", frac(-1, 4), f(0.5), "(3.061616997868383e-17+0.5j)"},
        // A big int exponent is not taken as a whole number: the double path decides.
        {"Fraction(1, 2) ** 10**30", frac(1, 2), big(pow_of(10, 30)), "0.0"},
        {"1 ** Fraction(10**30)", i(1), frac(pow_of(10, 30)), too_large},
        {"Fraction(1, 2) ** 'a'", frac(1, 2), s("a"), R"(Type("a number is required"))"},
        {"'a' ** Fraction(2)", s("a"), frac(2), unsupported_pow},
        {"None ** Fraction(1, 2)", PyValue(), frac(1, 2), unsupported_pow},
    });
}

// The 100000 bound itself is allowed: (-1/2)**-100000 inverts and loses the sign to an even power,
// giving exactly 2**100000.
TEST(OpPow, FractionExponentBoundIsInclusive) {
    const auto result = op_pow(frac(-1, 2), i(-100000));
    ASSERT_TRUE(result && result->is(Kind::Fraction));
    EXPECT_EQ(result->as_fraction(), num::Rational(num::BigInteger(pow_of(2, 100000))));
}

// A float result that would be infinite is reported as Overflow, as 10.0 ** 400 shows. 1.0 ** nan
// and nan ** 0 both give 1.0. A zero complex base allows exponent 0 (giving 1+0j) and positive
// real exponents (giving 0j). A negative or complex exponent on a zero complex base is
// ZeroDivision.
TEST(OpPow, FloatsAndComplexes) {
    expect_cases({
        {"(-8.0) ** (1/3)", f(-8.0), f(1.0 / 3.0), "(1.0000000000000002+1.7320508075688772j)"},
        {"(-8.0) ** 2.0", f(-8.0), f(2.0), "64.0"},
        {"0.0 ** -1.0", f(0.0), f(-1.0), "ZeroDivision"},
        {"1.0 ** nan", f(1.0), f(nan), "1.0"},
        {"nan ** 0", f(nan), i(0), "1.0"},
        {"10.0 ** 400", f(10.0), i(400), "Overflow"},
        {"1j ** 2", c(0, 1), i(2), "(-1+0j)"},
        {"0j ** -1", c(0, 0), i(-1), "ZeroDivision"},
        {"0j ** 0", c(0, 0), i(0), "(1+0j)"},
        {"0j ** 0.5", c(0, 0), f(0.5), "0j"},
        {"0j ** -0.5", c(0, 0), f(-0.5), "ZeroDivision"},
        {"0j ** 1j", c(0, 0), c(0, 1), "ZeroDivision"},
        {"2 ** 1j", i(2), c(0, 1), "(0.7692389013639721+0.6389612763136348j)"},
        {"Fraction(1, 2) ** 2j", frac(1, 2), c(0, 2), "(0.18345697474330172-0.9830277404112437j)"},
        {"(10**400) ** 1j: the big int has no complex form", big(pow_of(10, 400)), c(0, 1), unsupported_pow},
        {"'a' ** 1j", s("a"), c(0, 1), unsupported_pow},
    });
}

// Bits as Python 3 computes them: small whole exponents multiply, others go through polar form.
TEST(ComplexPow, MatchesPythonBits) {
    // real and imag hold the expected results as to_bits hex strings, so the check is bit for bit
    // rather than to a tolerance.
    struct Bits {
        const char* name;
        ComplexParts z;
        ComplexParts w;
        const char* real;
        const char* imag;
    } cases[] = {
        {"(1+2j) ** 3", {1, 2}, {3, 0}, "c026000000000000", "c000000000000000"},
        {"(1+2j) ** -3", {1, 2}, {-3, 0}, "bfb6872b020c49bb", "3f90624dd2f1a9fc"},
        {"(0.5+0.25j) ** 100", {0.5, 0.25}, {100, 0}, "baa8d1736f0d651e", "3aa78c1f1020ca0d"},
        {"(1.5+0.5j) ** 101 is past the multiplying range", {1.5, 0.5}, {101, 0}, "4409741d9e83b2b2", "4417dd7427dbf103"},
        {"(1+1j) ** 0.5", {1, 1}, {0.5, 0}, "3ff19435caffa9f8", "3fdd203138f6c828"},
        {"(2+3j) ** (1-1j)", {2, 3}, {1, -1}, "4022689f942389bb", "c006c08d4ccd16c1"},
    };
    for (const Bits& c : cases) {
        const auto result = complex_pow(c.z, c.w);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(to_bits(result->real), c.real) << c.name;
        EXPECT_EQ(to_bits(result->imag), c.imag) << c.name;
    }
}

// Only finite operands can overflow; unlike Python, a NaN part from finite operands is an
// overflow too, and infinite operands give whatever the arithmetic gives.
TEST(ComplexPow, OverflowNeedsFiniteOperands) {
    // Squaring 1e200+1e200j leaves the double range from finite parts, so the result is an
    // Overflow error and not an infinity.
    EXPECT_EQ(complex_pow({1e200, 1e200}, {2, 0}).error().kind, ErrorKind::Overflow);
    EXPECT_EQ(complex_pow({0, 1e200}, {2.5, 0}).error().kind, ErrorKind::Overflow);
    EXPECT_EQ(complex_pow({-10, 0}, {401.5, 0}).error().kind, ErrorKind::Overflow);
    // An infinite base is not an overflow. The arithmetic's own result comes back, here with a NaN
    // real part.
    const auto infinite = complex_pow({inf, 0}, {2, 0});
    ASSERT_TRUE(infinite);
    EXPECT_TRUE(std::isnan(infinite->real));
    // A NaN exponent likewise passes its NaN through instead of raising.
    const auto nan_exponent = complex_pow({2, 0}, {nan, 0});
    ASSERT_TRUE(nan_exponent);
    EXPECT_TRUE(std::isnan(nan_exponent->real));
}

// nan ** ±0 and 1.0 ** nan give 1.0, and (-1.0) ** inf gives 1.0. 0.0 ** -inf is inf, but -0.0 **
// -1.0 is ZeroDivision. -0.0 keeps its sign only under an odd whole exponent (3.0) and not under
// 0.5. Underflow such as 0.5 ** 2000 quietly gives 0.0, while overflow of finite operands is an
// error.
TEST(FloatPow, SpecialValues) {
    struct Pow {
        double x;
        double y;
        std::string expected;
    } cases[] = {
        {nan, 0.0, "1.0"},     {nan, -0.0, "1.0"},         {nan, 1.0, "nan"},   {2.0, nan, "nan"},
        {1.0, nan, "1.0"},     {-1.0, inf, "1.0"},          {0.0, -inf, "inf"},  {-0.0, -1.0, "ZeroDivision"},
        {-0.0, 3.0, "-0.0"},   {-0.0, 0.5, "0.0"},          {inf, 0.5, "inf"},   {-inf, 3.0, "-inf"},
        {-inf, -3.0, "-0.0"},  {0.5, 2000.0, "0.0"},        {1e308, 2.0, "Overflow"},
        {-1e308, 3.0, "Overflow"},
        // Unlike Python, a negative infinity to a fractional power is complex like any
        // other negative base.
        {-inf, 0.5, "(inf+infj)"},
    };
    for (const Pow& c : cases) EXPECT_EQ(outcome(float_pow(c.x, c.y)), c.expected) << c.x << " ** " << c.y;
}

// Python 3's float ** float over random and special operands.
TEST(FloatPow, MatchesPythonFixture) {
    // The first two fields of each row are operand bit patterns. The lambda renders float_pow's
    // answer as text for check_fixture to compare.
    check_fixture("float_pow.txt", 3, 3000, [](const FixtureRow& row) -> std::string {
        const auto result = float_pow(from_bits(row[0]), from_bits(row[1]));
        if (!result) return error_kind_debug(result.error());
        // Every NaN is written as "nan", so NaN results match whatever sign or payload bits they
        // carry.
        const auto bits = [](double x) { return std::isnan(x) ? std::string("nan") : to_bits(x); };
        // Complex results get their own prefix, so a complex can never be mistaken for a float
        // answer.
        if (result->is(Kind::Complex)) return "complex:" + bits(result->as_complex().real) + "," + bits(result->as_complex().imag);
        return bits(result->as_float());
    });
}

}  // namespace
}  // namespace qor::py
