/*
 * Checks the shortest round-trip repr of doubles and %g-style rounding to a number of significant
 * digits. It also checks the digit strings and decimal exponents that both are built from. Literal
 * cases pin each layout rule and rounding edge. The last two tests compare, row by row, against
 * fixture files of Python's output.
 */
#include "num/float_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace qor::num {
namespace {

using qor::testing::check_fixture;
using qor::testing::from_bits;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMinSubnormal = std::numeric_limits<double>::denorm_min();
// All significand bits set with a zero exponent field: the largest subnormal double.
const double kMaxSubnormal = std::bit_cast<double>(std::uint64_t{0x000FFFFFFFFFFFFF});

// The exact binary value of 0.1, all 55 significant digits of it.
constexpr const char* kExactTenth = "0.1000000000000000055511151231257827021181583404541015625";

TEST(FloatRepr, LaysOutEachExponentRange) {
    struct Case {
        double x;
        const char* text;
    };
    const Case cases[] = {
        {kNaN, "nan"},
        {-kNaN, "nan"},
        {kInf, "inf"},
        {-kInf, "-inf"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        // Scientific beyond the fixed range, two exponent digits at least.
        {1e16, "1e+16"},
        {1.5e-7, "1.5e-07"},
        {1e-5, "1e-05"},
        {1e-300, "1e-300"},
        {2.5e100, "2.5e+100"},
        {1e22, "1e+22"},
        {kMinSubnormal, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        // Leading zeros after the point for small exponents.
        {0.0001, "0.0001"},
        {0.00123, "0.00123"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        // Whole numbers keep ".0"; the integer part is zero-padded up to e+1 digits.
        {1.0, "1.0"},
        {123.456, "123.456"},
        {123456789.0, "123456789.0"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {-1750.0, "-1750.0"},
        {12345678901234.5, "12345678901234.5"},
        {-1.5, "-1.5"},
        {-1e16, "-1e+16"},
        {-0.00123, "-0.00123"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(float_repr(c.x), c.text) << "x = " << c.x;
        std::string appended = "[";
        // append_float_repr must add to what the string already holds, so the '[' prefix has to
        // survive in front of the same text.
        append_float_repr(appended, c.x);
        EXPECT_EQ(appended, "[" + std::string(c.text)) << "x = " << c.x;
    }
}

// Precision 0 acts as 1 and trailing zeros are dropped. Scientific form is used when the rounded
// decimal exponent is below -4 or at least the precision: 1234567 has exponent 6, so precision 6
// gives 1.23457e+06 while 7 keeps it fixed.
TEST(FormatSignificant, RoundsAndLaysOut) {
    struct Case {
        double x;
        unsigned p;
        const char* text;
    };
    // 999999.5 at six digits rounds to 1000000, whose exponent 6 reaches the precision and turns
    // the layout scientific. 0.000099999 at two digits rounds to 0.00010, exponent -4, and stays
    // fixed.
    const Case cases[] = {
        {kNaN, 6, "nan"},
        {kInf, 3, "inf"},
        {-kInf, 3, "-inf"},
        {0.0, 6, "0"},
        {-0.0, 6, "-0"},
        {0.0, 0, "0"},
        {1234567.0, 6, "1.23457e+06"},
        {0.0001234, 3, "0.000123"},
        {100.0, 6, "100"},
        {0.5, 0, "0.5"},
        {3.14159265, 6, "3.14159"},
        {1e-5, 6, "1e-05"},
        {0.0001, 6, "0.0001"},
        {1e300, 0, "1e+300"},
        {123456.0, 6, "123456"},
        {1234567.0, 7, "1234567"},
        {-1.5, 6, "-1.5"},
        // Exact ties go to the even digit.
        {2.5, 1, "2"},
        {3.5, 1, "4"},
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        // Rounding carries into a new leading digit and may cross into scientific.
        {9.99, 2, "10"},
        {999999.5, 6, "1e+06"},
        {0.000099999, 2, "0.0001"},
        // Precision past 17 digits shows the exact binary value.
        {0.1, 17, "0.10000000000000001"},
        {0.1, 60, kExactTenth},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_significant(c.x, c.p), c.text) << "x = " << c.x << ", p = " << c.p;
}

TEST(FormatSignificant, HugePrecisionShowsEveryExactDigit) {
    // The least subnormal has 751 significant digits, the greatest 767, the most any
    // double has; asking for more must change nothing and stay in bounds.
    struct Case {
        double x;
        std::size_t mantissa_digits;
        const char* tail;
    };
    const Case cases[] = {{kMinSubnormal, 751, "e-324"}, {kMaxSubnormal, 767, "e-308"}};
    for (const Case& c : cases) {
        const std::string text = format_significant(c.x, 767);
        ASSERT_TRUE(text.ends_with(c.tail)) << text;
        // The length is the mantissa digits, one point and the five characters of the exponent.
        // The character just before the exponent is the last mantissa digit and must not be a
        // padding zero.
        EXPECT_EQ(text.size(), c.mantissa_digits + 1 + 5) << text;
        EXPECT_NE(text[text.size() - 6], '0') << text;
        // At 766 digits the largest subnormal, which has 767, must still be rounded and so
        // differs, while the smallest, with 751, is already exact. Any higher precision, up to
        // UINT_MAX, gives the same text.
        for (unsigned p : {766u, 768u, 65536u, UINT_MAX}) {
            const std::string other = format_significant(c.x, p);
            if (p < c.mantissa_digits)
                EXPECT_NE(other, text) << "p = " << p;
            else
                EXPECT_EQ(other, text) << "p = " << p;
        }
    }
    EXPECT_EQ(format_significant(0.1, 65536), kExactTenth);
    // The exponent 300 is below the precision, so the exact integer value of the double is written
    // out in fixed form.
    EXPECT_EQ(format_significant(-1e300, 65536).size(), 302u);  // "-1" and 299 more digits
}

// The exponent is the power of ten of the first digit: 0.1 gives '1' with -1, and 123.456 gives
// '123456' with 2. rounded_digits returns exactly as many digits as asked, padding 1.0 to '10000'
// and treating 0 as 1.
TEST(DecimalDigits, ShortestAndRounded) {
    struct Case {
        DecimalDigits got;
        const char* digits;
        int exponent;
    };
    const Case cases[] = {
        {shortest_digits(0.1), "1", -1},
        {shortest_digits(123.456), "123456", 2},
        {shortest_digits(kMinSubnormal), "5", -324},
        {shortest_digits(1e16), "1", 16},
        {shortest_digits(0.1 + 0.2), "30000000000000004", -1},
        {rounded_digits(9.99, 2), "10", 1},
        {rounded_digits(2.5, 1), "2", 0},
        {rounded_digits(0.5, 0), "5", -1},
        {rounded_digits(1.0, 5), "10000", 0},
        {rounded_digits(1234567.0, 3), "123", 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.digits, c.digits);
        EXPECT_EQ(c.got.exponent, c.exponent) << c.digits;
    }
    // Beyond the exact expansion the digits are zeros, as many as asked for.
    const DecimalDigits wide = rounded_digits(0.1, 1000);
    EXPECT_EQ(wide.exponent, -1);
    ASSERT_EQ(wide.digits.size(), 1000u);
    // kExactTenth + 2 skips the leading '0.', leaving only its 55 digits.
    EXPECT_EQ(wide.digits.substr(0, 55), std::string(kExactTenth + 2));
    EXPECT_EQ(wide.digits.find_first_not_of('0', 55), std::string::npos);
}

TEST(FloatTextFixtures, FloatReprMatchesPython) {
    // Each fixture row begins with a double's bit pattern, which from_bits turns back into the
    // value.
    check_fixture("float_repr.txt", 2, 9000, [](const auto& row) { return float_repr(from_bits(row[0])); });
}

TEST(FloatTextFixtures, FormatSignificantMatchesPython) {
    check_fixture("format_significant.txt", 3, 9000, [](const auto& row) {
        return format_significant(from_bits(row[0]), static_cast<unsigned>(std::stoul(row[1])));
    });
}

}  // namespace
}  // namespace qor::num
