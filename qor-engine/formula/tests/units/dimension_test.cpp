/*
 * Checks the exact rational exponents of physical dimensions: reading them from text, the
 * arithmetic that keeps them in lowest terms within 64-bit integers, and the scaling and combining
 * of whole Dimension values. show() turns each result into "num/den", or "none" for a refusal, so
 * mismatches print readably. Most cases sit at the edges of the int64 range, where a value fits
 * only after reduction or not at all.
 */
#include "units/dimension.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace qor::units {
namespace {

constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();

std::string show(const std::optional<DimExponent>& exponent) {
    if (!exponent) return "none";
    return std::to_string(exponent->num) + "/" + std::to_string(exponent->den);
}

struct TextCase {
    const char* text;
    std::optional<DimExponent> expected;
};

TEST(UnitsRationalFromText, ReadsIntegersFractionsAndDecimalsInLowestTerms) {
    // int64 min reads as itself, and 2/-2^63 reduces to -1/2^62, written int64_max / 2 + 1. A
    // decimal's digits form the numerator over a power of ten, so 9.223372036854775807 is int64
    // max over 10^18.
    const TextCase cases[] = {
        {"3/6", DimExponent{1, 2}},
        {"2/-4", DimExponent{-1, 2}},
        {" -3 / 9 ", DimExponent{-1, 3}},
        {"0/-5", DimExponent{0, 1}},
        {"-0.25", DimExponent{-1, 4}},
        {".5", DimExponent{1, 2}},
        {"+.5", DimExponent{1, 2}},
        {"-.5", DimExponent{-1, 2}},
        {"5.", DimExponent{5, 1}},
        {"0.50", DimExponent{1, 2}},
        {"0", DimExponent{0, 1}},
        {"-0", DimExponent{0, 1}},
        {"-0.0", DimExponent{0, 1}},
        {"+4", DimExponent{4, 1}},
        {"007", DimExponent{7, 1}},
        {" 7 ", DimExponent{7, 1}},
        {"\u00A07\u2003", DimExponent{7, 1}},  // Unicode white space at the ends
        {"9223372036854775807", DimExponent{int64_max, 1}},
        {"-9223372036854775808", DimExponent{int64_min, 1}},
        {"2/-9223372036854775808", DimExponent{-1, int64_max / 2 + 1}},
        {"0.000000000000000001", DimExponent{1, 1'000'000'000'000'000'000}},  // 18 digits after the point
        {"9.223372036854775807", DimExponent{int64_max, 1'000'000'000'000'000'000}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(show(rational_from_text(text)), show(expected)) << text;
    }
}

// A text must hold one number: one leading sign, ASCII digits, at most one point or one slash
// between two integers, and white space only at its ends.
TEST(UnitsRationalFromText, RefusesWhatIsNotOneExactNumber) {
    const char* const refused[] = {
        "", "   ", "abc", "1/0", "1.5/2", "1/2/3", "/", "1/", "/2", "- 1", "1 2", "1e3", "0x10", "1_000",
        "\u0663",                       // an Arabic-Indic digit: digits are ASCII only
        "9223372036854775808",          // one past the 64-bit range
        "-9223372036854775809",
        "1/-9223372036854775808",       // reduced, the denominator is 2^63
        "-9223372036854775808/-1",      // the numerator would be 2^63
        "0.0000000000000000001",        // 19 digits after the point: 10^19 leaves 64 bits
        "92233720368547758.08",         // the digits joined are 2^63
        ".", "-.", "+.", "1.2.3", "1.-5", "1.+5",
        // Only one sign, in front: reading these would give the wrong sign or ignore one.
        "+-0.5", "-+0.5", "--1.5", ".-5", "-.-5", "+.+5", "--5", "+-5",
    };
    for (const char* text : refused) {
        EXPECT_EQ(show(rational_from_text(text)), "none") << text;
    }
}

// Results must be reduced, and refused only when the reduced value leaves int64. For example,
// 1/max + 1/(max-1) reduces to (2max - 1)/(max(max - 1)), since max and max - 1 share no factor,
// and that denominator is near 8.5e37.
TEST(UnitsExponentArithmetic, ReducesResultsAndRefusesOnlyWhatLeavesSixtyFourBits) {
    struct Case {
        const char* operation;
        std::optional<DimExponent> result;
        std::optional<DimExponent> expected;
    };
    const DimExponent half{1, 2};
    const DimExponent third{1, 3};
    const DimExponent tiny{1, std::int64_t{1} << 62};
    const DimExponent largest = DimExponent::whole(int64_max);
    const Case cases[] = {
        {"1/2 + 1/3", exponent_sum(half, third), DimExponent{5, 6}},
        {"1/2 - 1/2", exponent_difference(half, half), DimExponent{0, 1}},
        {"1/3 - 1/2", exponent_difference(third, half), DimExponent{-1, 6}},
        {"2/3 * -3/4", exponent_product(DimExponent{2, 3}, DimExponent{-3, 4}), DimExponent{-1, 2}},
        {"0 * max", exponent_product(DimExponent{}, largest), DimExponent{0, 1}},
        // The cross products leave 64 bits but the reduced result does not.
        {"2^-62 + 2^-62", exponent_sum(tiny, tiny), DimExponent{1, std::int64_t{1} << 61}},
        {"max * 1/max", exponent_product(largest, DimExponent{1, int64_max}), DimExponent{1, 1}},
        {"max + 1", exponent_sum(largest, DimExponent::whole(1)), std::nullopt},
        {"min - 1", exponent_difference(DimExponent::whole(int64_min), DimExponent::whole(1)), std::nullopt},
        {"min * -1", exponent_product(DimExponent::whole(int64_min), DimExponent::whole(-1)), std::nullopt},
        {"1/max + 1/(max-1)", exponent_sum(DimExponent{1, int64_max}, DimExponent{1, int64_max - 1}), std::nullopt},
    };
    for (const auto& [operation, result, expected] : cases) {
        EXPECT_EQ(show(result), show(expected)) << operation;
    }
    // reduced moves the sign to the numerator and divides out the common factor: 6/-4 is -3/2,
    // zero over anything is 0/1, and a zero denominator is refused.
    EXPECT_EQ(show(DimExponent::reduced(6, -4)), "-3/2");
    EXPECT_EQ(show(DimExponent::reduced(0, -4)), "0/1");
    EXPECT_EQ(show(DimExponent::reduced(1, 0)), "none");
}

// dimension_times multiplies each base quantity's exponent by one rational. The square root of
// mass 1, length 2, time -3 and angle 1/3 is 1/2, 1, -3/2 and 1/6; unset quantities stay 0/1, and
// doubling restores the original exactly.
TEST(UnitsDimension, TimesScalesEveryExponentExactly) {
    Dimension energy;
    energy[BaseQuantity::mass] = DimExponent::whole(1);
    energy[BaseQuantity::length] = DimExponent::whole(2);
    energy[BaseQuantity::time] = DimExponent::whole(-3);
    energy[BaseQuantity::angle] = DimExponent{1, 3};

    const auto root = dimension_times(energy, DimExponent{1, 2});
    ASSERT_TRUE(root);
    EXPECT_EQ((*root)[BaseQuantity::mass], (DimExponent{1, 2}));
    EXPECT_EQ((*root)[BaseQuantity::length], (DimExponent{1, 1}));
    EXPECT_EQ((*root)[BaseQuantity::time], (DimExponent{-3, 2}));
    EXPECT_EQ((*root)[BaseQuantity::angle], (DimExponent{1, 6}));
    EXPECT_EQ((*root)[BaseQuantity::current], (DimExponent{0, 1}));

    const auto back = dimension_times(*root, DimExponent::whole(2));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, energy);

    // The default exponent acts as zero, leaving every quantity dimensionless.
    const auto none = dimension_times(energy, DimExponent{});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->is_dimensionless());
    EXPECT_FALSE(energy.is_dimensionless());

    EXPECT_FALSE(dimension_times(energy, DimExponent::whole(int64_max)));  // length 2 * max

    // dimension_difference subtracts exponents quantity by quantity, so energy less its square
    // root is the square root again, and dimension_sum of the root with itself gives energy back.
    const auto quotient = dimension_difference(energy, *root);
    ASSERT_TRUE(quotient);
    EXPECT_EQ(*quotient, *root);
    const auto product = dimension_sum(*root, *root);
    ASSERT_TRUE(product);
    EXPECT_EQ(*product, energy);
}

}  // namespace
}  // namespace qor::units
