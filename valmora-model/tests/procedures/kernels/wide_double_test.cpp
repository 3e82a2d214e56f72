#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "procedures/kernels/wide_double.h"

namespace valmora {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// A mantissa and exponent come only from the factories, which bring the mantissa into
// [0.5, 1): no caller can build one outside it.
static_assert(!std::is_constructible_v<WideDouble, double>);
static_assert(!std::is_constructible_v<WideDouble, double, long>);

TEST(WideDouble, EveryOneKeepsItsMantissaInAHalfToOne) {
    const struct {
        double x;
        long exponent_given;
        double mantissa;
        long exponent;
    } cases[] = {
        {2.0, 0, 0.5, 2},
        {-3.0, 10, -0.75, 12},
        {0x1p-1074, 0, 0.5, -1073},
        {1.0, -5000, 0.5, -4999},
        {0.0, 7, 0.0, 0},
        {-inf, 7, -inf, 0},
    };
    for (const auto& c : cases) {
        const WideDouble w = WideDouble::of(c.x, c.exponent_given);
        EXPECT_EQ(w.mantissa(), c.mantissa) << c.x;
        EXPECT_EQ(w.exponent(), c.exponent) << c.x;
    }
    EXPECT_EQ(WideDouble{}.mantissa(), 0.0);
    // Each step's result keeps the rule too.
    const WideDouble two = WideDouble::of(2.0);
    for (const WideDouble& w : {two * two, two / WideDouble::of(8.0), two + two, -two, magnitude(-two), wide_sqrt(two)}) {
        EXPECT_GE(std::fabs(w.mantissa()), 0.5);
        EXPECT_LT(std::fabs(w.mantissa()), 1.0);
    }
}

// Where the plain step stays among the normal doubles the wide one gives its bits; beyond
// them only the exponent goes on, and the way back rounds once.
TEST(WideDouble, StepsRoundAsTheDoublesDo) {
    const double xs[] = {0.1, -3.7, 1e-200, 7e150, 1.0 / 3.0};
    for (const double a : xs) {
        for (const double b : xs) {
            const WideDouble wa = WideDouble::of(a), wb = WideDouble::of(b);
            EXPECT_EQ((wa * wb).to_double(), a * b) << a << " * " << b;
            EXPECT_EQ((wa / wb).to_double(), a / b) << a << " / " << b;
            EXPECT_EQ((wa + wb).to_double(), a + b) << a << " + " << b;
        }
        if (a > 0) {
            EXPECT_EQ(wide_sqrt(WideDouble::of(a)).to_double(), std::sqrt(a)) << a;
        }
    }
    const WideDouble huge = WideDouble::of(3.0, 2000) * WideDouble::of(5.0, 2000);
    EXPECT_EQ(huge.to_double(), inf);
    EXPECT_EQ((huge / WideDouble::of(15.0, 3990)).to_double(), 1024.0);
    EXPECT_EQ(wide_sqrt(WideDouble::of(9.0, 2000)).to_double(), 3.0 * 0x1p1000);
}

}  // namespace
}  // namespace valmora
