/*
 * Checks number_from_text, which reads the loose syntax shown below with whitespace, underscores
 * and spelled-out infinities and NaN. Also checks read_decimal_literal, which takes only a whole
 * plain literal, and the special values and fixture results of math_log10.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "num/decimal_literal.h"
#include "num/math_log10.h"
#include "num/number_from_text.h"
#include "support/fixture.h"

namespace qor::num {
namespace {

const double inf = std::numeric_limits<double>::infinity();

// Values beyond the range go to infinity or to zero. A value just above half the smallest
// subnormal rounds up to it.
TEST(NumberFromText, ReadsFloatLiterals) {
    const std::pair<const char*, double> accepted[] = {
        {"1.5", 1.5},
        {"  -2.5e3 \n", -2500.0},
        {"+.5", 0.5},
        {"5.", 5.0},
        {"1_000.25", 1000.25},
        {"1e-3", 0.001},
        {"1E+3", 1000.0},
        {"\xe3\x80\x80" "7\xc2\xa0", 7.0},  // ideographic and no-break spaces around
        {"0.1", 0.1},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e-999", 0.0},
        {"InFiNiTy", inf},
        {"-inf", -inf},
        {"2.4703282292062328e-324", 5e-324},  // just above half the smallest subnormal
    };
    for (const auto& [text, expected] : accepted) {
        const auto value = number_from_text(text);
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(*value, expected) << text;
    }
    // An underflow keeps its sign: -1e-999 reads as -0.0.
    EXPECT_TRUE(std::signbit(*number_from_text("-1e-999")));
    EXPECT_TRUE(std::isnan(*number_from_text("-NaN")));

    // An underscore must sit between two digits, and only one sign is allowed.
    for (const char* refused : {"", " ", "abc", "1__0", "_1", "1_", "1_.5", "+-1", "--1", "1e", "e5", ".", "1.2.3",
                                "1e5e5", "1-2", "0x10", "nan1", "infinite", "1 2", "+"}) {
        EXPECT_FALSE(number_from_text(refused)) << refused;
    }
}

TEST(DecimalLiteral, AcceptsOnlyTheWholeLiteral) {
    // -0 must give negative zero, which == cannot tell from 0.0, hence the signbit check.
    EXPECT_EQ(read_decimal_literal("-0"), -0.0);
    EXPECT_TRUE(std::signbit(*read_decimal_literal("-0")));
    EXPECT_EQ(read_decimal_literal("1180591620717411303424"), 1180591620717411303424.0);
    EXPECT_EQ(read_decimal_literal("-1e400"), -inf);
    for (const char* refused : {"inf", "nan", "+1", "1e", "--1", ".e1", "1.0x"}) {
        EXPECT_FALSE(read_decimal_literal(refused)) << refused;
    }
}

TEST(MathLog10, SpecialValues) {
    EXPECT_EQ(math_log10(0.0), -inf);
    EXPECT_EQ(math_log10(-0.0), -inf);
    EXPECT_TRUE(std::isnan(math_log10(-1.0)));
    EXPECT_EQ(math_log10(inf), inf);
    EXPECT_TRUE(std::isnan(math_log10(std::nan(""))));
    EXPECT_EQ(math_log10(1000.0), 3.0);
}

TEST(MathLog10, MatchesPython) {
    testing::check_fixture("math_log10.txt", 2, 6000, [](const auto& row) {
        return testing::to_bits(math_log10(testing::from_bits(row[0])));
    });
}

}  // namespace
}  // namespace qor::num
