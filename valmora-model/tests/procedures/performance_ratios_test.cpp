/*
 * Tests the sharpe_ratio, sortino_ratio and information_ratio procedures through the shared
 * procedure_tests helpers. Exact expected outputs go through expect_solved_values. solve_as calls
 * the solver with positional Python values, and its result is read with item or message_of.
 * Refusal tables go through expect_solver_refuses for the solver's own messages and expect_refused
 * for the text that solve returns. Later tests compare default and stated inputs through
 * dispatch_native, run 10,000-return series, and check each procedure's documented forms against
 * its record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;

// Wraps a list as a Python float list for the positional calls to solve_as and the SolverRefusal
// rows.
PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }

// Shared by the Sharpe cases. Less a risk_free of 0.005, the excess returns are 0.045, 0.015,
// -0.015 and 0.035, with mean 0.08 / 4 = 0.02. Their squared deviations sum to 0.0021, so the
// sample variance is 0.0021 / 3 = 0.0007 and std_dev is its square root, 0.0264575.
const std::vector<double> worked_returns = {0.05, 0.02, -0.01, 0.04};

TEST(PerformanceRatios, StatedValuesBitForBit) {
    // sharpe is 0.02 / 0.0264575 = 0.75593. Annualizing multiplies it by sqrt(252) = 15.8745 to
    // give 12.0, or by sqrt(12) = 3.4641 to give 2.61861. For Sortino with the default target, the
    // returns -0.01 and -0.03 give squares 0.0001 and 0.0009. Their sum 0.001 / 5 = 0.0002 has
    // square root 0.014142, and the mean 0.07 / 5 = 0.014 divided by it is 0.98995.
    const ValueCase cases[] = {
        // Without periods_per_year the square root of the int 1 annualizes by 1.0.
        {"sharpe_ratio", {flows("returns", worked_returns), num("risk_free", 0.005)},
         {{"sharpe", 0.7559289460184544}, {"annualized_sharpe", 0.7559289460184544}, {"mean_excess_return", 0.02},
          {"std_dev", 0.026457513110645908}},
         true},
        {"sharpe_ratio", {flows("returns", worked_returns), num("risk_free", 0.005), count("periods_per_year", 252)},
         {{"sharpe", 0.7559289460184544}, {"annualized_sharpe", 12.0}, {"mean_excess_return", 0.02},
          {"std_dev", 0.026457513110645908}},
         true},
        {"sharpe_ratio", {flows("returns", worked_returns), num("risk_free", 0.005), count("periods_per_year", 12)},
         {{"sharpe", 0.7559289460184544}, {"annualized_sharpe", 2.6186146828319083}, {"mean_excess_return", 0.02},
          {"std_dev", 0.026457513110645908}},
         true},
        // Every observation adds a square, 0 above the target, and the divisor is all five.
        {"sortino_ratio", {flows("returns", {0.05, 0.02, -0.01, 0.04, -0.03})},
         {{"sortino", 0.9899494936611667}, {"downside_deviation", 0.01414213562373095},
          {"mean_return", 0.014000000000000002}},
         true},
        {"information_ratio",
         {flows("portfolio_returns", {0.03, 0.01, 0.04, 0.02}), flows("benchmark_returns", {0.02, 0.015, 0.03, 0.01})},
         {{"information_ratio", 0.8333333333333334}, {"tracking_error", 0.0075}, {"mean_active_return", 0.00625}},
         true},
    };
    // For the information ratio, the active returns 0.01, -0.005, 0.01 and 0.01 have mean 0.00625
    // and sample deviation sqrt(0.00016875 / 3) = 0.0075, giving 0.00625 / 0.0075 = 0.8333. Each
    // case is compared bit for bit.
    for (const ValueCase& c : cases) expect_solved_values(c);
}

TEST(PerformanceRatios, TheTargetAndThePeriods) {
    // A negative target counts only the returns below it: here -0.03 alone, 0.01 below -0.02.
    const auto below = solve_as("sortino_ratio", std::vector<PyValue>{floats({0.05, 0.02, -0.01, 0.04, -0.03}), F(-0.02)});
    ASSERT_TRUE(below);
    // The shortfall is measured from the target, not from zero, so the expected deviation is
    // sqrt(0.0001 / 5). Building it from the same double operations lets EXPECT_EQ demand exact
    // equality.
    const double shortfall = -0.03 - -0.02;
    EXPECT_EQ(item(*below, "downside_deviation"), std::sqrt(shortfall * shortfall / 5));
    // periods_per_year given as the float 12.0 is the int 12.
    const auto twelve = solve_as("sharpe_ratio", std::vector<PyValue>{floats(worked_returns), F(0.005), F(12.0)});
    ASSERT_TRUE(twelve);
    EXPECT_EQ(item(*twelve, "annualized_sharpe"), 2.6186146828319083);
    // A risk_free of 0.9999 and periods_per_year of 100000 sit just inside the limits that
    // ChecksInOrder refuses at 1 and 100001, so this solve succeeds.
    EXPECT_EQ(message_of(solve_as("sharpe_ratio", std::vector<PyValue>{floats(worked_returns), F(0.9999), I(100000)})),
              "(solved)");
}

// Kept as stated: active returns 0.01 apart in their last bits are not constant, and their
// ratio is huge.
TEST(PerformanceRatios, NearConstantSeriesPass) {
    const auto ratio = solve_as("information_ratio",
                                std::vector<PyValue>{floats({0.03, 0.02, 0.05}), floats({0.02, 0.01, 0.04})});
    ASSERT_TRUE(ratio);
    // Bands are used instead of exact values because the tracking error is pure rounding residue.
    // Only its size is pinned: 1.7e-18 give or take 0.1e-18.
    EXPECT_NEAR(item(*ratio, "tracking_error"), 1.7e-18, 0.1e-18);
    EXPECT_NEAR(item(*ratio, "information_ratio"), 5.8e15, 0.1e15);
    // The same series passed through ask with named inputs is also SOLVED, so the near-constant
    // case passes by both routes.
    const SolveAnswer answer = ask("information_ratio", {flows("portfolio_returns", {0.03, 0.02, 0.05}),
                                                         flows("benchmark_returns", {0.02, 0.01, 0.04})});
    EXPECT_EQ(answer.outcome, "SOLVED");
}

// Every case would fail the checks after the one it names too.
TEST(PerformanceRatios, ChecksInOrder) {
    // rf_rate is expected for both 1 and -1, so the allowed range is open at each end.
    const std::string rf_rate = "risk_free must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    const std::string all_equal = "the returns must not all be equal (zero standard deviation)";
    // The positional order is returns, risk_free, periods_per_year for sharpe_ratio and returns,
    // target for sortino_ratio. The 1.0 row shows that a return of exactly 100% is itself refused.
    // In the information_ratio rows, one portfolio value against four benchmark values is reported
    // as too few values, not as a length mismatch, so the count checks come first.
    const SolverRefusal cases[] = {
        {"sharpe_ratio", {floats({0.02}), F(1), I(0)}, "returns needs at least 2 values"},
        {"sharpe_ratio", {floats({0.02, nan}), F(1), I(0)}, "returns must be a finite number"},
        {"sharpe_ratio", {floats({0.02, 1.0}), F(1), I(0)},
         "returns: each return is a decimal between -100% and 100% (write 5% or 0.05)"},
        // The rate and the periods are checked before the returns' spread.
        {"sharpe_ratio", {floats({0.02, 0.02, 0.02}), F(1), I(0)}, rf_rate},
        {"sharpe_ratio", {floats({0.02, 0.02, 0.02}), F(-1), I(0)}, rf_rate},
        {"sharpe_ratio", {floats({0.02, 0.02, 0.02}), F(inf), I(0)}, "risk_free must be a finite number"},
        {"sharpe_ratio", {floats({0.02, 0.02, 0.02}), F(0), F(2.5)}, "periods_per_year must be a whole number"},
        {"sharpe_ratio", {floats({0.02, 0.02, 0.02}), F(0), I(0)}, "periods_per_year must be at least 1"},
        {"sharpe_ratio", {floats({0.02, 0.02, 0.02}), F(0), I(100001)}, "periods_per_year must be at most 100000"},
        {"sharpe_ratio", {floats({0.02, 0.02, 0.02}), F(0), I(1)}, all_equal},
        {"sortino_ratio", {floats({0.05}), F(1)}, "returns needs at least 2 values"},
        {"sortino_ratio", {floats({0.05, 0.02, 0.04}), F(1)}, "target must be a decimal rate between -1 and 1 (write 5% or 0.05)"},
        {"sortino_ratio", {floats({0.05, 0.02, 0.04}), F(nan)}, "target must be a finite number"},
        {"sortino_ratio", {floats({0.05, 0.02, 0.04}), F(0)}, "no return is below the target: the downside deviation is zero"},
        // A return equal to the target is not below it.
        {"sortino_ratio", {floats({0.05, 0.02, 0.04}), F(0.02)}, "no return is below the target: the downside deviation is zero"},
        {"information_ratio", {floats({0.03}), floats({0.1, 0.2, 0.3, 0.4})}, "portfolio_returns needs at least 2 values"},
        {"information_ratio", {floats({0.03, 0.01}), floats({0.1, 1.0})},
         "benchmark_returns: each return is a decimal between -100% and 100% (write 5% or 0.05)"},
        {"information_ratio", {floats({0.03, 0.01, 0.04}), floats({0.02, 0.015, 0.03, 0.01})},
         "portfolio_returns and benchmark_returns must have the same number of observations"},
        {"information_ratio", {floats({0.03, 0.01, 0.04}), floats({0.03, 0.01, 0.04})},
         "the active returns are constant: the tracking error is zero"},
        // Differences of exactly 0.25 each.
        {"information_ratio", {floats({0.5, 0.25, -0.25}), floats({0.25, 0.0, -0.5})},
         "the active returns are constant: the tracking error is zero"},
    };
    // Unlike the near-constant test, 0.5, 0.25, 0.0, -0.25 and -0.5 are exact in binary. Their
    // differences are therefore exactly equal and the spread is truly zero.
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

// Through `solve` the declared least numbers refuse first, with the engine's text.
TEST(PerformanceRatios, RefusedThroughSolve) {
    // solve words the count and bound refusals as "needs at least 2 entries, got 1.", where the
    // solver says "needs at least 2 values". The all-equal refusal still carries the solver's
    // text, prefixed with "Sharpe ratio: " and ending in a full stop. Here too, a portfolio of one
    // value against two benchmark values is refused for its count before the lengths are compared.
    const RefusalCase cases[] = {
        {"sharpe_ratio", {flows("returns", {0.02})}, "returns: needs at least 2 entries, got 1."},
        {"sharpe_ratio", {flows("returns", {0.02, 0.01}), count("periods_per_year", 0)},
         "periods_per_year: must be at least 1, got 0."},
        {"sharpe_ratio", {flows("returns", {0.02, 0.02, 0.02})},
         "Sharpe ratio: the returns must not all be equal (zero standard deviation)."},
        {"information_ratio", {flows("portfolio_returns", {0.03}), flows("benchmark_returns", {0.02, 0.01})},
         "portfolio_returns: needs at least 2 entries, got 1."},
    };
    for (const RefusalCase& c : cases) expect_refused(c);
}

TEST(PerformanceRatios, DefaultsAndTheReSolve) {
    // Each procedure gets only its required inputs, so the residual check runs with every optional
    // input left at its default.
    const ResidualCase cases[] = {
        {"sharpe_ratio", coerced({{"returns", vector(worked_returns)}})},
        {"sortino_ratio", coerced({{"returns", vector({0.05, 0.02, -0.01, 0.04, -0.03})}})},
        {"information_ratio", coerced({{"portfolio_returns", vector({0.03, 0.02, 0.05})},
                                       {"benchmark_returns", vector({0.02, 0.01, 0.04})}})},
    };
    for (const ResidualCase& c : cases) expect_residual_within(c);
    // Omitting risk_free and periods_per_year must give outputs identical, pair for pair, to
    // stating 0.0 and the integer 1. Those are therefore the values the defaults act as.
    const ProcedureOutcome implicit = dispatch_native("sharpe_ratio", coerced({{"returns", vector(worked_returns)}}));
    const ProcedureOutcome stated = dispatch_native(
        "sharpe_ratio", coerced({{"returns", vector(worked_returns)}, {"risk_free", number(0.0)},
                                 {"periods_per_year", qor::coerce::CoercedValue::integer(1)}}));
    ASSERT_EQ(implicit.kind(), ProcedureOutcome::Kind::outputs);
    ASSERT_EQ(stated.kind(), ProcedureOutcome::Kind::outputs);
    EXPECT_EQ(implicit.output_pairs(), stated.output_pairs());
}

TEST(PerformanceRatios, LongListsAndTheWorkLimit) {
    std::vector<double> returns(10000);
    // sin(i) * 0.05 keeps every return within ±0.05, well inside the ±100% range, and gives both
    // signs. The Sharpe spread and the Sortino downside are therefore nonzero, so 10,000 values
    // must still be SOLVED.
    for (std::size_t i = 0; i < returns.size(); ++i) returns[i] = std::sin(static_cast<double>(i)) * 0.05;
    expect_outcome({"sharpe_ratio", {flows("returns", returns), count("periods_per_year", 252)}, "SOLVED"});
    expect_outcome({"sortino_ratio", {flows("returns", returns)}, "SOLVED"});
    expect_work_limit_never_answers({"sortino_ratio", {flows("returns", {0.05, 0.02, -0.01, 0.04, -0.03})}});
}

TEST(PerformanceRatios, DocumentedFormsMatchTheirRecords) {
    for (const char* key : {"information_ratio", "sharpe_ratio", "sortino_ratio"}) expect_documented_forms_match_record(key);
}

}  // namespace
}  // namespace valmora
