/*
 * Tests Python's floored remainder through op_mod and float_divmod, where a nonzero result takes
 * the divisor's sign. The cases cover machine ints at the int64 edges, big ints, bools, Fractions
 * and floats, and also check which kinds are refused. Answers are compared as outcome() text or as
 * exact to_bits patterns, so signed zeros count. The fixture test replays op_mod.txt and also
 * requires op_mod's float remainder to match float_divmod's.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "py/objects.h"
#include "py/remainder.h"
#include "support/fixture.h"
#include "support/values.h"

namespace qor::py {
namespace {

using namespace qor::testing;

const double inf = std::numeric_limits<double>::infinity();
const std::string unsupported_mod = R"(Type("unsupported operand for %"))";

// int_min % -1 gives 0 with no overflow. int_min % int_max floors the quotient to -2, leaving
// -2**63 + 2*(2**63 - 1) = 9223372036854775806. A Fraction with an int stays a Fraction, while any
// float operand makes a float. -5 % inf is inf, and 10**400 % 2.0 is Overflow because the big int
// has no double. Kind checks come before the zero check, so 'a' % 0 is a type error.
TEST(OpMod, FollowsTheDivisorsSign) {
    const std::int64_t int_min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* name;
        PyValue a;
        PyValue b;
        std::string expected;
    } cases[] = {
        {"-7 % 3", i(-7), i(3), "2"},
        {"7 % -3", i(7), i(-3), "-2"},
        {"-7 % -3", i(-7), i(-3), "-1"},
        {"-9223372036854775808 % -1", i(int_min), i(-1), "0"},
        {"-9223372036854775808 % 9223372036854775807", i(int_min), i(std::numeric_limits<std::int64_t>::max()), "9223372036854775806"},
        {"-9223372036854775808 % -9223372036854775807", i(int_min), i(int_min + 1), "-1"},
        {"5 % 0", i(5), i(0), "ZeroDivision"},
        {"True % 2", boolean(true), i(2), "1"},
        {"5 % False", i(5), boolean(false), "ZeroDivision"},
        {"(2**64 + 1) % 10", big(pow_of(2, 64) + 1), i(10), "7"},
        {"-5 % 2**64", i(-5), big(pow_of(2, 64)), "big:18446744073709551611"},
        {"10**30 % -(2**64)", big(pow_of(10, 30)), big(-pow_of(2, 64)), "big:-13369799803404288000"},
        {"2**64 % 0", big(pow_of(2, 64)), i(0), "ZeroDivision"},
        {"Fraction(7, 2) % 1", frac(7, 2), i(1), "Fraction(1, 2)"},
        {"Fraction(-7, 2) % 1", frac(-7, 2), i(1), "Fraction(1, 2)"},
        {"Fraction(7, 2) % Fraction(-1, 3)", frac(7, 2), frac(-1, 3), "Fraction(-1, 6)"},
        {"1 % Fraction(2, 3)", i(1), frac(2, 3), "Fraction(1, 3)"},
        {"Fraction(2) % 1 stays a Fraction", frac(2), i(1), "Fraction(0, 1)"},
        {"Fraction(1, 2) % Fraction(0)", frac(1, 2), frac(0), "ZeroDivision"},
        {"Fraction(1, 2) % 0", frac(1, 2), i(0), "ZeroDivision"},
        {"0.75 % Fraction(1, 2)", f(0.75), frac(1, 2), "0.25"},
        {"Fraction(1, 2) % 0.0", frac(1, 2), f(0.0), "ZeroDivision"},
        {"-7.5 % 2", f(-7.5), i(2), "0.5"},
        {"7.5 % -2", f(7.5), i(-2), "-0.5"},
        {"0.0 % -3", f(0.0), i(-3), "-0.0"},
        {"5.0 % 0.0", f(5.0), f(0.0), "ZeroDivision"},
        {"5 % -0.0", i(5), f(-0.0), "ZeroDivision"},
        {"-5 % inf", i(-5), f(inf), "inf"},
        {"10**400 % 2.0", big(pow_of(10, 400)), f(2.0), "Overflow"},
        {"'a' % 3", s("a"), i(3), unsupported_mod},
        {"'a' % 0 is a type error first", s("a"), i(0), unsupported_mod},
        {"3 % 'a'", i(3), s("a"), unsupported_mod},
        {"None % 1", PyValue(), i(1), unsupported_mod},
        {"(1+0j) % 1", c(1, 0), i(1), unsupported_mod},
        {"[1] % 2", make_list({i(1)}), i(2), unsupported_mod},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(op_mod(c.a, c.b)), c.expected) << c.name;
}

TEST(FloatDivmod, QuotientIsFlooredAndSigned) {
    struct Case {
        double x;
        double y;
        double quotient;
        double remainder;
    } cases[] = {
        {7.5, 2.0, 3.0, 1.5},
        {-7.5, 2.0, -4.0, 0.5},
        {0.0, -3.0, -0.0, -0.0},
        {-0.0, 3.0, -0.0, 0.0},
        {-1e-300, 1e300, -1.0, 1e300},  // the remainder rounds up to the divisor
        {1.0, 0.1, 9.0, 0.09999999999999995},
    };
    for (const Case& c : cases) {
        const auto result = float_divmod(c.x, c.y);
        ASSERT_TRUE(result) << c.x << " divmod " << c.y;
        // Comparing bit patterns tells -0.0 from 0.0, which == would not.
        EXPECT_EQ(to_bits(result->quotient), to_bits(c.quotient)) << c.x << " divmod " << c.y;
        EXPECT_EQ(to_bits(result->remainder), to_bits(c.remainder)) << c.x << " divmod " << c.y;
    }
    // A negative zero divisor counts as zero too.
    EXPECT_EQ(float_divmod(1.0, -0.0).error().kind, ErrorKind::ZeroDivision);
}

// Python 3's % on ints and floats, and its divmod() on floats.
TEST(OpMod, MatchesPythonFixture) {
    // Any NaN is written as "nan", so NaN sign and payload bits do not matter.
    const auto bits = [](double x) { return std::isnan(x) ? std::string("nan") : to_bits(x); };
    // Integer operands arrive as decimal digit strings and are built through big(), so values
    // beyond int64 are allowed.
    const auto integer = [](const std::string& digits) { return big(digits.c_str()); };
    check_fixture("op_mod.txt", 4, 5000, [&](const FixtureRow& row) -> std::string {
        const std::string& kind = row[0];
        // For "ff" rows, op_mod's remainder must equal float_divmod's before the answer is written
        // as quotient:remainder.
        if (kind == "ff") {
            const double x = from_bits(row[1]);
            const double y = from_bits(row[2]);
            const auto divmod = float_divmod(x, y);
            const auto remainder = op_mod(f(x), f(y));
            if (!divmod) return error_kind_debug(divmod.error());
            if (!remainder || bits(remainder->as_float()) != bits(divmod->remainder)) return "op_mod differs from divmod";
            return bits(divmod->quotient) + ":" + bits(divmod->remainder);
        }
        // Each letter of kind chooses one operand: 'i' reads digits, and anything else reads a
        // float bit pattern.
        const PyValue a = kind[0] == 'i' ? integer(row[1]) : f(from_bits(row[1]));
        const PyValue b = kind[1] == 'i' ? integer(row[2]) : f(from_bits(row[2]));
        const auto result = op_mod(a, b);
        if (!result) return error_kind_debug(result.error());
        if (result->is(Kind::Float)) return bits(result->as_float());
        // Removing the four-character "big:" prefix makes big-int answers read as plain digits,
        // the same as machine ints in the fixture.
        return outcome(result).substr(result->is(Kind::BigInt) ? 4 : 0);
    });
}

}  // namespace
}  // namespace qor::py
