#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "solving/range_limits.h"

namespace valmora {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double largest = std::numeric_limits<double>::max();
constexpr double smallest_normal = std::numeric_limits<double>::min();
constexpr double smallest = std::numeric_limits<double>::denorm_min();

using qor::py::PyResult;
using qor::py::PyValue;

// How each check sorts the numbers at and past either end of the doubles: a zero counts as
// kept only where it is exact, a subnormal never, and ints are exact.
TEST(RangeLimits, WhatKeepsItsDigits) {
    const struct {
        const char* name;
        PyValue x;
        bool normal_or_zero, normal, kept_if_exact_zero, finite, past_largest;
    } cases[] = {
        {"1.5", PyValue::floating(1.5), true, true, true, true, false},
        {"-largest", PyValue::floating(-largest), true, true, true, true, false},
        {"smallest normal", PyValue::floating(smallest_normal), true, true, true, true, false},
        {"0.0", PyValue::floating(0.0), true, false, true, true, false},
        {"-0.0", PyValue::floating(-0.0), true, false, true, true, false},
        {"subnormal", PyValue::floating(smallest_normal / 2), false, false, false, true, false},
        {"smallest", PyValue::floating(-smallest), false, false, false, true, false},
        {"inf", PyValue::floating(inf), false, false, false, false, true},
        {"-inf", PyValue::floating(-inf), false, false, false, false, true},
        {"nan", PyValue::floating(std::nan("")), false, false, false, false, false},
        {"int 7", PyValue::integer(7), true, true, true, true, false},
        {"int 0", PyValue::integer(0), true, false, true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normal_or_zero(c.x), c.normal_or_zero) << c.name;
        EXPECT_EQ(is_normal(c.x), c.normal) << c.name;
        EXPECT_EQ(normal_or_exact_zero(c.x, true), c.kept_if_exact_zero) << c.name;
        EXPECT_EQ(normal_or_exact_zero(c.x, false), c.normal) << c.name;
        EXPECT_EQ(is_finite(c.x), c.finite) << c.name;
        EXPECT_EQ(past_largest(c.x), c.past_largest) << c.name;
        if (c.x.is(qor::py::Kind::Float)) {
            const double d = c.x.as_float();
            EXPECT_EQ(normal_or_zero(d), c.normal_or_zero) << c.name;
            EXPECT_EQ(normal_or_exact_zero(d, true), c.kept_if_exact_zero) << c.name;
            EXPECT_EQ(normal_or_exact_zero(d, false), c.normal) << c.name;
        }
    }
}

// A product leaves the doubles where it overflows from finite factors or loses digits among
// the subnormals; an exact subnormal product, one with a factor 0 and an infinity carried in
// from a factor have not left them.
TEST(RangeLimits, AProductThatLeftTheDoubles) {
    const double many_digits = 1.0 + 0x1p-52;
    const struct {
        double a, b;
        bool left;
    } cases[] = {
        {3.0, 5.0, false},
        {1e200, 1e200, true},
        {-1e200, 1e200, true},
        {inf, 2.0, false},
        {0x1p-1000, 0x1p-60, false},                // 2^-1060 is a subnormal with all its digits
        {many_digits * 0x1p-1000, 0x1p-60, true},   // its last bits fall off below 2^-1074
        {0x1p-1000, 0x1p-100, true},                // rounds to zero
        {0.0, 0x1p-1000, false},
        {smallest_normal, 1.0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(product_left_the_doubles(c.a * c.b, c.a, c.b), c.left) << c.a << " * " << c.b;
    }
}

// A step as written left the doubles where it overflowed or came out anything but a normal
// double; any other failure is the step's own.
TEST(RangeLimits, AStepThatLeftTheDoubles) {
    const struct {
        const char* name;
        PyResult<PyValue> step;
        bool past_largest, left;
    } cases[] = {
        {"1.5", PyValue::floating(1.5), false, false},
        {"the Overflow", qor::py::overflow_error(), true, true},
        {"inf", PyValue::floating(inf), true, true},
        {"nan", PyValue::floating(std::nan("")), false, true},
        {"0.0", PyValue::floating(0.0), false, true},
        {"subnormal", PyValue::floating(smallest), false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(past_largest(c.step), c.past_largest) << c.name;
        EXPECT_EQ(overflowed(c.step), !c.step) << c.name;
        const PyResult<bool> left = step_left_the_doubles(c.step);
        ASSERT_TRUE(left) << c.name;
        EXPECT_EQ(*left, c.left) << c.name;
    }
    const PyResult<PyValue> divided = qor::py::zero_division_error();
    EXPECT_FALSE(past_largest(divided));
    EXPECT_FALSE(overflowed(divided));
    ASSERT_FALSE(step_left_the_doubles(divided));
    EXPECT_EQ(step_left_the_doubles(divided).error().kind, qor::py::ErrorKind::ZeroDivision);
}

TEST(RangeLimits, ASumPastTheLargestDoubleIsNoValue) {
    const std::vector<double> fits = {largest, -largest, 1.0};
    const PyResult<std::optional<PyValue>> sum = sum_within_doubles(fits);
    ASSERT_TRUE(sum && *sum);
    EXPECT_EQ((*sum)->as_float(), 1.0);
    const std::vector<double> past = {largest, largest};
    const PyResult<std::optional<PyValue>> none = sum_within_doubles(past);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_TRUE(squares_past_largest(largest_square_root));
    EXPECT_FALSE(squares_past_largest(std::nextafter(largest_square_root, 0.0)));
    EXPECT_TRUE(squares_past_largest(std::nan("")));
}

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
