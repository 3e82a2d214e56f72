/*
 * Tests sample_positions, which turns a variation and a count into the input values a chart
 * samples. The values are spread by the variation's kind (linear, stepped, whole, logarithmic or
 * explicit points) and held within its bounds. The entered value is kept among them and sorted in
 * when it was missing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "figures/chart_kit.h"
#include "figures/support/chart_test_helpers.h"

namespace qor::figures {
namespace {

using testing::variation;
using Setup = testing::VariationKind;

TEST(SamplePositions, FollowTheVariationsKindAndHoldTheEnteredValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Five linear positions over 0..10 fall 2.5 apart. A stepped count of 9 allows 4 steps each
    // way, so 10 with a maximum of 12 gives 6 to 12, while a count of 40 stops at 8 each way.
    // Explicit points lose NaN and inf and keep their given order unless the value must be added,
    // in which case they are sorted. 1e6 counts as present within 1e-7.
    const struct {
        const char* name;
        Variation candidate;
        std::size_t count;
        std::vector<double> expected;
    } cases[] = {
        // wide around 5 or 4 is (-5, 15) or (-4, 12), bounded to 0..10
        {"linear, value among them", variation(5, {.wide = true, .min = 0, .max = 10}), 5, {0, 2.5, 5, 7.5, 10}},
        {"linear, value added and sorted", variation(4, {.wide = true, .min = 0, .max = 10}), 5, {0, 2.5, 4, 5, 7.5, 10}},
        {"one linear position", variation(4), 1, {1, 4}},
        {"no positions", variation(4), 0, {4}},
        {"steps inside the range", variation(10, {.step = 1, .min = 5, .max = 12}), 9, {6, 7, 8, 9, 10, 11, 12}},
        {"at most eight steps each way", variation(0, {.step = 1}), 40, {-8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"one step each way for one position", variation(0, {.step = 2}), 1, {-2, 0, 2}},
        {"whole numbers with a stride", variation(3, {.whole = true}), 4, {0, 2, 3, 4, 6}},
        {"every whole number", variation(3, {.whole = true}), 20, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"logarithmic", variation(1, {.log = true}), 3, {0.1, 1, 10}},
        {"explicit, in their order", variation(3, {.points = std::vector<double>{5, nan, 1, inf, 3}}), 9, {5, 1, 3}},
        {"explicit, value added", variation(2, {.points = std::vector<double>{5, 1, 3}}), 9, {1, 2, 3, 5}},
        {"within the tolerance", variation(1e6, {.points = std::vector<double>{1e6 + 1e-7}}), 9, {1e6 + 1e-7}},
    };
    // EXPECT_DOUBLE_EQ compares within four units in the last place rather than exactly.
    for (const auto& c : cases) {
        const std::vector<double> positions = sample_positions(c.candidate, c.count);
        ASSERT_EQ(positions.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < positions.size(); ++i) EXPECT_DOUBLE_EQ(positions[i], c.expected[i]) << c.name;
    }
}

TEST(SamplePositions, TakeAtMostSixtyFourExplicitPositions) {
    std::vector<double> points;
    for (int i = 0; i < 70; ++i) points.push_back(i);
    // Seventy points are cut to the first 64. 10 lies among them, while 100 does not and is added
    // as a 65th.
    EXPECT_EQ(sample_positions(variation(10, {.points = points}), 5).size(), 64u);
    EXPECT_EQ(sample_positions(variation(100, {.points = points}), 5).size(), 65u);
}

TEST(SamplePositions, AHugeWholeNumberRangeStaysWithinTheCount) {
    // wide before whole: the range is (-1e300, 3e300), far more whole numbers than a count holds
    const std::vector<double> positions = sample_positions(variation(1e300, {.whole = true, .wide = true}), 10);
    // Ten positions plus the entered value; the last is 1e300 itself rather than the wide range's
    // upper end.
    EXPECT_EQ(positions.size(), 11u);
    EXPECT_EQ(positions.front(), -1e300);
    EXPECT_EQ(positions.back(), 1e300);
}

TEST(SamplePositions, ANonFiniteValueGivesPositionsWithoutFailing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN or infinite value must still return positions without failing, and these counts pin
    // down what comes back.
    EXPECT_EQ(sample_positions(variation(nan), 3).size(), 4u);
    EXPECT_EQ(sample_positions(variation(nan, {.whole = true}), 3).size(), 2u);
    EXPECT_FALSE(sample_positions(variation(std::numeric_limits<double>::infinity(), {.log = true}), 5).empty());
}

}  // namespace
}  // namespace qor::figures
