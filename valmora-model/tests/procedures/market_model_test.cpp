/*
 * Checks the beta_regression and treynor_jensen procedures against hand-computed answers, printed
 * figures and refusal messages. Named flows go through ask and expect_solved_values. Positional
 * float lists built by floats go straight to the solver. In ChecksInOrder each case breaks more
 * than one rule, so the expected message shows which check runs first. RefusedThroughSolve shows
 * how the same refusals read once the solve path words them. The last tests hand similar inputs to
 * the re-solve, work-limit and documented-form helpers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/printed_figures.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using printed_figures::expect_printed;

// Solver-direct calls take positional PyValue float lists instead of named flows.
PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }

// Mean 0.01, deviations 0.01, -0.03, 0.02, 0. The Treynor cases share it, so each portfolio's
// deviations can be read against these.
const std::vector<double> market = {0.02, -0.02, 0.03, 0.01};

TEST(MarketModel, BetaRegression) {
    // Asset returns are exactly twice the market's, so beta is 2, alpha is 0.04 - 2 × 0.02 = 0,
    // and the fit is perfect.
    expect_solved_values({"beta_regression",
                          {flows("asset_returns", {0.02, 0.04, 0.06}), flows("market_returns", {0.01, 0.02, 0.03})},
                          {{"beta", 2.0}, {"alpha", 0.0}, {"correlation", 1.0}, {"r_squared", 1.0}}});
    // Means are 0.007 for the asset and 0.005 for the market. Deviation cross-products sum to
    // 0.001225 and squared market deviations to 0.00085, so beta = 1.441176 and alpha = 0.007 -
    // beta × 0.005 = -0.000205882.
    const SolveAnswer worked =
        ask("beta_regression", {flows("asset_returns", {0.02, -0.01, 0.03, 0.015, -0.02}),
                                flows("market_returns", {0.015, -0.005, 0.02, 0.01, -0.015})});
    // ASSERT ends the test here, so the output lookups below never run on an unsolved answer.
    ASSERT_EQ(worked.outcome, "SOLVED") << worked.message;
    expect_printed(output(worked, "beta"), "1.441176", "beta");
    expect_printed(output(worked, "alpha"), "-0.000205882", "alpha");
    expect_printed(output(worked, "correlation"), "0.995902", "correlation");
    expect_printed(output(worked, "r_squared"), "0.991821", "r_squared");
    // Three market returns of 0.1: their mean is off in the last bit, so the market is not constant.
    EXPECT_EQ(message_of(solve_as("beta_regression", std::vector<PyValue>{floats({0.01, 0.02, 0.04}), floats({0.1, 0.1, 0.1})})),
              "(solved)");
}

TEST(MarketModel, TreynorAndJensen) {
    // First case: portfolio mean 0.02 and deviations equal to the market's give beta 1. Treynor is
    // (0.02 - 0.002) / 1 = 0.018 and Jensen is 0.02 - (0.002 + 1 × 0.008) = 0.01. The mirrored
    // portfolio has mean -0.01 and beta -1, so Treynor is -0.012 / -1 = 0.012 and Jensen is -0.01
    // - (0.002 - 0.008) = -0.004.
    const ValueCase cases[] = {
        {"treynor_jensen",
         {flows("portfolio_returns", {0.03, -0.01, 0.04, 0.02}), flows("market_returns", market), num("risk_free", 0.002)},
         {{"beta", 1.0}, {"treynor", 0.018}, {"jensen_alpha", 0.01}, {"mean_portfolio_return", 0.02}, {"mean_market_return", 0.01}}},
        // Without a risk-free rate it is 0.
        {"treynor_jensen", {flows("portfolio_returns", {0.03, -0.01, 0.04, 0.02}), flows("market_returns", market)},
         {{"beta", 1.0}, {"treynor", 0.02}, {"jensen_alpha", 0.01}, {"mean_portfolio_return", 0.02}, {"mean_market_return", 0.01}}},
        // Against the market: a negative beta passes.
        {"treynor_jensen",
         {flows("portfolio_returns", {-0.02, 0.02, -0.03, -0.01}), flows("market_returns", market), num("risk_free", 0.002)},
         {{"beta", -1.0}, {"treynor", 0.012}, {"jensen_alpha", -0.004}, {"mean_portfolio_return", -0.01},
          {"mean_market_return", 0.01}}},
    };
    for (const ValueCase& c : cases) {
        // The request text labels every failure, so a broken case can be told apart from the other
        // two.
        const std::string what = request_text(c.key, c.inputs);
        const SolveAnswer answer = ask(c.key, c.inputs);
        ASSERT_EQ(answer.outcome, "SOLVED") << what;
        // The count is asserted before the index loop, so answer.values[k] stays in range.
        ASSERT_EQ(answer.values.size(), c.outputs.size()) << what;
        for (std::size_t k = 0; k < c.outputs.size(); ++k) {
            // Outputs are matched by position, so the procedure's output order is checked as well.
            EXPECT_EQ(answer.values[k].symbol, c.outputs[k].first) << what;
            // To 15 figures: beta is 1.0000000000000002 and alpha 0.009999999999999998.
            EXPECT_NEAR(number_of(answer.values[k].value), c.outputs[k].second, 5e-15) << what << " " << c.outputs[k].first;
        }
    }
}

// The cases fix the beta_regression order: asset count, asset range, market count, market
// finiteness, equal lengths, market constancy, then asset constancy. Both 1.0 and -1.0 are
// refused, so the range ends are excluded. For treynor_jensen, a risk-free rate of 0 passes on to
// the constancy check. A constant portfolio against a varying market gives beta 0.
TEST(MarketModel, ChecksInOrder) {
    const std::string constant_market = "the market returns must not all be equal";
    const std::string rate = "risk_free must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    const SolverRefusal cases[] = {
        {"beta_regression", {floats({0.02, 0.04}), floats({0.01})}, "asset_returns needs at least 3 values"},
        {"beta_regression", {floats({0.02, 1.0, 0.03}), floats({0.01})},
         "asset_returns: each return is a decimal between -100% and 100% (write 5% or 0.05)"},
        {"beta_regression", {floats({0.02, -1.0, 0.03}), floats({0.01})},
         "asset_returns: each return is a decimal between -100% and 100% (write 5% or 0.05)"},
        // The market's count before the lengths are compared.
        {"beta_regression", {floats({0.02, 0.04, 0.06}), floats({0.01, 0.02})}, "market_returns needs at least 3 values"},
        {"beta_regression", {floats({0.02, 0.04, 0.06}), floats({0.01, nan, 0.03})}, "market_returns must be a finite number"},
        {"beta_regression", {floats({0.02, 0.04, 0.06, 0.01}), floats({0.01, 0.02, 0.03})},
         "asset_returns and market_returns must have the same number of observations"},
        // The market is tested first, also when both are constant.
        {"beta_regression", {floats({0.01, 0.01, 0.01}), floats({0.01, 0.01, 0.01})}, constant_market},
        {"beta_regression", {floats({0.01, 0.01, 0.01}), floats({0.01, 0.02, 0.03})}, "the asset returns must not all be equal"},
        {"treynor_jensen", {floats({0.03, -0.01}), floats({0.01}), F(1)}, "portfolio_returns needs at least 3 values"},
        {"treynor_jensen", {floats({0.03, -0.01, 0.04}), floats({0.02, -0.02, 0.03, 0.01}), F(1)},
         "portfolio_returns and market_returns must have the same number of observations"},
        // The rate before the market's variance.
        {"treynor_jensen", {floats({0.01, 0.02, 0.03}), floats({0.01, 0.01, 0.01}), F(1)}, rate},
        {"treynor_jensen", {floats({0.01, 0.02, 0.03}), floats({0.01, 0.01, 0.01}), F(-1)}, rate},
        {"treynor_jensen", {floats({0.01, 0.02, 0.03}), floats({0.01, 0.01, 0.01}), F(nan)}, "risk_free must be a finite number"},
        {"treynor_jensen", {floats({0.01, 0.02, 0.03}), floats({0.01, 0.01, 0.01}), F(0)}, constant_market},
        {"treynor_jensen", {floats({0.01, 0.01, 0.01, 0.01}), floats(market), F(0.002)},
         "beta is zero: the Treynor ratio is undefined"},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

// Through solve, the count refusal is reworded with the actual count. A later solver refusal gets
// the procedure title in front and a closing period.
TEST(MarketModel, RefusedThroughSolve) {
    const RefusalCase cases[] = {
        {"beta_regression", {flows("asset_returns", {0.02, 0.04, 0.06}), flows("market_returns", {0.01, 0.02})},
         "market_returns: needs at least 3 entries, got 2."},
        {"treynor_jensen", {flows("portfolio_returns", {0.01, 0.01, 0.01, 0.01}), flows("market_returns", market)},
         "Treynor ratio and Jensen's alpha: beta is zero: the Treynor ratio is undefined."},
    };
    for (const RefusalCase& c : cases) expect_refused(c);
}

TEST(MarketModel, TheReSolveAgreesAndTheWorkLimitNeverAnswers) {
    // Same portfolio and market as the second TreynorAndJensen case, without a risk-free rate,
    // given as coerced vectors.
    expect_residual_within({"treynor_jensen", coerced({{"portfolio_returns", vector({0.03, -0.01, 0.04, 0.02})},
                                                       {"market_returns", vector(market)}})});
    // Same five observations as the worked beta example.
    expect_work_limit_never_answers({"beta_regression", {flows("asset_returns", {0.02, -0.01, 0.03, 0.015, -0.02}),
                                                         flows("market_returns", {0.015, -0.005, 0.02, 0.01, -0.015})}});
}

TEST(MarketModel, DocumentedFormsMatchTheirRecords) {
    for (const char* key : {"beta_regression", "treynor_jensen"}) expect_documented_forms_match_record(key);
}

}  // namespace
}  // namespace valmora
