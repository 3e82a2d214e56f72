/*
 * Checks binary and unary arithmetic on PyValues: machine integers promoting to big integers and
 * back, and mixing with Fractions, floats, complex numbers and arbitrary-precision floats. It also
 * covers sequence concatenation and repetition, size limits on big products and sequences, and the
 * work budget that caps how many operations may run. describe flattens each result into one string
 * of kind and repr, or the error's debug text. One table of Case rows then lists the operator, the
 * operands and the expected string.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "num/big_integer.h"
#include "py/arithmetic.h"
#include "py/compare.h"
#include "py/complex_math.h"
#include "py/objects.h"
#include "py/text_forms.h"
#include "py/work_limit.h"
#include "pympf/mpf_float.h"
#include "support/fixture.h"
#include "support/values.h"

namespace qor::py {
namespace {

using testing::check_fixture;
using testing::from_bits;
using testing::to_bits;

using testing::big;
using testing::f;
using testing::frac;
using testing::i;
using testing::s;

PyValue power_of(unsigned long base, unsigned long exponent) { return big(testing::pow_of(base, exponent)); }

using Operator = PyResult<PyValue> (*)(const PyValue&, const PyValue&);

// The kind and repr of a result, or the error's debug text: one string compares both.
std::string describe(const PyResult<PyValue>& result) {
    if (!result) return error_kind_debug(result.error());
    // The '(big)' marker tells a big-int result from a machine int with the same repr. That is how
    // the tests see a value demoted back after overflow.
    return std::string(type_name(result->kind())) + (result->is(Kind::BigInt) ? "(big) " : " ") + value_repr(*result);
}

struct Case {
    const char* name;
    Operator op;
    PyValue left;
    PyValue right;
    std::string expected;
};

void check_cases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(describe(c.op(c.left, c.right)), c.expected) << c.name;
}

// Results that fit in 64 bits come back as machine ints even when a big int took part, as in (max
// + 1) - 1 and 2**64 * 0.
TEST(Arithmetic, IntegersOverflowIntoBigIntsAndBack) {
    const PyValue max = i(std::numeric_limits<std::int64_t>::max());
    const PyValue min = i(std::numeric_limits<std::int64_t>::min());
    check_cases({
        {"max + 1", op_add, max, i(1), "int(big) 9223372036854775808"},
        {"(max + 1) - 1", op_sub, big("9223372036854775808"), i(1), "int 9223372036854775807"},
        {"min - 1", op_sub, min, i(1), "int(big) -9223372036854775809"},
        {"True + True", op_add, PyValue::boolean(true), PyValue::boolean(true), "int 2"},
        {"2**62 * 4", op_mul, i(std::int64_t{1} << 62), i(4), "int(big) 18446744073709551616"},
        {"2**64 - 2**64", op_sub, big("18446744073709551616"), big("18446744073709551616"), "int 0"},
        {"2**64 * 0", op_mul, big("18446744073709551616"), i(0), "int 0"},
        {"2**64 + True", op_add, big("18446744073709551616"), PyValue::boolean(true), "int(big) 18446744073709551617"},
    });
}

// A Fraction stays a Fraction with an int but becomes a float with a float. A big int no double
// can hold overflows when mixed with a float and is refused with a complex.
TEST(Arithmetic, MixedKindsFollowTheNumericTower) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    check_cases({
        {"Fraction(1, 2) + 1", op_add, frac(1, 2), i(1), "Fraction Fraction(3, 2)"},
        {"Fraction(1, 2) + 0.25", op_add, frac(1, 2), f(0.25), "float 0.75"},
        {"Fraction(1, 2) + Fraction(1, 2)", op_add, frac(1, 2), frac(1, 2), "Fraction Fraction(1, 1)"},
        {"1 / Fraction(2)", op_truediv, i(1), frac(2, 1), "Fraction Fraction(1, 2)"},
        {"2 + 1j", op_add, i(2), PyValue::complex(0, 1), "complex (2+1j)"},
        {"(1+2j) * (3+4j)", op_mul, PyValue::complex(1, 2), PyValue::complex(3, 4), "complex (-5+10j)"},
        {"(1+2j) / 0j", op_truediv, PyValue::complex(1, 2), PyValue::complex(0, 0), "ZeroDivision"},
        {"1j / (nan+0j)", op_truediv, PyValue::complex(0, 1), PyValue::complex(nan, nan), "complex (nan+nanj)"},
        {"1 + 0.5", op_add, i(1), f(0.5), "float 1.5"},
        {"2**64 * 0.5", op_mul, big("18446744073709551616"), f(0.5), "float 9.223372036854776e+18"},
        {"10**400 + 1.0", op_add, power_of(10, 400), f(1.0), "Overflow"},
        {"10**400 + 1j", op_add, power_of(10, 400), PyValue::complex(0, 1), "Type(\"unsupported operand for +\")"},
        {"None + 1", op_add, PyValue(), i(1), "Type(\"unsupported operand for +\")"},
        {"'a' - 1", op_sub, s("a"), i(1), "Type(\"unsupported operand for -\")"},
    });
}

// Machine ints become doubles before dividing: 2**53 + 1 becomes 2**53, and 9007199254740992 / 3
// rounds to 3002399751580330.5, though the exact quotient is 3002399751580331. A zero divisor
// fails even as -0.0.
TEST(Arithmetic, DivisionIsTrueDivision) {
    check_cases({
        {"1 / 2", op_truediv, i(1), i(2), "float 0.5"},
        {"1 / 0", op_truediv, i(1), i(0), "ZeroDivision"},
        {"1.0 / -0.0", op_truediv, f(1.0), f(-0.0), "ZeroDivision"},
        {"Fraction(1, 2) / 0", op_truediv, frac(1, 2), i(0), "ZeroDivision"},
        {"2**64 / 0", op_truediv, big("18446744073709551616"), i(0), "ZeroDivision"},
        {"'a' / 0", op_truediv, s("a"), i(0), "Type(\"unsupported operand for /\")"},
        {"10**30 / 3", op_truediv, power_of(10, 30), i(3), "float 3.333333333333333e+29"},
        {"10**400 / 10**50", op_truediv, power_of(10, 400), power_of(10, 50), "Overflow"},
        // Machine integers divide as doubles, each rounded first.
        {"(2**53 + 1) / 3", op_truediv, i((std::int64_t{1} << 53) + 1), i(3), "float 3002399751580330.5"},
    });
}

// Repetition takes a str or list with an int on either side, and a negative count gives an empty
// result. A bool count, tuple repetition and list plus tuple are refused, and list minus list
// gives a set. A result past 16777216 items is refused.
TEST(Arithmetic, SequencesConcatenateAndRepeat) {
    const auto list = [](std::vector<PyValue> items) { return make_list(std::move(items)); };
    check_cases({
        {"'ab' * 3", op_mul, s("ab"), i(3), "str 'ababab'"},
        {"3 * 'ab'", op_mul, i(3), s("ab"), "str 'ababab'"},
        {"'ab' * -2", op_mul, s("ab"), i(-2), "str ''"},
        {"True * 'ab'", op_mul, PyValue::boolean(true), s("ab"), "Type(\"unsupported operand for *\")"},
        {"'a' + 'b'", op_add, s("a"), s("b"), "str 'ab'"},
        {"[1, 2] * 2", op_mul, list({i(1), i(2)}), i(2), "list [1, 2, 1, 2]"},
        {"(1, 2) * 2", op_mul, make_tuple({i(1), i(2)}), i(2), "Type(\"unsupported operand for *\")"},
        {"[1] + (2,)", op_add, list({i(1)}), make_tuple({i(2)}), "Type(\"unsupported operand for +\")"},
        {"(1,) + (2,)", op_add, make_tuple({i(1)}), make_tuple({i(2)}), "tuple (1, 2)"},
        {"[1, 2, 2, 3] - [3]", op_sub, list({i(1), i(2), i(2), i(3)}), list({i(3)}), "set {1, 2}"},
        {"{1, 2} - [2]", op_sub, make_set({i(1), i(2)}), list({i(2)}), "set {1}"},
        {"'ab' * 2**40", op_mul, s("ab"), i(std::int64_t{1} << 40),
         "Unsupported(\"a sequence longer than 16777216 items\")"},
        {"[0] * 10**12", op_mul, list({i(0)}), i(1'000'000'000'000),
         "Unsupported(\"a sequence longer than 16777216 items\")"},
    });
    // Appending to the sum must leave the operand's one item alone.
    PyValue original = list({i(1)});
    PyValue joined = op_add(original, list({i(2)})).value();
    joined.as_list().items.push_back(i(3));
    EXPECT_EQ(original.as_list().items.size(), 1u);  // a new list, not the operand
}

// 2**2097151 times 2**2097152 is 2**4194303, which has 4194304 bits and is allowed, so the bound
// sits at exactly 4194304 bits.
TEST(Arithmetic, BigProductsAreBounded) {
    // 2**2097152 squared has exactly 4194305 bits: one too many.
    const PyValue half_limit = power_of(2, 2097152);
    EXPECT_EQ(describe(op_mul(half_limit, half_limit)), "Unsupported(\"an integer beyond 64 bits\")");
    const PyValue below = power_of(2, 2097151);
    const auto product = op_mul(below, half_limit);
    ASSERT_TRUE(product);
    EXPECT_EQ(product->as_big_int().bit_length(), 4194304u);
    const PyValue huge = power_of(2, 4000000);
    EXPECT_EQ(describe(op_mul(huge, huge)), "Unsupported(\"an integer beyond 64 bits\")");
}

// Negation that leaves 64 bits promotes, so -(-2**63) becomes a big int, and one that comes back
// in demotes. A bool negates to an int, and float zero flips its sign.
TEST(Arithmetic, NegationKeepsKindsAndSigns) {
    const auto neg = [](const PyValue& v) { return describe(op_neg(v)); };
    EXPECT_EQ(neg(PyValue::boolean(true)), "int -1");
    EXPECT_EQ(neg(i(std::numeric_limits<std::int64_t>::min())), "int(big) 9223372036854775808");
    EXPECT_EQ(neg(big("9223372036854775808")), "int -9223372036854775808");
    EXPECT_EQ(neg(f(0.0)), "float -0.0");
    EXPECT_EQ(neg(f(-0.0)), "float 0.0");
    EXPECT_EQ(neg(PyValue::complex(0, 1)), "complex (-0-1j)");
    EXPECT_EQ(neg(frac(1, 2)), "Fraction Fraction(-1, 2)");
    EXPECT_EQ(neg(s("a")), "Type(\"unsupported operand for unary -\")");
}

// Arbitrary-precision floats answer first and deliver plain floats at the standing precision.
TEST(Arithmetic, MpfOperandsAnswerThroughTheirOwnRules) {
    const PyValue mpf = make_mpf(mpf_from_double(1.5));
    check_cases({
        {"mpf + 1", op_add, mpf, i(1), "float 2.5"},
        {"Fraction(1, 2) * mpf", op_mul, frac(1, 2), mpf, "float 0.75"},
        {"mpf - 'a'", op_sub, mpf, s("a"), "Type(\"unsupported operand type(s) for -\")"},
        {"mpf + 1j", op_add, mpf, PyValue::complex(0, 1), "complex (1.5+1j)"},
    });
    EXPECT_EQ(describe(op_neg(mpf)), "float -1.5");
}

TEST(WorkLimit, FailsPastTheBudgetAndRecovers) {
    // With a budget of 3 the first three counted operations succeed and every later one fails,
    // multiplication included. Negation is not counted.
    begin_work_budget(3);
    for (int n = 0; n < 3; ++n) EXPECT_TRUE(op_add(i(1), i(1))) << n;
    EXPECT_EQ(describe(op_add(i(1), i(1))), "Unsupported(\"work limit\")");
    EXPECT_EQ(describe(op_mul(f(1), f(1))), "Unsupported(\"work limit\")");
    EXPECT_TRUE(op_neg(i(1)));  // not counted
    // end_work_budget reports whether the budget ran out and lifts the limit: true here, false
    // when 5 operations were never used up.
    EXPECT_TRUE(end_work_budget());
    EXPECT_TRUE(op_add(i(1), i(1)));

    // A Fraction with a float is counted twice: once here and once for the float sum.
    const std::uint64_t before = solve_work_counter();
    EXPECT_TRUE(op_add(frac(1, 2), f(0.25)));
    EXPECT_EQ(solve_work_counter() - before, 2u);

    // A zero budget fails the very first counted operation.
    begin_work_budget(0);
    EXPECT_FALSE(op_sub(i(1), i(1)));
    EXPECT_TRUE(end_work_budget());
    begin_work_budget(5);
    EXPECT_FALSE(end_work_budget());
}

TEST(ComplexMagnitude, EdgeCases) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The arguments are the absolute real and imaginary parts, the larger of them and whether
    // either is NaN. An infinity wins over NaN, and parts as small as 3 and 4 times the least
    // subnormal must not underflow to zero.
    EXPECT_EQ(complex_magnitude(3, 4, 4, false), 5.0);
    EXPECT_EQ(complex_magnitude(inf, nan, inf, true), inf);
    EXPECT_TRUE(std::isnan(complex_magnitude(nan, 1, 1, true)));
    const double tiny = 5e-324;
    EXPECT_GT(complex_magnitude(tiny * 3, tiny * 4, tiny * 4, false), 0.0);
}

// abs(complex(x, y)) in Python, to the last bit; the runtime's magnitude takes the parts'
// absolute values, the larger of them and whether either is NaN.
TEST(ComplexMagnitude, MatchesPython) {
    check_fixture("complex_magnitude.txt", 3, 8000, [](const auto& row) {
        const double x = std::fabs(from_bits(row[0]));
        const double y = std::fabs(from_bits(row[1]));
        const bool has_nan = std::isnan(x) || std::isnan(y);
        return to_bits(complex_magnitude(x, y, std::fmax(x, y), has_nan));
    });
}

// Integer true division: exact quotients rounded once when a big int takes part, doubles
// divided when both operands fit 64 bits.
TEST(Arithmetic, IntegerDivisionMatchesPython) {
    check_fixture("int_division.txt", 3, 4000, [](const auto& row) {
        const auto quotient = op_truediv(big(row[0]), big(row[1]));
        // Overflow rows are marked with the word overflow. Other errors are compared by their
        // debug text, and quotients by their bits.
        if (!quotient) return quotient.error().kind == ErrorKind::Overflow ? std::string("overflow") : error_kind_debug(quotient.error());
        return to_bits(quotient->as_float());
    });
}

}  // namespace
}  // namespace qor::py
