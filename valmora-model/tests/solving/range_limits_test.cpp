#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "solving/range_limits.h"

namespace valmora {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Orders of magnitude far beyond the doubles add as their values would.
TEST(RangeLimits, TheOrderOfASumOfTermsBeyondTheDoubles) {
    const struct {
        std::vector<double> decades;
        double sum;
    } cases[] = {
        {{-400.0}, -400.0},
        {{-400.0, -400.0}, -400.0 + std::log10(2.0)},
        {{-374.0, -900.0}, -374.0},  // the smaller term vanishes beside the larger
        {{-inf, 3.0}, 3.0},          // a zero term adds nothing
        {{-inf}, -inf},
        {{}, -inf},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(decade_of_sum(c.decades), c.sum) << c.decades.size();
}

TEST(RangeLimits, AVanishedValueIsNamedWithItsMagnitudeWhereItHasOne) {
    EXPECT_EQ(vanished("the price", -373.9, "the duration divides by it").error().message,
              "with these inputs, the price comes out at about 1e-374, smaller than the smallest number this program "
              "can represent (about 1e-308): it is effectively zero, and the duration divides by it");
    for (const double unknown : {std::nan(""), -inf, -1e300}) {
        EXPECT_EQ(vanished("the price", unknown, {}).error().message,
                  "with these inputs, the price comes out smaller than the smallest number this program can represent "
                  "(about 1e-308): it is effectively zero");
    }
}

}  // namespace
}  // namespace valmora
