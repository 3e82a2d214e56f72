/*
 * Tests variation_range, which picks the range a value is swept over from the first rule its flags
 * allow and then fits it to the given bounds, and bisection_order, which orders sample indices so
 * both ends come first and the gaps are halved breadth first. Cases are built with the variation
 * helper, whose option fields select the whole, wide, log and step rules and the min and max
 * bounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "figures/support/chart_test_helpers.h"
#include "figures/variation.h"

namespace qor::figures {
namespace {

using testing::variation;
using Kind = testing::VariationKind;

// Plain values sweep 75 percent of their size either way, so 100 gives 25 to 175 and -4 gives -7
// to -1, with 0 widened to -1 to 1; log spans a factor of ten either way and falls through at 0; a
// step rule wins over whole, wide and log; when a bound lies beyond the whole range the expected
// ranges shrink to a short span next to it, and NaN bounds leave the range unchanged.
TEST(VariationRange, TakesTheFirstRuleThatFitsThenTheBounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        Variation candidate;
        VariationRange expected;
    } cases[] = {
        {"plain 100", variation(100), {25, 175}},
        {"plain -4", variation(-4), {-7, -1}},
        {"plain 0", variation(0), {-1, 1}},
        {"whole 3", variation(3, {.whole = true}), {0, 7}},
        {"whole -3", variation(-3, {.whole = true}), {-7, 1}},
        {"whole 12", variation(12, {.whole = true}), {-8, 32}},
        {"whole 10", variation(10, {.whole = true}), {-10, 30}},
        {"log 0.05", variation(0.05, {.log = true}), {0.005, 0.5}},
        {"log 0 falls through", variation(0, {.log = true}), {-1, 1}},
        {"wide 0", variation(0, {.wide = true}), {-3, 3}},
        {"wide 5", variation(5, {.wide = true}), {-5, 15}},
        {"step before the rest", variation(2, {.whole = true, .wide = true, .log = true, .step = 0.5}), {-2, 6}},
        {"step with a lower bound", variation(2, {.step = 0.5, .min = 0}), {0, 6}},
        {"upper bound", variation(100, {.max = 150}), {25, 150}},
        {"bound above the range", variation(100, {.min = 500}), {500, 501}},
        {"whole bound above the range", variation(3, {.whole = true, .min = 50}), {50, 54}},
        {"bound below the range", variation(100, {.max = 10}), {25, 26}},
        {"NaN bounds are ignored", variation(100, {.min = nan, .max = nan}), {25, 175}},
    };
    for (const auto& c : cases) EXPECT_EQ(variation_range(c.candidate), c.expected) << c.name;
}

// With a NaN value the lower end still comes from the bound, so the result holds real numbers that
// EXPECT_EQ can compare.
TEST(VariationRange, ANonFiniteValueStillGivesNumbersToCompare) {
    const VariationRange range = variation_range(variation(std::numeric_limits<double>::quiet_NaN(), {.min = 0}));
    EXPECT_EQ(range.lo, 0.0);
}

// For nine indices the ends 0 and 8 come first, then the midpoint 4, then the midpoints 2 and 6 of
// the two halves, then the remaining odd indices in order.
TEST(BisectionOrder, VisitsBothEndsThenHalvesBreadthFirst) {
    const struct {
        std::size_t n;
        std::vector<std::size_t> expected;
    } cases[] = {
        {0, {}},
        {1, {0}},
        {2, {0, 1}},
        {3, {0, 2, 1}},
        {9, {0, 8, 4, 2, 6, 1, 3, 5, 7}},
    };
    for (const auto& c : cases) EXPECT_EQ(bisection_order(c.n), c.expected) << c.n;
}

// Sorting each order and comparing it with 0 to n-1 proves it is a permutation: no index repeated
// or left out, for every n up to 130.
TEST(BisectionOrder, VisitsEveryIndexOnce) {
    for (std::size_t n = 0; n <= 130; ++n) {
        std::vector<std::size_t> order = bisection_order(n);
        std::ranges::sort(order);
        std::vector<std::size_t> all(n);
        std::iota(all.begin(), all.end(), std::size_t{0});
        EXPECT_EQ(order, all) << n;
    }
}

}  // namespace
}  // namespace qor::figures
