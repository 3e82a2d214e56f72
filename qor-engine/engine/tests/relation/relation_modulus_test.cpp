/*
 * Checks relation_modulus, the length of a value given as a real and an imaginary part, against
 * exact doubles, from zero and subnormal parts up to parts near the overflow limit.
 */
#include "relation/relation_modulus.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qor::relation {
namespace {

TEST(RelationModulus, NeitherOverflowsNorUnderflowsAndRoundsCorrectly) {
    const struct {
        double re, im, expected;
    } cases[] = {
        {3.0, 4.0, 5.0},
        {-3.0, 4.0, 5.0},
        {0.0, -2.5, 2.5},
        {0.0, 0.0, 0.0},
        {3e300, 4e300, 5e300},
        {3e-300, 4e-300, 5e-300},
        {3e-320, 4e-320, 5e-320},
        {1.0, 1.0, 1.4142135623730951},
        // Exponents more than 64 apart: the sum of the magnitudes.
        {1.0, 1e-30, 1.0},
        {1e300, 1e-300, 1e300},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(relation_modulus({c.re, c.im}), c.expected) << c.re << " " << c.im;
    }
    // An infinite part gives infinity even beside NaN, in either position, while NaN with a finite
    // part stays NaN.
    EXPECT_EQ(relation_modulus({INFINITY, NAN}), INFINITY);
    EXPECT_EQ(relation_modulus({NAN, -INFINITY}), INFINITY);
    EXPECT_TRUE(std::isnan(relation_modulus({NAN, 1.0})));
    EXPECT_EQ(relation_modulus({1.7e308, 1.7e308}), INFINITY);
}

}  // namespace
}  // namespace qor::relation
