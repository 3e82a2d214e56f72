/*
 * Tests solve_ols_simple, which fits y = slope x + intercept by least squares and returns a dict
 * of slope, intercept, r_squared, slope_std_error and n. The cases check the printed digits of
 * fitted figures, the exact repr and key order, that tuple and int arguments give the same fit and
 * are left unchanged, the order of refusals naming x or y, and two edge cases: a nearly constant
 * x, and residuals whose squares overflow the doubles.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "procedures/kernels/simple_regression.h"
#include "support/printed_figures.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using printed_figures::expect_printed;

PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }
PyValue list(std::vector<PyValue> items) { return qor::py::make_list(std::move(items)); }

// Worked case: x = 1, 2, 3 and y = 1, 0, 1 give slope 0, so the intercept is the mean 2/3. The
// residuals 1/3, -2/3, 1/3 square to 2/3 over n - 2 = 1 degree of freedom. Dividing by Sxx = 2 and
// taking the root gives sqrt(1/3) = 0.5773503.
TEST(SimpleRegression, FitsTheLine) {
    const struct {
        std::vector<double> x;
        std::vector<double> y;
        const char* slope;
        const char* intercept;
        const char* r_squared;
        const char* slope_std_error;
    } cases[] = {
        {{1, 2, 3, 4, 5}, {2.1, 3.9, 6.2, 7.8, 10.1}, "1.99", "0.05", "0.9973053", "0.05972158"},
        {{1, 2, 3}, {3, 5, 7}, "2.0", "1.0", "1.0", "0.0"},
        {{1, 2, 3, 4}, {4, 3, 2, 1}, "-1.0", "5.0", "1.0", "0.0"},
        {{1, 2, 3}, {1, 0, 1}, "0.0", "0.6666667", "0.0", "0.5773503"},
    };
    // what names the case in failure messages. expect_printed compares each output against the
    // given digits rather than an exact double.
    for (const auto& c : cases) {
        const std::string what = list_text(c.x) + " " + list_text(c.y);
        const PyResult<PyValue> fit = solve_ols_simple(floats(c.x), floats(c.y));
        ASSERT_TRUE(fit) << what << ": " << shown(fit);
        expect_printed(item(*fit, "slope"), c.slope, what + " slope");
        expect_printed(item(*fit, "intercept"), c.intercept, what + " intercept");
        expect_printed(item(*fit, "r_squared"), c.r_squared, what + " r_squared");
        expect_printed(item(*fit, "slope_std_error"), c.slope_std_error, what + " slope_std_error");
    }
}

// The keys must come in this order, and n must print as the Int 5, not 5.0.
TEST(SimpleRegression, GivesItsOutputsInOrderWithAnIntCount) {
    const PyResult<PyValue> fit = solve_ols_simple(floats({1, 2, 3, 4, 5}), floats({2.1, 3.9, 6.2, 7.8, 10.1}));
    EXPECT_EQ(shown(fit),
              "{'slope': 1.9899999999999998, 'intercept': 0.0500000000000016, 'r_squared': 0.9973053289009771, "
              "'slope_std_error': 0.05972157622389639, 'n': 5}");
}

// A direct caller may pass tuples and ints; the lists it passes are left as they were.
TEST(SimpleRegression, TuplesAndIntsGiveTheSameFitAndTheArgumentsStay) {
    // x is an Int tuple and y a list, to compare against the fit from plain float lists.
    const PyValue x = qor::py::make_tuple({I(1), I(2), I(3), I(4), I(5)});
    const PyValue y = list({F(2.1), F(3.9), F(6.2), F(7.8), F(10.1)});
    const std::string fitted = shown(solve_ols_simple(floats({1, 2, 3, 4, 5}), floats({2.1, 3.9, 6.2, 7.8, 10.1})));
    EXPECT_EQ(shown(solve_ols_simple(x, y)), fitted);
    // After fitting, x is still a tuple of Ints and y is unchanged.
    EXPECT_EQ(shown(x), "(1, 2, 3, 4, 5)");
    EXPECT_EQ(shown(y), "[2.1, 3.9, 6.2, 7.8, 10.1]");
    EXPECT_EQ(shown(solve_ols_simple(x, y)), fitted);  // no state between calls
}

// Three values are the fewest accepted. The length match is checked only after both series pass,
// and constancy only after that: x first, then y. A bool in x is reported before y's shortness.
TEST(SimpleRegression, RefusesInOrderNamingXAndY) {
    const PyValue three = floats({1, 2, 3});
    const struct {
        PyValue x;
        PyValue y;
        const char* message;
    } cases[] = {
        // Every test of x before any of y.
        {floats({1, 2}), floats({1, 2}), "x needs at least 3 values"},
        {F(1.0), three, "x needs at least 3 values"},
        {list({F(1), PyValue::boolean(true), F(3)}), floats({1}), "x must be a finite number"},
        {floats({1, nan, 3}), three, "x must be a finite number"},
        {three, floats({1, 2}), "y needs at least 3 values"},
        {three, list({F(1), F(2), qor::py::make_str("3")}), "y must be a finite number"},
        {three, floats({1, 2, 3, 4}), "x and y need the same number of observations"},
        {floats({1, 1, 1}), floats({3, 5, 7}), "x must not be constant"},
        {floats({1, 1, 1}), floats({2, 2, 2}), "x must not be constant"},  // both constant: x's message
        {three, floats({2, 2, 2}), "y must not be constant"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(message_of(solve_ols_simple(c.x, c.y)), c.message) << shown(c.x) << " " << shown(c.y);
    }
}

// Constant means a computed variance not above 0: three 0.1s have a mean off in its last bit.
TEST(SimpleRegression, NearlyConstantXPassesTheVarianceTest) {
    // y's deviations -1, 0, 1 sum to zero. Every x deviation is the same tiny value, so their
    // products also sum to zero and the slope is exactly 0. The tiny Sxx drives the standard error
    // to about 5.9e16.
    const PyResult<PyValue> fit = solve_ols_simple(floats({0.1, 0.1, 0.1}), floats({1, 2, 3}));
    ASSERT_TRUE(fit) << shown(fit);
    EXPECT_EQ(item(*fit, "slope"), 0.0);
    EXPECT_NEAR(item(*fit, "slope_std_error"), 5.883477916184626e16, 1e4);
}

// The residuals square past the largest double; the line is taken from scaled deviations.
TEST(SimpleRegression, ResidualsBeyondTheDoublesAreScaled) {
    // The x deviations -1, 0, 1 meet y deviations 2e200/3, -4e200/3, 2e200/3, so Sxy is 0. The
    // slope is then 0, the intercept is the mean 1e200/3 and r_squared is 0. The squared residuals
    // total 24e400/9 over 1 degree of freedom. Dividing by Sxx = 2 and taking the root gives
    // sqrt(4/3) x 1e200.
    const PyResult<PyValue> fit = solve_ols_simple(floats({1, 2, 3}), floats({1e200, -1e200, 1e200}));
    ASSERT_TRUE(fit) << shown(fit);
    EXPECT_EQ(item(*fit, "slope"), 0.0);
    expect_close(item(*fit, "intercept"), 3.3333333333333333333e199, "intercept");
    EXPECT_EQ(item(*fit, "r_squared"), 0.0);
    expect_close(item(*fit, "slope_std_error"), 1.1547005383792515290e200, "slope_std_error");
}

}  // namespace
}  // namespace valmora
