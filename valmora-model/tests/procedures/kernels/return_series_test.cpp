/*
 * Tests the return-series kernels. require_returns checks a sequence of returns and gives a new
 * list of floats. require_paired_returns checks two series that way and then compares their
 * lengths. mean_of, covariance_of and std_dev_of compute the moments. Every result and refusal is
 * compared as text through shown, and value_error builds the text that a Value error prints as, so
 * a passing check and a refusal are compared the same way.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures/kernels/return_series.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;

// Both helpers build runtime sequences, so the cases can mix Int, Float and bool items or pass a
// plain float list.
PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }
PyValue list(std::vector<PyValue> items) { return qor::py::make_list(std::move(items)); }

std::string value_error(std::string_view message) { return "Value(\"" + std::string(message) + "\")"; }

TEST(ReturnSeries, RequireReturnsGivesANewListOfFloats) {
    const struct {
        PyValue values;
        std::int64_t min_count;
        std::string expected;
    } cases[] = {
        {floats({0.05, 0.02, -0.01, 0.04}), 2, "[0.05, 0.02, -0.01, 0.04]"},
        {list({I(0), F(0.5)}), 1, "[0.0, 0.5]"},
        {qor::py::make_tuple({F(0.1), I(0)}), 2, "[0.1, 0.0]"},  // a tuple comes back as a list
        {floats({-0.9999, 0.9999}), 2, "[-0.9999, 0.9999]"},
    };
    // min_count is the fewest values allowed. The fourth argument is the bound on each return's
    // size, and a return equal to the bound is refused. Ints such as I(0) come back as 0.0.
    for (const auto& c : cases) EXPECT_EQ(shown(require_returns("returns", c.values, c.min_count, F(1.0))), c.expected);
}

// The checks run in this order: the count, then finiteness of every item, then the range. A float
// or a string is not a sequence of values and fails as too few values. In {2.0, inf}, 2.0 is out
// of range, yet the inf is reported, because finiteness is checked for all items before any range.
// Both -1.0 and 1.0 fail against the bound 1.0.
TEST(ReturnSeries, RequireReturnsRefusesInOrder) {
    const std::string range = value_error("returns: each return is a decimal between -100% and 100% (write 5% or 0.05)");
    const struct {
        PyValue values;
        std::int64_t min_count;
        std::string expected;
    } cases[] = {
        {floats({}), 1, value_error("returns needs at least 1 values")},
        {floats({0.1}), 2, value_error("returns needs at least 2 values")},
        {F(0.1), 1, value_error("returns needs at least 1 values")},
        {qor::py::make_str("0.1, 0.2"), 1, value_error("returns needs at least 1 values")},
        // A bool is refused as not a number before any range is looked at.
        {list({F(5.0), PyValue::boolean(true)}), 1, value_error("returns must be a finite number")},
        {floats({0.1, nan}), 1, value_error("returns must be a finite number")},
        {floats({2.0, inf}), 1, value_error("returns must be a finite number")},
        {list({I(0), I(1)}), 1, range},
        {floats({-1.0, 0.1}), 1, range},
        {floats({0.1, 1.0}), 1, range},
        {floats({0.1, -1.5}), 1, range},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(require_returns("returns", c.values, c.min_count, F(1.0))), c.expected) << shown(c.values);
    }
}

// A bound of another kind compares as the runtime compares it and prints as a percentage.
TEST(ReturnSeries, RequireReturnsTakesAnIntBound) {
    // With the Int bound 1, 1.0 is refused as before and the message still reads 100%. With bound
    // 2, 1.5 passes.
    EXPECT_EQ(shown(require_returns("returns", floats({0.5, -0.5}), 1, I(1))), "[0.5, -0.5]");
    EXPECT_EQ(shown(require_returns("returns", floats({0.5, 1.0}), 1, I(1))),
              value_error("returns: each return is a decimal between -100% and 100% (write 5% or 0.05)"));
    EXPECT_EQ(shown(require_returns("returns", floats({1.5}), 1, I(2))), "[1.5]");
}

// The list holds an Int. One call fails on the range (1 against bound 1.0) and one passes (bound
// 2.0). After both, the caller's list must print as it did, so the float conversion goes only into
// the returned copy.
TEST(ReturnSeries, RequireReturnsLeavesTheCallersListAsItIs) {
    const PyValue given = list({I(1), F(-0.5)});
    const auto before = shown(given);
    ASSERT_FALSE(require_returns("returns", given, 1, F(1.0)));
    ASSERT_TRUE(require_returns("returns", given, 1, F(2.0)));
    EXPECT_EQ(shown(given), before);
}

// The lambda prints both checked series on success, or the error's debug form, so each case is one
// string comparison.
TEST(ReturnSeries, PairedReturnsCheckXThenYThenTheirLengths) {
    const auto paired = [](PyValue x, PyValue y) {
        const auto pair = require_paired_returns(x, y, "portfolio_returns", "benchmark_returns", 2);
        return pair ? shown(pair->x) + " " + shown(pair->y) : qor::py::error_kind_debug(pair.error());
    };
    EXPECT_EQ(paired(floats({0.1, 0.2}), list({I(0), F(0.3)})), "[0.1, 0.2] [0.0, 0.3]");
    // Both series pass on their own. Only the length comparison, made after both, refuses them.
    EXPECT_EQ(paired(floats({0.1, 0.2, 0.3}), floats({0.1, 0.2})),
              value_error("portfolio_returns and benchmark_returns must have the same number of observations"));
    // x fails its count before y's out-of-range 2.0 is looked at.
    EXPECT_EQ(paired(floats({0.1}), floats({2.0})), value_error("portfolio_returns needs at least 2 values"));
    // x's 2.0 is reported even though y is empty, since all of x's checks run first.
    EXPECT_EQ(paired(floats({0.1, 2.0}), floats({})),
              value_error("portfolio_returns: each return is a decimal between -100% and 100% (write 5% or 0.05)"));
    EXPECT_EQ(paired(floats({0.1, 0.2}), floats({0.1, nan, 0.3})), value_error("benchmark_returns must be a finite number"));
}

// Sums are rounded once: a running addition of 0.1, 0.2 and 0.3 would give 0.20000000000000004.
TEST(ReturnSeries, Moments) {
    EXPECT_EQ(shown(mean_of(floats({0.1, 0.2, 0.3}))), "0.19999999999999998");
    const PyValue x = floats({0.05, 0.02, -0.01, 0.04});
    EXPECT_EQ(shown(mean_of(x)), "0.025");
    // Deviations from the mean 0.025 are 0.025, -0.005, -0.035 and 0.015. Their squares sum to
    // 0.0021, and 0.0021 / (4 - 1) gives about 0.0007. The std dev is its square root.
    EXPECT_EQ(shown(covariance_of(x, x, 1)), "0.0007000000000000001");
    EXPECT_EQ(shown(std_dev_of(x, 1)), "0.026457513110645908");
    const PyValue flat = floats({0.02, 0.02, 0.02});
    // Identical values give an exact 0.0, because each deviation is exactly zero.
    EXPECT_EQ(shown(covariance_of(flat, flat, 1)), "0.0");
    EXPECT_EQ(shown(std_dev_of(flat, 1)), "0.0");
    // Three returns of 0.1: the mean is off in its last bit, so the variance is not 0.
    const PyValue tenths = floats({0.1, 0.1, 0.1});
    EXPECT_GT(covariance_of(tenths, tenths, 1)->as_float(), 0.0);
    // The divisor counts x; ddof 0 gives the population moment.
    EXPECT_EQ(shown(covariance_of(floats({1.0, 3.0}), floats({2.0, 6.0}), 0)), "2.0");
    EXPECT_EQ(shown(covariance_of(floats({1.0, 3.0}), floats({2.0, 6.0}), 1)), "4.0");
}

// An empty mean, or a single value with ddof 1, leaves a zero divisor. These give a ZeroDivision
// error with no message, and shown prints only its kind.
TEST(ReturnSeries, DegenerateMomentsAreNoMessage) {
    EXPECT_EQ(shown(mean_of(floats({}))), "ZeroDivision");
    EXPECT_EQ(shown(covariance_of(floats({0.1}), floats({0.1}), 1)), "ZeroDivision");
    EXPECT_EQ(shown(std_dev_of(floats({}), 1)), "ZeroDivision");
}

}  // namespace
}  // namespace valmora
