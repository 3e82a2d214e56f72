/*
 * Tests three series procedures: the correlation and covariance of two lists, the Durbin-Watson
 * statistic of residuals, and an elasticity from regressing log quantity on log price. The cases
 * pin exact outputs and show that nearly constant series pass the variance test. They also fix the
 * order of input checks, both direct and through solve, and run extreme magnitudes and series of a
 * hundred thousand points. Inputs arrive as text, as flows vectors, or as list and tuple values
 * for direct solver calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;

PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }
// Builds a list from mixed values, so a boolean or a string can sit among the numbers.
PyValue list(std::vector<PyValue> items) { return qor::py::make_list(std::move(items)); }

TEST(SeriesDiagnostics, StatedValues) {
    // The covariance divides by n - 1. For x 1 to 5 and y 2, 4, 5, 4, 5 the products of deviations
    // sum to 6, giving 1.5, and the variances are 10 / 4 = 2.5 and 6 / 4 = 1.5.
    const ValueCase cases[] = {
        // 1.5 / sqrt(2.5 x 1.5) is sqrt(0.6) to the last bit.
        {"correlation", {text("x", "1, 2, 3, 4, 5"), text("y", "2, 4, 5, 4, 5")},
         {{"correlation", std::sqrt(0.6)}, {"covariance", 1.5}, {"r_squared", 0.6000000000000001}}, true},
        {"correlation", {text("x", "1, 2, 3"), text("y", "3, 5, 7")}, {{"correlation", 1.0}, {"covariance", 2.0}, {"r_squared", 1.0}}},
        {"correlation", {text("x", "1, 2, 3"), text("y", "-1, -2, -3")},
         {{"correlation", -1.0}, {"covariance", -1.0}, {"r_squared", 1.0}}},
        {"durbin_watson", {text("residuals", "0.5, -0.3, 0.2, -0.4, 0.1")}, {{"durbin_watson", 30.0 / 11.0}}},
        {"durbin_watson", {text("residuals", "1, -1")}, {{"durbin_watson", 2.0}}, true},
        {"durbin_watson", {text("residuals", "1, 1")}, {{"durbin_watson", 0.0}}, true},
        {"durbin_watson", {text("residuals", "1, -1, 1, -1")}, {{"durbin_watson", 3.0}}, true},
        // ln Q = ln 100 - ln P.
        {"log_log_elasticity", {text("prices", "1, 2, 4, 8"), text("quantities", "100, 50, 25, 12.5")},
         {{"elasticity", -1.0}, {"intercept", std::log(100.0)}, {"r_squared", 1.0}}},
    };
    // Durbin-Watson is the sum of squared successive differences over the sum of squares. For 0.5,
    // -0.3, 0.2, -0.4, 0.1 that is 1.5 / 0.55 = 30 / 11, and for 1, -1, 1, -1 it is 12 / 4 = 3.
    for (const ValueCase& c : cases) expect_solved_values(c);
}

// Constant means a computed variance not above 0: the logarithms of three 6s do not have
// ln 6 for their mean, so the regression runs and gives what it gives.
TEST(SeriesDiagnostics, NearlyConstantSeriesPassTheVarianceTest) {
    // The outputs are what the regression computes, including an r_squared of about -2.2e-16.
    expect_solved_values({"log_log_elasticity", {text("prices", "6, 6, 6"), text("quantities", "10, 20, 30")},
                          {{"elasticity", -2.0}, {"intercept", 6.483357187859507}, {"r_squared", -2.220446049250313e-16}},
                          true});
    // Three copies of 0.1 also pass, giving zero correlation and covariance rather than a refusal.
    expect_solved_values({"correlation", {text("x", "0.1, 0.1, 0.1"), text("y", "1, 2, 3")},
                          {{"correlation", 0.0}, {"covariance", 0.0}, {"r_squared", 0.0}}, true});
}

TEST(SeriesDiagnostics, ChecksInOrder) {
    const PyValue three = floats({1, 2, 3});
    const std::string positive = "prices and quantities must be positive (logarithms)";
    // Each case keeps a later input faulty, so the message shows which check wins. A boolean
    // counts as not a finite number, and a string passed for y is refused on its count.
    const SolverRefusal cases[] = {
        // Every test of x before any of y.
        {"correlation", {floats({1, 2}), F(1.0)}, "x needs at least 3 values"},
        {"correlation", {list({F(1), PyValue::boolean(false), F(3)}), floats({1})}, "x must be a finite number"},
        {"correlation", {three, qor::py::make_str("1, 2, 3")}, "y needs at least 3 values"},
        {"correlation", {three, floats({1, inf, 3})}, "y must be a finite number"},
        {"correlation", {three, floats({1, 2, 3, 4})}, "x and y need the same number of observations"},
        {"correlation", {floats({1, 1, 1}), floats({6, 4, 2})}, "neither variable may be constant"},
        {"correlation", {three, floats({2, 2, 2})}, "neither variable may be constant"},
        {"durbin_watson", {floats({0.5})}, "residuals needs at least 2 values"},
        {"durbin_watson", {list({F(0.5), qor::py::make_str("x")})}, "residuals must be a finite number"},
        {"durbin_watson", {floats({0, 0, 0})}, "the residuals are all zero"},
        {"log_log_elasticity", {floats({1, 2}), floats({1})}, "prices needs at least 3 values"},
        {"log_log_elasticity", {floats({1, 2, nan}), floats({1})}, "prices must be a finite number"},
        {"log_log_elasticity", {three, floats({1, 2})}, "quantities needs at least 3 values"},
        // The lengths before the signs, even with a negative value.
        {"log_log_elasticity", {floats({1, -2, 4}), floats({100, 50, 25, 12.5})}, "one quantity per price"},
        {"log_log_elasticity", {floats({1, 2, 4}), floats({100, 0, 25})}, positive},
        {"log_log_elasticity", {floats({-1, 2, 4}), floats({100, 50, 25})}, positive},
        // The regression's own messages, naming its x and y.
        {"log_log_elasticity", {floats({2, 2, 2}), floats({10, 20, 30})}, "x must not be constant"},
        {"log_log_elasticity", {floats({2, 2, 2}), floats({5, 5, 5})}, "x must not be constant"},
        {"log_log_elasticity", {floats({1, 2, 3}), floats({5, 5, 5})}, "y must not be constant"},
    };
    // The log_log_elasticity regression calls prices x and quantities y, and it tests x first, as
    // the 2, 2, 2 against 5, 5, 5 case shows.
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
    // A direct caller may pass tuples and ints.
    EXPECT_EQ(shown(solve_as("correlation", std::vector<PyValue>{qor::py::make_tuple({I(1), I(2), I(3)}), list({I(3), I(5), I(7)})})),
              "{'correlation': 1.0, 'covariance': 2.0, 'r_squared': 1.0}");
}

TEST(SeriesDiagnostics, RefusedThroughSolve) {
    // Through solve, a count fault names the input and how many entries it got, and other faults
    // take the procedure title as a prefix.
    const RefusalCase cases[] = {
        {"correlation", {text("x", "1, 1, 1"), text("y", "6, 4, 2")},
         "Correlation and covariance of two series: neither variable may be constant."},
        {"correlation", {text("x", "1, 2"), text("y", "6, 4, 2")}, "x: needs at least 3 entries, got 2."},
        {"durbin_watson", {text("residuals", "0, 0, 0")}, "Durbin-Watson statistic: the residuals are all zero."},
        {"durbin_watson", {text("residuals", "0.5")}, "residuals: needs at least 2 entries, got 1."},
        {"log_log_elasticity", {text("prices", "1, 2, 4"), text("quantities", "100, 0, 25")},
         "Constant elasticity from a log-log regression: prices and quantities must be positive (logarithms)."},
        {"log_log_elasticity", {text("prices", "1, 2, 4"), text("quantities", "100, 50, 25, 12.5")},
         "Constant elasticity from a log-log regression: one quantity per price."},
        {"log_log_elasticity", {text("prices", "2, 2, 2"), text("quantities", "10, 20, 30")},
         "Constant elasticity from a log-log regression: x must not be constant."},
    };
    for (const RefusalCase& c : cases) expect_refused(c);
}

// The values 2 + sin(0.37 i + phase) stay between 1 and 3, so they are positive for the logarithms
// and never constant. A different phase gives a second, related series.
std::vector<double> wavy(std::size_t count, double phase) {
    std::vector<double> xs(count);
    for (std::size_t i = 0; i < count; ++i) xs[i] = 2.0 + std::sin(static_cast<double>(i) * 0.37 + phase);
    return xs;
}

TEST(SeriesDiagnostics, ExtremeAndLongSeries) {
    const OutcomeCase cases[] = {
        // Both variances are positive, their product underflows, and the squares of the
        // residuals overflow: each is computed from values scaled by a power of two.
        {"correlation", {text("x", "1e-160, 2e-160, 3e-160"), text("y", "1e-160, 3e-160, 2e-160")}, "SOLVED"},
        {"durbin_watson", {text("residuals", "1e200, -1e200")}, "SOLVED"},
        {"correlation", {flows("x", wavy(100000, 0.0)), flows("y", wavy(100000, 1.0))}, "SOLVED"},
        {"durbin_watson", {flows("residuals", wavy(100000, 0.0))}, "SOLVED"},
        {"log_log_elasticity", {flows("prices", wavy(100000, 0.0)), flows("quantities", wavy(100000, 1.0))}, "SOLVED"},
    };
    for (const OutcomeCase& c : cases) expect_outcome(c);
    expect_residual_within({"correlation", coerced({{"x", vector(wavy(10000, 0.0))}, {"y", vector(wavy(10000, 1.0))}})});
    expect_residual_within({"log_log_elasticity", coerced({{"prices", vector({1, 2, 4, 8})}, {"quantities", vector({100, 50, 25, 12.5})}})});
}

TEST(SeriesDiagnostics, TheWorkLimitNeverAnswers) {
    expect_work_limit_never_answers({"correlation", {text("x", "1, 2, 3, 4, 5"), text("y", "2, 4, 5, 4, 5")}});
    expect_work_limit_never_answers({"durbin_watson", {text("residuals", "0.5, -0.3, 0.2, -0.4, 0.1")}});
    expect_work_limit_never_answers({"log_log_elasticity", {text("prices", "1, 2, 4, 8"), text("quantities", "100, 50, 25, 12.5")}});
}

TEST(SeriesDiagnostics, DocumentedQuestionsMatchTheirRecords) {
    for (const std::string key : {"correlation", "durbin_watson", "log_log_elasticity"}) expect_documented_forms_match_record(key);
}

}  // namespace
}  // namespace valmora
