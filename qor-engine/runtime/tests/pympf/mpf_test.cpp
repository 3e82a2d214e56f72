/*
 * Checks the mpf number support against exact expected results. mpf_binary_op mixes mpf values
 * with ints, bools, Fractions and floats, and it either declines (an empty optional), fails with a
 * Python error, or delivers a Python float. value_to_mpf brings operands in at 64 bits, and
 * mpf_to_precision and mpf_to_f64 round ties to even. compare_mpf, value_equal and value_less_than
 * must agree. The finite helper writes numbers in the layout the expectations use: words least
 * significant first, the top bit of the last word worth one half, and the whole scaled by
 * 2**exponent, so finite(false, 1, {top_bit}) is 1.0 and finite(false, 66, {top_bit | 1}) is 2**65
 * + 4.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <string>

#include "num/big_integer.h"
#include "num/rational.h"
#include "pympf/mpf_float.h"
#include "pympf/mpf_ops.h"
#include "py/compare.h"
#include "py/convert.h"
#include "py/objects.h"
#include "py/text_forms.h"

namespace qor::py {
namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
// The leading bit of a normalised top word; at exponent e it is worth 2**(e - 1).
constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
// The largest exponent an Mpf can hold; the precision test shows a carry past it turning the
// number into an infinity.
constexpr std::int32_t max_exponent = std::numeric_limits<std::int32_t>::max();

// Builds an mpf PyValue from a double through mpf_from_double; the round-trip checks below show
// the double is held without change.
PyValue mpf(double x) { return make_mpf(mpf_from_double(x)); }
PyValue i(std::int64_t n) { return PyValue::integer(n); }
PyValue f(double x) { return PyValue::floating(x); }
PyValue frac(std::int64_t n, std::int64_t d) { return make_fraction_value(num::Rational(num::BigInteger(n), num::BigInteger(d))); }
// Dereferences the parse result, so the digits given here must form a valid decimal integer.
PyValue big(const char* digits) { return int_from_big(*num::BigInteger::from_decimal(digits)); }
// Words are given least significant first. An all-zero word list is a zero, and the negative flag
// keeps its sign.
Mpf finite(bool negative, std::int32_t exponent, std::vector<std::uint64_t> words) {
    return Mpf{MpfClass::Finite, negative, exponent, std::move(words)};
}

// The float an operation delivers; fails the test when it fails or declines.
double float_of(const std::optional<PyResult<PyValue>>& result) {
    // An empty outer optional means mpf_binary_op declined the operation; NaN is returned so the
    // caller's own equality checks fail as well.
    if (!result) {
        ADD_FAILURE() << "declined";
        return nan;
    }
    // The operation was taken on but produced a Python error, whose kind is printed.
    if (!*result) {
        ADD_FAILURE() << "failed: " << error_kind_debug(result->error());
        return nan;
    }
    // A delivered result must be a Python float, never an mpf, even when both operands are mpf.
    EXPECT_TRUE((*result)->is(Kind::Float));
    return (*result)->as_float();
}

// Each expected double is compared exactly, not within a tolerance. In the big-int case, 2**64 + 1
// enters at 64 bits as 2**64, so the difference is 0.0 rather than 1.0.
TEST(MpfBinaryOp, DeliversFloatsAtTheThreadPrecision) {
    struct Case {
        const char* name;
        PyValue left;
        PyValue right;
        const char* symbol;
        double expected;
    } cases[] = {
        {"mpf 1.5 + 1", mpf(1.5), i(1), "+", 2.5},
        {"True - mpf 0.25", PyValue::boolean(true), mpf(0.25), "-", 0.75},
        {"mpf 3 * Fraction(1, 3)", mpf(3), frac(1, 3), "*", 1.0},
        {"mpf 1 / 3", mpf(1), i(3), "/", 1.0 / 3.0},
        {"2**64 + 1 (big int rounded to 64 bits) - mpf 2**64", big("18446744073709551617"),
         mpf(std::ldexp(1.0, 64)), "-", 0.0},
        {"mpf 2 ** 10", mpf(2), i(10), "**", 1024.0},
        {"mpf 2 ** -1", mpf(2), i(-1), "**", 0.5},
        {"mpf 3 ** 0", mpf(3), i(0), "**", 1.0},
        {"mpf nan ** 0", mpf(nan), i(0), "**", 1.0},
        {"mpf -8 ** 3", mpf(-8), i(3), "**", -512.0},
        {"mpf -2 ** -3", mpf(-2), i(-3), "**", -0.125},
        {"mpf 2 ** 0.5", mpf(2), f(0.5), "**", std::sqrt(2.0)},
        {"mpf 4 ** mpf 1.5", mpf(4), mpf(1.5), "**", 8.0},
        {"mpf 0 ** 0.5", mpf(0), f(0.5), "**", 0.0},
        {"mpf 0 ** inf", mpf(0), f(inf), "**", 0.0},
        {"mpf 0 ** nan", mpf(0), f(nan), "**", 0.0},
        {"mpf 0 ** 2e9 (integral but large)", mpf(0), f(2e9), "**", 0.0},
        {"mpf inf ** 0.5", mpf(inf), f(0.5), "**", inf},
        {"mpf inf ** -1", mpf(inf), i(-1), "**", 0.0},
        {"mpf 1 ** inf", mpf(1), f(inf), "**", 1.0},
        {"mpf 2 ** -inf", mpf(2), f(-inf), "**", 0.0},
        {"another one-character symbol is a power", mpf(3), i(2), "%", 9.0},
        {"mpf 1 / inf", mpf(1), mpf(inf), "/", 0.0},
        {"mpf -1 / inf is a zero, delivered as +0.0", mpf(-1), f(inf), "/", 0.0},
        {"2 ** 1023 * mpf 4 overflows the double", f(std::ldexp(1.0, 1023)), mpf(4), "*", inf},
        {"overflow beyond the i32 exponent range", mpf(std::ldexp(1.0, 1000)), i(3000000), "**", inf},
        {"underflow beyond the i32 exponent range", mpf(std::ldexp(1.0, -1000)), i(3000000), "**", 0.0},
        {"exponents beyond MPFR's default range", make_mpf(finite(false, 2000000000, {top_bit})),
         make_mpf(finite(false, -1999999998, {top_bit})), "*", 1.0},
    };
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is compared on its own; this is what
    // makes the mpf -1 / inf case require +0.0.
    for (const Case& c : cases) {
        const double result = float_of(mpf_binary_op(c.left, c.right, c.symbol));
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_EQ(std::signbit(result), std::signbit(c.expected)) << c.name;
    }
    // NaN never compares equal, so the two NaN-producing cases are checked with isnan outside the
    // table.
    EXPECT_TRUE(std::isnan(float_of(mpf_binary_op(mpf(nan), f(0.5), "**"))));
    EXPECT_TRUE(std::isnan(float_of(mpf_binary_op(mpf(inf), mpf(inf), "-"))));
}

TEST(MpfBinaryOp, WorksAtOneHundredSeventeenBitsBeforeDelivery) {
    // 1 + 2**-60 held in an mpf (as a sum kept at 117 bits is) delivers as 1.0 on its
    // own, yet taking 1 away gives back 2**-60 exactly.
    const Mpf one_plus_tiny = finite(false, 1, {0, top_bit | std::uint64_t{1} << 3});
    // Rounding straight to 53 bits drops 2**-60, which is far below the 2**-53 half step at 1.0.
    EXPECT_EQ(mpf_to_f64(one_plus_tiny), 1.0);
    // The subtraction works on the full words, so the small part survives and the difference comes
    // back exactly.
    EXPECT_EQ(float_of(mpf_binary_op(make_mpf(one_plus_tiny), mpf(1), "-")), std::ldexp(1.0, -60));

    // 1 + 2**-53 is a tie at 53 bits. A sum is first rounded at 117 bits: 2**-116 (the
    // last kept place) survives and breaks the tie upwards, 2**-125 is lost and the tie
    // goes to even. Rounding straight to 53 bits would break the tie upwards both times.
    const PyValue one_plus_half_ulp = make_mpf(finite(false, 1, {top_bit | 0x400}));
    // 0x400 is bit 10 of the top word, worth 2**(10 - 64) times 2**1, which is 2**-53 at exponent
    // 1.
    EXPECT_EQ(float_of(mpf_binary_op(one_plus_half_ulp, f(std::ldexp(1.0, -116)), "+")), 1.0000000000000002);
    EXPECT_EQ(float_of(mpf_binary_op(one_plus_half_ulp, f(std::ldexp(1.0, -125)), "+")), 1.0);
}

TEST(MpfBinaryOp, DeclinesAndFails) {
    // Declining is an empty optional and is distinct from an error. These are the cases with no
    // mpf operand and those with a complex operand on either side.
    EXPECT_FALSE(mpf_binary_op(i(1), f(2), "+")) << "no mpf operand";
    EXPECT_FALSE(mpf_binary_op(mpf(1), PyValue::complex(1, 1), "+")) << "complex right";
    EXPECT_FALSE(mpf_binary_op(PyValue::complex(1, 0), mpf(1), "*")) << "complex left";

    struct Case {
        const char* name;
        PyValue left;
        PyValue right;
        const char* symbol;
        PyError error;
    } cases[] = {
        {"mpf + str", mpf(1), make_str("a"), "+", {ErrorKind::Type, "unsupported operand type(s) for +"}},
        {"None ** mpf", PyValue(), mpf(1), "**", {ErrorKind::Type, "unsupported operand type(s) for **"}},
        {"mpf / mpf 0", mpf(1), mpf(0), "/", {ErrorKind::ZeroDivision, ""}},
        {"mpf nan / -0.0", mpf(nan), f(-0.0), "/", {ErrorKind::ZeroDivision, ""}},
        {"mpf 0 ** -1", mpf(0), i(-1), "**", {ErrorKind::ZeroDivision, ""}},
        {"mpf 0 ** -0.5", mpf(0), f(-0.5), "**", {ErrorKind::ZeroDivision, ""}},
        {"mpf 0 ** -inf", mpf(0), f(-inf), "**", {ErrorKind::ZeroDivision, ""}},
        {"mpf -8 ** 0.5", mpf(-8), f(0.5), "**",
         {ErrorKind::Unsupported, "a complex power (mpc) of a negative mpf"}},
        {"mpf -inf ** 2e9", mpf(-inf), f(2e9), "**",
         {ErrorKind::Unsupported, "a complex power (mpc) of a negative mpf"}},
    };
    // Each case must be taken on, which is a present optional, and must then fail. The nan / -0.0
    // case shows that a zero divisor, even a negative one, gives ZeroDivision when the dividend is
    // NaN.
    for (const Case& c : cases) {
        const auto result = mpf_binary_op(c.left, c.right, c.symbol);
        ASSERT_TRUE(result) << c.name;
        ASSERT_FALSE(*result) << c.name;
        EXPECT_EQ(result->error(), c.error) << c.name;
    }
}

TEST(MpfConversion, ValuesEnterAtSixtyFourBits) {
    // At 64 bits 2**64 + 1 is a tie that goes to the even 2**64; 2**65 + 3 lies above the
    // midpoint and rounds up to 2**65 + 4.
    EXPECT_EQ(value_to_mpf(big("18446744073709551617")), finite(false, 65, {top_bit}));
    EXPECT_EQ(value_to_mpf(big("36893488147419103235")), finite(false, 66, {top_bit | 1}));
    // -3 is 0.75 * 2**2 with the negative flag set, and 0xC000000000000000 is the fraction 0.75.
    EXPECT_EQ(value_to_mpf(i(-3)), finite(true, 2, {0xC000000000000000}));
    // A zero comes in as exponent 0 with one zero word and keeps the sign of its input: false
    // gives a positive zero and -0.0 a negative one.
    EXPECT_EQ(value_to_mpf(PyValue::boolean(false)), finite(false, 0, {0}));
    EXPECT_EQ(value_to_mpf(f(-0.0)), finite(true, 0, {0}));
    EXPECT_EQ(value_to_mpf(f(0.1)), mpf_from_double(0.1));
    // An infinity is its own class, with the exponent and words held at 0 and {0}.
    EXPECT_EQ(value_to_mpf(f(inf)), (Mpf{MpfClass::Infinity, false, 0, {0}}));
    EXPECT_TRUE(value_to_mpf(f(nan))->is_nan());
    // A str or a complex gives an empty result rather than a number.
    EXPECT_FALSE(value_to_mpf(make_str("1")));
    EXPECT_FALSE(value_to_mpf(PyValue::complex(1, 0)));

    // A Fraction rounds its numerator and denominator first: (2**64 + 1) / (2**64 + 3)
    // becomes 2**64 / (2**64 + 4), which is 1 - 2**-62 at 64 bits, where the true quotient
    // rounds to 1 - 2**-63.
    const PyValue ratio = make_fraction_value(num::Rational(*num::BigInteger::from_decimal("18446744073709551617"),
                                                      *num::BigInteger::from_decimal("18446744073709551619")));
    // 0xFFFFFFFFFFFFFFFC at exponent 0 is 1 - 4 * 2**-64, which is 1 - 2**-62.
    EXPECT_EQ(value_to_mpf(ratio), finite(false, 0, {0xFFFFFFFFFFFFFFFC}));
    // 2/3 is 0.1010... in binary, which fills the word with 0xA digits. The bits past the 64th are
    // above half, so the last digit rounds up to B, and exponent -1 halves the value to 1/3.
    EXPECT_EQ(value_to_mpf(frac(-1, 3)), finite(true, -1, {0xAAAAAAAAAAAAAAAB}));
}

TEST(MpfToF64, RoundsTheTopWordTiesToEven) {
    struct Case {
        const char* name;
        Mpf number;
        double expected;
    } cases[] = {
        {"1 + 2**-53: a tie, kept even", finite(false, 1, {0, top_bit | 0x400}), 1.0},
        {"1 + 2**-53 + 2**-80: the lower word breaks the tie",
         finite(false, 1, {std::uint64_t{1} << 47, top_bit | 0x400}), 1.0000000000000002},
        {"1 + 3 * 2**-53: a tie, rounded to even upwards", finite(false, 1, {top_bit | 0xC00}), 1.0 + std::ldexp(1.0, -51)},
        {"just over half", finite(false, 1, {top_bit | 0x401}), 1.0000000000000002},
        {"just under half", finite(true, 1, {top_bit | 0x3FF}), -1.0},
        {"all ones carries to 2**53", finite(false, 0, {~std::uint64_t{0}}), 1.0},
        {"negative zero", finite(true, 0, {0, 0}), 0.0},
        {"beyond the double range", finite(false, 1025, {top_bit}), inf},
        {"negative beyond the range", finite(true, max_exponent, {top_bit}), -inf},
        {"smallest subnormal", finite(false, -1073, {top_bit}), std::ldexp(1.0, -1074)},
        {"far below the range", finite(false, std::numeric_limits<std::int32_t>::min(), {top_bit}), 0.0},
        // (1.5 - 2**-60) * 2**-1074 rounds to 1.5 * 2**-1074 at 53 bits, which the scaling
        // then treats as a tie on the subnormal grid and sends to the even 2 * 2**-1074.
        {"rounded again on the subnormal grid", finite(false, -1073, {0xBFFFFFFFFFFFFFF8}), std::ldexp(1.0, -1073)},
        {"infinity", Mpf{MpfClass::Infinity, true, 0, {0}}, -inf},
    };
    // The separate sign check makes the negative-zero case deliver +0.0 and makes both infinity
    // cases keep their sign.
    for (const Case& c : cases) {
        const double value = mpf_to_f64(c.number);
        EXPECT_EQ(value, c.expected) << c.name;
        EXPECT_EQ(std::signbit(value), std::signbit(c.expected)) << c.name;
    }
    // The NaN class converts to a NaN double; it is checked outside the table because NaN never
    // compares equal.
    EXPECT_TRUE(std::isnan(mpf_to_f64(Mpf{MpfClass::Nan, false, 0, {0}})));
    // Converting a double in and back out must return the same double, including the smallest
    // subnormal and the smallest normal magnitude.
    for (double x : {0.1, -1e300, 5e-324, 1.5, -2.2250738585072014e-308}) {
        EXPECT_EQ(mpf_to_f64(mpf_from_double(x)), x) << x;
    }
}

TEST(MpfToPrecision, KeepsTheTopBitsTiesToEven) {
    struct Case {
        const char* name;
        Mpf number;
        std::int64_t precision;
        Mpf expected;
    } cases[] = {
        {"sixty ones to 53 bits carry into a new exponent", finite(false, 0, {0xFFFFFFFFFFFFFFF0}), 53,
         finite(false, 1, {top_bit})},
        {"a tie with an even last bit stays", finite(false, 3, {top_bit | 0x400}), 53, finite(false, 3, {top_bit})},
        {"a tie with an odd last bit rounds up", finite(true, 3, {top_bit | 0xC00}), 53,
         finite(true, 3, {top_bit | 0x1000})},
        {"a lower word breaks the tie", finite(false, 3, {1, top_bit | 0x400}), 53, finite(false, 3, {0, top_bit | 0x800})},
        {"below half is cleared", finite(false, 3, {0xFFFF, top_bit | 0x3FF}), 53, finite(false, 3, {0, top_bit})},
        {"a carry across words", finite(false, 3, {0xFFFFFFFFFFFFFFFF, top_bit}), 100,
         finite(false, 3, {0, top_bit | 1})},
        {"carry at the largest exponent gives infinity", finite(true, max_exponent, {~std::uint64_t{0}}), 10,
         Mpf{MpfClass::Infinity, true, 0, {0}}},
        {"no more bits than the precision", finite(false, 3, {top_bit | 1}), 64, finite(false, 3, {top_bit | 1})},
        {"precision below one", finite(false, 3, {top_bit | 1}), 0, finite(false, 3, {top_bit | 1})},
        {"zero", finite(true, 0, {0, 0}), 1, finite(true, 0, {0, 0})},
        {"one bit", finite(false, 3, {0xC000000000000000}), 1, finite(false, 4, {top_bit})},
    };
    // For example, in "one bit" 0xC000000000000000 at exponent 3 is 6. At one bit, the next bit is
    // 1 with nothing below it, so it is a tie. The kept bit is odd, so the value rounds up to 8,
    // which is stored as top_bit at exponent 4.
    for (const Case& c : cases) EXPECT_EQ(mpf_to_precision(c.number, c.precision), c.expected) << c.name;
    // Rounding to 53 bits and then delivering as a double gives 1.0, the same result as the carry
    // case in the table.
    EXPECT_EQ(mpf_to_f64(mpf_to_precision(finite(false, 0, {0xFFFFFFFFFFFFFFF0}), 53)), 1.0);
}

TEST(MpfCompare, OrdersExactlyAgainstOtherNumbers) {
    using std::partial_ordering;
    const PyValue above_one = make_mpf(finite(false, 1, {1, top_bit}));  // 1 + 2**-127
    struct Case {
        const char* name;
        PyValue left;
        PyValue right;
        partial_ordering order;
    } cases[] = {
        {"mpf 1.5 vs 1", mpf(1.5), i(1), partial_ordering::greater},
        {"mpf 2 vs 2", mpf(2), i(2), partial_ordering::equivalent},
        {"mpf 0.1 vs 0.1", mpf(0.1), f(0.1), partial_ordering::equivalent},
        {"mpf -0.0 vs 0", mpf(-0.0), i(0), partial_ordering::equivalent},
        {"1 + 2**-127 vs 1: exact, not through doubles", above_one, f(1.0), partial_ordering::greater},
        {"mpf 2**64 vs 2**64 + 1 rounded on entry", mpf(std::ldexp(1.0, 64)), big("18446744073709551617"),
         partial_ordering::equivalent},
        {"mpf 1 vs 1/3", mpf(1), frac(1, 3), partial_ordering::greater},
        {"mpf inf vs huge", mpf(inf), f(1e308), partial_ordering::greater},
        {"mpf -inf vs mpf inf", mpf(-inf), mpf(inf), partial_ordering::less},
        {"exponents beyond MPFR's default range", make_mpf(finite(false, max_exponent, {top_bit})),
         make_mpf(finite(false, max_exponent - 1, {top_bit})), partial_ordering::greater},
        {"mpf inf vs inf", mpf(inf), f(inf), partial_ordering::equivalent},
        {"mpf nan vs 1", mpf(nan), i(1), partial_ordering::unordered},
        {"mpf 1 vs nan", mpf(1), f(nan), partial_ordering::unordered},
        {"mpf 1 vs str", mpf(1), make_str("1"), partial_ordering::unordered},
    };
    // compare_mpf is checked directly, and then value_equal in both operand orders and
    // value_less_than must give answers consistent with it.
    for (const Case& c : cases) {
        EXPECT_EQ(compare_mpf(c.left, c.right), c.order) << c.name;
        const bool equal = c.order == partial_ordering::equivalent;
        EXPECT_EQ(value_equal(c.left, c.right), equal) << c.name;
        EXPECT_EQ(value_equal(c.right, c.left), equal) << c.name << " (swapped)";
        const auto less = value_less_than(c.left, c.right);
        // An unordered pair, either a NaN or a str, makes value_less_than fail with an Unsupported
        // error instead of giving an order.
        if (c.order == partial_ordering::unordered) {
            ASSERT_FALSE(less) << c.name;
            EXPECT_EQ(less.error().kind, ErrorKind::Unsupported) << c.name;
        } else {
            ASSERT_TRUE(less) << c.name;
            // For an ordered pair, value_less_than yields a three-way number: zero for equal and
            // negative for less.
            EXPECT_EQ(*less == 0, equal) << c.name;
            EXPECT_EQ(*less < 0, c.order == partial_ordering::less) << c.name;
        }
    }
}

TEST(MpfValue, TruthReprFloatNegationAndAbs) {
    struct Case {
        double number;
        bool truth;
        const char* repr;
    } cases[] = {
        {1.5, true, "mpf('1.5')"}, {0.0, false, "mpf('0.0')"}, {-0.0, false, "mpf('0.0')"},
        {nan, true, "mpf('nan')"}, {-inf, true, "mpf('-inf')"}, {0.1, true, "mpf('0.1')"},
    };
    // Both zeros are falsy and both repr as mpf('0.0'), while NaN is truthy; value_to_float gives
    // the double back unchanged.
    for (const Case& c : cases) {
        const PyValue value = mpf(c.number);
        EXPECT_EQ(truth_value(value), c.truth) << c.repr;
        EXPECT_EQ(value_repr(value), c.repr);
        const auto as_float = value_to_float(value);
        ASSERT_TRUE(as_float) << c.repr;
        if (std::isnan(c.number)) EXPECT_TRUE(std::isnan(*as_float));
        else EXPECT_EQ(*as_float, c.number) << c.repr;
        EXPECT_FALSE(c.number == 0 && std::signbit(*as_float)) << "a zero converts to +0.0";
    }
    // The repr follows the rounded double. Here the lower word breaks a tie upwards, so the text
    // is that of 1.0000000000000002 and not 1.0.
    EXPECT_EQ(value_repr(make_mpf(finite(false, 1, {std::uint64_t{1} << 47, top_bit | 0x400}))),
              "mpf('1.0000000000000002')");

    // mpf_negate and mpf_abs return values read with as_float; negating -inf gives +inf.
    EXPECT_EQ(mpf_negate(mpf_from_double(1.5)).as_float(), -1.5);
    EXPECT_EQ(mpf_negate(mpf_from_double(-inf)).as_float(), inf);
    EXPECT_EQ(mpf_abs(mpf_from_double(-2.5)).as_float(), 2.5);
    // 0x401 lies just above the half step at 53 bits, so the magnitude rounds up to
    // 1.0000000000000002.
    EXPECT_EQ(mpf_abs(finite(true, 1, {0, top_bit | 0x401})).as_float(), 1.0000000000000002);
    // The result of mpf_abs is a Python float, not an mpf.
    EXPECT_TRUE(mpf_abs(mpf_from_double(1)).is(Kind::Float));
}

}  // namespace
}  // namespace qor::py
