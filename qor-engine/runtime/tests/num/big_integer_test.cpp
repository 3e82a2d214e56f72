/*
 * Checks decimal text for big integers, the rounding of an exact ratio of two big integers to a
 * double, and the normalization and conversions of Rational. Doubles are compared exactly against
 * literals or numeric_limits values. A ratio that rounds past the largest double comes back empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "num/big_integer.h"
#include "num/rational.h"

namespace qor::num {
namespace {

mpz_class pow2(unsigned long exponent) {
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), 2, exponent);
    return result;
}

TEST(BigInteger, ReadsAndWritesDecimalText) {
    EXPECT_EQ(BigInteger::from_decimal("-1180591620717411303424")->to_decimal(), "-1180591620717411303424");
    EXPECT_EQ(BigInteger::from_decimal("0")->bit_length(), 0u);
    // bit_length counts the bits of the magnitude: 8 is 1000 in binary, so -8 has 4, and 0 has
    // none.
    EXPECT_EQ(BigInteger::from_decimal("-8")->bit_length(), 4u);
    for (const char* bad : {"", "-", "+1", "1.0", " 1", "1e3"}) EXPECT_FALSE(BigInteger::from_decimal(bad)) << bad;
}

// The quotient is rounded once, to nearest with ties to even, also where it is subnormal.
TEST(RatioToDouble, RoundsOnceToNearestEven) {
    const mpz_class one = 1;
    const mpz_class three = 3;
    // Worked ties: 2**53 + 1 lies midway between 2**53 and 2**53 + 2 and goes to 2**53, whose last
    // significand bit is even. 2**54 + 3 lies 3 above 2**54 where doubles are 4 apart, past the
    // midpoint, so it rounds up.
    struct Case {
        mpz_class numerator;
        mpz_class denominator;
        double expected;
    } cases[] = {
        {1, 3, 1.0 / 3.0},
        {-1, 3, -1.0 / 3.0},
        {pow2(53) + 1, one, 9007199254740992.0},           // tie, rounds to even
        {pow2(53) + 3, one, 9007199254740996.0},           // tie, rounds up to even
        {pow2(54) + 3, one, 18014398509481988.0},          // above the tie
        {mpz_class(1), pow2(1074), 4.9406564584124654e-324},  // smallest subnormal
        {mpz_class(1), pow2(1075), 0.0},                      // exact half of it: ties to even zero
        {mpz_class(3), pow2(1076), 4.9406564584124654e-324},  // three quarters of it
        {mpz_class(1), pow2(1076), 0.0},
        {pow2(1024) - pow2(971), one, std::numeric_limits<double>::max()},
        {pow2(1024) - pow2(970) - 1, one, std::numeric_limits<double>::max()},  // just below the tie
        {mpz_class(10), three, 10.0 / 3.0},
    };
    for (const Case& c : cases) {
        auto result = ratio_to_double(c.numerator, c.denominator);
        ASSERT_TRUE(result) << c.numerator.get_str() << "/" << c.denominator.get_str();
        EXPECT_EQ(*result, c.expected) << c.numerator.get_str() << "/" << c.denominator.get_str();
    }
}

TEST(RatioToDouble, BeyondTheRangeIsEmpty) {
    const mpz_class one = 1;
    EXPECT_FALSE(ratio_to_double(pow2(1024), one));
    // Doubles just below 2**1024 are 2**971 apart, so 2**1024 - 2**970 is midway between the
    // largest double and 2**1024. The even side is 2**1024, which is out of range.
    EXPECT_FALSE(ratio_to_double(pow2(1024) - pow2(970), one));  // the tie rounds up to 2**1024
    EXPECT_FALSE(to_double(BigInteger(-pow2(2000))));
}

TEST(Rational, ConvertsExactlyAndInLowestTerms) {
    // The sign moves to the numerator and the fraction is reduced: 2 / -4 becomes -1 / 2.
    const Rational half(BigInteger(2), BigInteger(-4));
    EXPECT_EQ(half.numerator(), -1);
    EXPECT_EQ(half.denominator(), 2);
    EXPECT_EQ(Rational::from_double(0.1).numerator().get_str(), "3602879701896397");
    EXPECT_EQ(Rational::from_double(0.1).denominator().get_str(), "36028797018963968");
    EXPECT_EQ(Rational(BigInteger(1), BigInteger(3)).to_double(), 1.0 / 3.0);
    // Unlike ratio_to_double, Rational::to_double gives an infinity rather than nothing when the
    // value overflows.
    EXPECT_EQ(Rational(BigInteger(pow2(1100)), BigInteger(-1)).to_double(), -std::numeric_limits<double>::infinity());
    EXPECT_LT(Rational::from_double(1.0 / 3.0), Rational(BigInteger(1), BigInteger(3)));
}

}  // namespace
}  // namespace qor::num
