/*
 * Checks the two number writers: the shortest round-trip text and the text with a fixed count of
 * decimals. It covers NaN, the infinities, signed zero, the extremes of double, and the append
 * forms that write onto a string that already holds text. A second group compares
 * fixed_number_text against std::to_chars in fixed format. It runs hand-picked near-ties and
 * 40,000 generated values at 0 to 3 decimals, so any quick path must match the exact conversion
 * digit for digit.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>
#include <limits>
#include <string>

#include "figures/number_text.h"

namespace qor::figures {
namespace {

// The case tables below compare only the written text, so NaN being unequal to itself never
// matters here.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(ShortestNumberText, IsTheShortestRoundTripWithoutExponent) {
    const struct {
        double value;
        std::string_view expected;
    } cases[] = {
        {44.0, "44"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {0.30000000000000004, "0.30000000000000004"},
        {1e20, "100000000000000000000"},
        {1e-7, "0.0000001"},
        {0.0, "0"},
        {-0.0, "-0"},
        {nan, "NaN"},
        {inf, "inf"},
        {-inf, "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(shortest_number_text(c.value), c.expected) << c.expected;
}

// Rounding works on the exact binary value: 133.75 and 2.5 are exact ties and go to the even digit
// (133.8, 2), while 3.5 goes up to 4 because 4 is the even neighbour.
TEST(FixedNumberText, RoundsTheDoublesOwnDecimalValueTiesToEven) {
    const struct {
        double value;
        int decimals;
        std::string_view expected;
    } cases[] = {
        {133.75, 1, "133.8"},  // an exact tie goes to the even digit
        {0.25, 1, "0.2"},
        {0.35, 1, "0.3"},    // just below the tie as a double
        {1.005, 2, "1.00"},  // likewise
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {96.0, 1, "96.0"},
        {-0.04, 1, "-0.0"},
        {161.0, 1, "161.0"},
        {0.9, 2, "0.90"},
        {7.0, -3, "7"},  // decimals below 0 count as 0
        {nan, 1, "NaN"},
        {-inf, 2, "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(fixed_number_text(c.value, c.decimals), c.expected) << c.expected;
}

// The largest double has 309 integer digits, so adding a point and one decimal gives 311
// characters. 5e-324 at 40 decimals rounds to all zeros. Its shortest text without an exponent is
// "0.", then 323 zeros, then "5": 326 characters in all.
TEST(FixedNumberText, WritesTheExtremesInFull) {
    EXPECT_EQ(fixed_number_text(std::numeric_limits<double>::max(), 1).size(), 311u);
    EXPECT_EQ(fixed_number_text(5e-324, 40), "0.0000000000000000000000000000000000000000");
    EXPECT_EQ(shortest_number_text(5e-324).size(), 326u);
}

// The append forms extend the string, so the "x=" already in it is kept in front.
TEST(AppendNumber, AddsToWhatTheBufferHolds) {
    std::string out = "x=";
    append_fixed_number(out, 300.0, 1);
    out += ",";
    append_shortest_number(out, 44.0);
    EXPECT_EQ(out, "x=300.0,44");
}

}  // namespace
}  // namespace qor::figures

namespace qor::figures {
namespace {

// The quick path for small numbers must write exactly what the exact conversion writes.
TEST(FixedNumberText, AgreesWithTheExactConversionOnChartNumbers) {
    // Reference result: std::to_chars in fixed format with an explicit precision is an exact
    // conversion. 64 characters hold every generated value, whose magnitude stays under 1e9.
    const auto exact = [](double value, int decimals) {
        char buffer[64];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        return std::string(buffer, written.ptr);
    };
    std::vector<double> values{0.0, -0.0, 0.05, 0.15, 0.25, 0.35, 1.005, 2.675, 133.75, -133.75, -0.04, 0.125, 0.375,
                               278.0, 44.000001, 503.99999999, 4e8, -4e8, 1e-9, 0.9999999999};
    std::uint64_t state = 88172645463325252u;  // xorshift: a fixed, repeatable spread of values
    for (int i = 0; i < 20000; ++i) {
        // One xorshift step; the fixed seed makes every run test the same values.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Shifting right by 11 keeps the top 53 bits, and dividing by 2^53 gives a unit value in
        // [0, 1).
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        // The unit is moved to [-0.3, 0.7) and scaled by 1, 600 or 1e6 in turn, covering small,
        // chart-sized and large magnitudes.
        values.push_back((unit - 0.3) * (i % 3 == 0 ? 1.0 : i % 3 == 1 ? 600.0 : 1e6));
        // For example, unit 0.5 gives round(10000) / 200 + 0.005 = 50.005: a two-decimal tie as
        // written, which the double holds slightly off the tie.
        values.push_back(std::round(unit * 20000.0) / 200.0 + 0.005);  // near ties of two decimals
    }
    for (const double value : values) {
        for (int decimals = 0; decimals <= 3; ++decimals) {
            // ASSERT stops at the first mismatch rather than reporting thousands of them.
            ASSERT_EQ(fixed_number_text(value, decimals), exact(value, decimals)) << value << " " << decimals;
        }
    }
}

}  // namespace
}  // namespace qor::figures
