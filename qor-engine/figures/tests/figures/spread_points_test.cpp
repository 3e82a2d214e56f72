/*
 * Tests three helpers: spread_samples thins a list to a wanted count and keeps both ends,
 * spread_integer_points picks that many prefix lengths from 1 up to a given length, and
 * whole_square_root gives the largest whole side whose square fits a cell count. Each test checks
 * exact outputs for small cases and for edge inputs such as zero, one, counts above the size and
 * the largest 64-bit value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <numeric>
#include <vector>

#include "figures/spread_points.h"

namespace qor::figures {
namespace {

TEST(SpreadSamples, KeepsTheEndsAndSpreadsTheRest) {
    std::vector<double> thirteen(13);
    std::iota(thirteen.begin(), thirteen.end(), 0.0);
    // Thirteen values thinned to eleven: both ends, 0 and 12, stay, and the two dropped are 5 and
    // 11, so the kept values stay close to evenly spaced.
    EXPECT_EQ(spread_samples(thirteen, 11), (std::vector<double>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12}));
    EXPECT_EQ(spread_samples(thirteen, 2), (std::vector<double>{0, 12}));
    // Asking for as many values as the list holds, or more, returns the list unchanged.
    EXPECT_EQ(spread_samples(thirteen, 13), thirteen);
    EXPECT_EQ(spread_samples(thirteen, 40), thirteen);
    EXPECT_TRUE(spread_samples({}, 5).empty());
    // Below two there is no spread to make; the grid never asks for it, and nothing breaks.
    EXPECT_EQ(spread_samples(thirteen, 1), (std::vector<double>{0}));
    // A count of zero gives an empty result even from a non-empty list.
    EXPECT_TRUE(spread_samples(thirteen, 0).empty());
}

TEST(SpreadIntegerPoints, PicksPrefixLengths) {
    struct Case {
        std::size_t a;
        std::size_t count;
        std::vector<std::size_t> points;
    };
    const std::vector<Case> cases = {
        {10, 4, {1, 4, 7, 10}},
        {3, 5, {1, 2, 3}},
        {3, 3, {1, 2, 3}},
        {7, 1, {7}},
        {7, 0, {7}},
        {0, 0, {}},
        {0, 5, {}},
        {11, 2, {1, 11}},
    };
    // The rows show the rules: a count at or above `a` gives every length from 1 to `a`, a count
    // of 0 or 1 with a nonzero `a` gives only `a`, and an `a` of 0 gives nothing. The streamed
    // values name the failing row.
    for (const Case& c : cases) EXPECT_EQ(spread_integer_points(c.a, c.count), c.points) << c.a << " " << c.count;

    // A long text: the first and last lengths kept, strictly increasing in between.
    const std::vector<std::size_t> points = spread_integer_points(400, 40);
    ASSERT_EQ(points.size(), 40u);
    EXPECT_EQ(points.front(), 1u);
    EXPECT_EQ(points.back(), 400u);
    // adjacent_find with greater_equal stops at the first element that is not smaller than the one
    // after it, so reaching end() means all 40 lengths strictly increase.
    EXPECT_EQ(std::adjacent_find(points.begin(), points.end(), std::greater_equal<>{}), points.end());
}

TEST(WholeSquareRoot, TheSideOfTheLargestSquareThatFits) {
    const struct {
        std::uint64_t cells;
        std::size_t side;
    } cases[] = {{0, 0}, {1, 1}, {8, 2}, {9, 3}, {99, 9}, {100, 10}, {400, 20},
                 {18446744073709551615ull, 4294967295ull}};
    // The last row is 2^64 − 1: its side is 2^32 − 1, because 2^32 squared is 2^64, one more than
    // the cell count.
    for (const auto& c : cases) EXPECT_EQ(whole_square_root(c.cells), c.side) << c.cells;
}

}  // namespace
}  // namespace qor::figures
