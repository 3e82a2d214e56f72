/*
 * Checks three portfolio procedures over a covariance matrix: portfolio_return_risk for given
 * weights, global_min_variance and tangency_portfolio. Text inputs go through ask and solve, where
 * the engine parses the matrix first. Runtime lists built by floats and matrix go straight to the
 * solver, which pins the order of its refusals. list_output and output_symbols read an answer's
 * list outputs and its output order, and expect_printed compares results with printed figures.
 * Further cases cover hostile and extreme matrices, a 200-asset matrix within a time limit,
 * re-solves, work limits and documented forms.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/printed_figures.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using printed_figures::expect_printed;

PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }
// Each row becomes its own float list inside an outer list, so ragged rows can be built as well.
PyValue matrix(std::vector<std::vector<double>> rows) {
    std::vector<PyValue> items;
    for (auto& row : rows) items.push_back(floats(std::move(row)));
    return qor::py::make_list(std::move(items));
}

// Shared matrix texts: variances 0.04 and 0.09, risks 0.2 and 0.3, with covariance 0.006 between
// the first two assets.
const char* const two_by_two = "[[0.04, 0.006], [0.006, 0.09]]";
const char* const three_by_three = "[[0.04, 0.006, 0.01], [0.006, 0.09, 0.02], [0.01, 0.02, 0.0625]]";

// The numbers of a list output, in order.
std::vector<double> list_output(const SolveAnswer& answer, std::string_view symbol) {
    std::vector<double> xs;
    const qor::json::JsonValue* value = find_output(answer, symbol);
    // A missing or non-list output records a failure and returns an empty vector, so the callers'
    // size assertions stop the test instead of reading past the end.
    if (!value || !value->is_array()) {
        ADD_FAILURE() << "no list for output " << symbol;
        return xs;
    }
    for (const qor::json::JsonValue& x : value->items()) xs.push_back(number_of(x));
    return xs;
}

std::vector<std::string> output_symbols(const SolveAnswer& answer) {
    std::vector<std::string> symbols;
    // Keeps the order of answer.values, so the comparison below checks order as well as names.
    for (const auto& value : answer.values) symbols.push_back(value.symbol);
    return symbols;
}

TEST(CovariancePortfolios, ReturnAndRiskOfGivenWeights) {
    // Worked values: the return is 0.6 × 0.1 + 0.4 × 0.15 = 0.12, and the variance is 0.36 × 0.04
    // + 2 × 0.24 × 0.006 + 0.16 × 0.09 = 0.03168. In the third case the form is 0.25e-16 - 1e-16 +
    // 0.25e-16 = -0.5e-16, and it comes back as 0.
    const ValueCase cases[] = {
        {"portfolio_return_risk",
         {text("weights", "0.6, 0.4"), text("expected_returns", "0.1, 0.15"), text("covariance", two_by_two)},
         {{"expected_return", 0.12}, {"variance", 0.03168}, {"std_dev", 0.1779887636902959}},
         true},
        // A singular but positive semidefinite matrix needs no factor.
        {"portfolio_return_risk",
         {text("weights", "0.5, 0.5"), text("expected_returns", "0.1, 0.15"), text("covariance", "[[0.04, 0.04], [0.04, 0.04]]")},
         {{"expected_return", 0.125}, {"variance", 0.04}, {"std_dev", 0.2}},
         true},
        // A quadratic form of rounding size below 0 is no variance at all.
        {"portfolio_return_risk",
         {text("weights", "0.5, 0.5"), text("expected_returns", "0.1, 0.1"),
          text("covariance", "[[1e-16, -2e-16], [-2e-16, 1e-16]]")},
         {{"expected_return", 0.1}, {"variance", 0.0}, {"std_dev", 0.0}},
         true},
    };
    for (const ValueCase& c : cases) {
        expect_named_values(c);
        // Every case must also list exactly these three outputs in this order.
        EXPECT_EQ(output_symbols(ask(c.key, c.inputs)), (std::vector<std::string>{"expected_return", "variance", "std_dev"}));
    }
    // Weights that miss 1 by 9e-10 are taken as they are.
    EXPECT_EQ(ask("portfolio_return_risk", {text("weights", "0.5, 0.5000000009"), text("expected_returns", "0.1, 0.15"),
                                            text("covariance", two_by_two)})
                  .outcome,
              "SOLVED");
}

TEST(CovariancePortfolios, GlobalMinimumVariance) {
    const SolveAnswer answer = ask("global_min_variance", {text("covariance", three_by_three)});
    ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
    const std::vector<double> weights = list_output(answer, "weights");
    ASSERT_EQ(weights.size(), 3u);
    const char* const printed[] = {"0.547506", "0.190409", "0.262085"};
    for (std::size_t k = 0; k < 3; ++k) expect_printed(weights[k], printed[k], "weight " + std::to_string(k));
    // The three weights must add to 1 within 1e-15, much tighter than their printed figures.
    EXPECT_NEAR(weights[0] + weights[1] + weights[2], 1.0, 1e-15);
    expect_printed(output(answer, "variance"), "0.0256635", "variance");
    expect_printed(output(answer, "std_dev"), "0.160198", "std_dev");
    // The headline value is the std_dev output itself, the same double.
    EXPECT_EQ(*answer.value, output(answer, "std_dev"));

    // A single asset takes all the weight, so the variance is the entry itself and std_dev is its
    // root, 0.2.
    const SolveAnswer one = ask("global_min_variance", {text("covariance", "[[0.04]]")});
    ASSERT_EQ(one.outcome, "SOLVED");
    EXPECT_EQ(list_output(one, "weights"), std::vector<double>{1.0});
    EXPECT_EQ(output(one, "variance"), 0.04);
    EXPECT_EQ(output(one, "std_dev"), 0.2);
}

TEST(CovariancePortfolios, Tangency) {
    // Tangency weights are proportional to the inverse matrix times the excess returns 0.07 and
    // 0.12. That gives 0.00558 and 0.00438 over the determinant 0.003564, which normalise to
    // 0.5602 and 0.4398. Sharpe is then (0.121988 - 0.03) / 0.181428.
    const SolveAnswer answer = ask("tangency_portfolio", {text("expected_returns", "0.1, 0.15"),
                                                          text("covariance", two_by_two), num("risk_free", 0.03)});
    ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
    const std::vector<double> weights = list_output(answer, "weights");
    ASSERT_EQ(weights.size(), 2u);
    expect_printed(weights[0], "0.560241", "weight 0");
    expect_printed(weights[1], "0.439759", "weight 1");
    expect_printed(output(answer, "expected_return"), "0.121988", "expected_return");
    expect_printed(output(answer, "std_dev"), "0.181428", "std_dev");
    expect_printed(output(answer, "sharpe"), "0.507021", "sharpe");
    // Here the headline value is the sharpe output.
    EXPECT_EQ(*answer.value, output(answer, "sharpe"));

    // One asset: sharpe is (0.1 - 0.03) / 0.2 = 0.35.
    const SolveAnswer one = ask("tangency_portfolio", {text("expected_returns", "0.1"), text("covariance", "[[0.04]]"),
                                                       num("risk_free", 0.03)});
    ASSERT_EQ(one.outcome, "SOLVED");
    EXPECT_EQ(list_output(one, "weights"), std::vector<double>{1.0});
    expect_printed(output(one, "expected_return"), "0.100000", "expected_return");
    expect_printed(output(one, "std_dev"), "0.200000", "std_dev");
    expect_printed(output(one, "sharpe"), "0.350000", "sharpe");
}

// Each case would also fail every check after the one it names: the order is the one the
// steps run in, the matrix before the weights' sum and after the one-entry-per-asset test.
TEST(CovariancePortfolios, ChecksOfGivenWeightsInOrder) {
    const PyValue good = matrix({{0.04, 0.006}, {0.006, 0.09}});
    const PyValue asymmetric = matrix({{0.04, 0.006}, {0.007, 0.09}});
    const PyValue three = matrix({{0.04, 0.0, 0.0}, {0.0, 0.04, 0.0}, {0.0, 0.0, 0.04}});
    const std::string range = "expected_returns: each return is a decimal between -100% and 100% (write 5% or 0.05)";
    // The range is checked before the count, so 1.0 among three returns reports the range. The
    // sum's tolerance lies between 9e-10, accepted earlier, and 2e-9, refused here. With weights
    // 1.5 and -0.5 the form is 2.25 × 0.04 - 0.15 + 0.25 × 0.04 = -0.05.
    const SolverRefusal cases[] = {
        {"portfolio_return_risk", {floats({}), floats({}), F(1)}, "weights needs at least 1 values"},
        {"portfolio_return_risk", {floats({0.6, nan}), floats({}), F(1)}, "weights must be a finite number"},
        {"portfolio_return_risk", {floats({0.6, 0.6}), floats({}), F(1)}, "expected_returns needs at least 1 values"},
        {"portfolio_return_risk", {floats({0.6, 0.6}), floats({0.1, 1.0, 0.2}), F(1)}, range},
        {"portfolio_return_risk", {floats({0.6, 0.6}), floats({0.1, 0.15, 0.2}), F(1)},
         "weights and expected_returns need one entry per asset"},
        {"portfolio_return_risk", {floats({0.6, 0.6}), floats({0.1, 0.15}), three},
         "covariance must be 2 x 2 (one row and column per asset)"},
        {"portfolio_return_risk", {floats({0.6, 0.6}), floats({0.1, 0.15}), asymmetric}, "covariance must be symmetric"},
        {"portfolio_return_risk", {floats({0.6, 0.6}), floats({0.1, 0.15}), good}, "the weights must add up to 1"},
        {"portfolio_return_risk", {floats({0.5, 0.500000002}), floats({0.1, 0.15}), good}, "the weights must add up to 1"},
        {"portfolio_return_risk", {floats({1.5, -0.5}), floats({0.1, 0.15}), matrix({{0.04, 0.1}, {0.1, 0.04}})},
         "the covariance matrix is not positive semidefinite (negative portfolio variance)"},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

TEST(CovariancePortfolios, ChecksOfTheOptimalPortfoliosInOrder) {
    const PyValue singular = matrix({{0.04, 0.04}, {0.04, 0.04}});
    const PyValue good = matrix({{0.04, 0.006}, {0.006, 0.09}});
    // Both -1 and 1 are refused, so the rate must lie strictly between them.
    const std::string rate = "risk_free must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    const std::string no_long =
        "no portfolio of positive total weight has the highest Sharpe ratio (the excess returns do not favour a long "
        "position)";
    // The singular matrix stays through the rate cases, so the rate is checked before positive
    // definiteness. Here that refusal has a shorter message than in global_min_variance. Excess
    // returns that are all negative, or all zero, give a weight total that is not positive and are
    // refused as no_long.
    const SolverRefusal cases[] = {
        {"global_min_variance", {matrix({{1, 2}})}, "covariance must be square"},
        {"global_min_variance", {matrix({{-0.01, 0.0}, {0.0, 0.04}})},
         "covariance: variances on the diagonal must not be negative"},
        {"global_min_variance", {singular},
         "the covariance matrix must be positive definite (no riskless combination of the assets)"},
        {"global_min_variance", {matrix({{0, 0}, {0, 0}})},
         "the covariance matrix must be positive definite (no riskless combination of the assets)"},
        {"tangency_portfolio", {floats({0.1, 1.0}), F(1), F(5)},
         "expected_returns: each return is a decimal between -100% and 100% (write 5% or 0.05)"},
        // The matrix is sized to the expected returns before the rate is looked at.
        {"tangency_portfolio", {floats({0.1, 0.15}), matrix({{0.04}}), F(5)},
         "covariance must be 2 x 2 (one row and column per asset)"},
        {"tangency_portfolio", {floats({0.1, 0.15}), singular, F(nan)}, "risk_free must be a finite number"},
        {"tangency_portfolio", {floats({0.1, 0.15}), singular, F(1)}, rate},
        {"tangency_portfolio", {floats({0.1, 0.15}), singular, F(-1)}, rate},
        {"tangency_portfolio", {floats({0.1, 0.15}), singular, F(0.03)}, "the covariance matrix must be positive definite"},
        {"tangency_portfolio", {floats({0.01, 0.02}), good, F(0.05)}, no_long},
        {"tangency_portfolio", {floats({0.05, 0.05}), good, F(0.05)}, no_long},
        // 0.99 passes the rate's own check; the excess returns then favour no long position.
        {"tangency_portfolio", {floats({0.1, 0.15}), good, F(0.99)}, no_long},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
    // -0.99 lies in range and makes both excess returns positive, so the portfolio solves.
    EXPECT_EQ(message_of(solve_as("tangency_portfolio", std::vector<PyValue>{floats({0.1, 0.15}), good, F(-0.99)})),
              "(solved)");
}

// Through `solve`, the engine reads the matrix first: a ragged, empty or non-numeric matrix
// never reaches the procedure. Extreme entries end in an answer, a message or an internal
// error, never in a crash or a hang.
TEST(CovariancePortfolios, HostileMatrices) {
    // Through solve, parse failures report the offending entry. A single return equal to the rate
    // has zero excess and is refused with the procedure's title.
    const RefusalCase refused[] = {
        {"global_min_variance", {text("covariance", "[[1, 2], [3]]")},
         "covariance: expected a rectangular matrix (rows of equal length)."},
        {"global_min_variance", {text("covariance", "[]")}, ""},
        {"global_min_variance", {text("covariance", "[[a, b], [c, d]]")}, "covariance: 'a' is not a number."},
        {"global_min_variance", {text("covariance", "[[nan, 0], [0, 1]]")}, "covariance: 'nan' is not a finite number."},
        {"tangency_portfolio", {text("expected_returns", "0.1"), text("covariance", "[[0.04]]"), num("risk_free", 0.1)},
         "Tangency (maximum Sharpe ratio) portfolio: no portfolio of positive total weight has the highest Sharpe ratio "
         "(the excess returns do not favour a long position)."},
    };
    for (const RefusalCase& c : refused) expect_refused(c);

    // Variance is 0.25 × 1e300 × 2 = 5e299, and the weights stay exactly 0.5 each.
    const SolveAnswer huge = ask("global_min_variance", {text("covariance", "[[1e300, 0], [0, 1e300]]")});
    ASSERT_EQ(huge.outcome, "SOLVED");
    EXPECT_EQ(list_output(huge, "weights"), (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(output(huge, "variance"), 5e299);
    // For 1.2 and -0.2, (1.44 + 0.04) × 1.24e308 is about 1.84e308, above the largest double; 1.5
    // and -0.5 give 2.5e308. With 20000 and -19999 on an all-1e300 matrix the single terms are
    // near 4e308, yet the variance is (20000 - 19999)^2 × 1e300 = 1e300.
    const OutcomeCase extremes[] = {
        {"portfolio_return_risk",
         {text("weights", "0.5, 0.5"), text("expected_returns", "0.1, 0.15"), text("covariance", "[[1e300, 1e300], [1e300, 1e300]]")},
         "SOLVED"},
        // The portfolio variance leaves the doubles: the exactly rounded sum overflows, and
        // the answer says so.
        {"portfolio_return_risk",
         {text("weights", "1.2, -0.2"), text("expected_returns", "0.1, 0.15"), text("covariance", "[[1.24e308, 0], [0, 1.24e308]]")},
         "INVALID_INPUT"},
        {"portfolio_return_risk",
         {text("weights", "1.5, -0.5"), text("expected_returns", "0.1, 0.15"), text("covariance", "[[1e308, 0], [0, 1e308]]")},
         "INVALID_INPUT"},
        // Terms of both infinite signs around a variance of 1e300: the terms are formed with
        // their powers of two apart and summed exactly.
        {"portfolio_return_risk",
         {text("weights", "20000, -19999"), text("expected_returns", "0.1, 0.15"),
          text("covariance", "[[1e300, 1e300], [1e300, 1e300]]")},
         "SOLVED"},
    };
    for (const OutcomeCase& c : extremes) expect_outcome(c);
}

// A 200-asset matrix is answered, in well under the hostile-input limit.
TEST(CovariancePortfolios, ALargeMatrixIsAnswered) {
    constexpr int n = 200;
    // The 200 × 200 text has 0.04 on the diagonal and 0.01 elsewhere. All assets are alike, so the
    // minimum-variance weights are all 1/200.
    std::string rows = "[";
    for (int i = 0; i < n; ++i) {
        rows += i ? ", [" : "[";
        for (int j = 0; j < n; ++j) {
            rows += j ? ", " : "";
            rows += i == j ? "0.04" : "0.01";
        }
        rows += "]";
    }
    rows += "]";
    // Only the ask is timed, not the string building, on a steady clock against 30 seconds.
    const auto start = std::chrono::steady_clock::now();
    const SolveAnswer answer = ask("global_min_variance", {text("covariance", rows.c_str())});
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 30.0);
    ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
    const std::vector<double> weights = list_output(answer, "weights");
    ASSERT_EQ(weights.size(), static_cast<std::size_t>(n));
    // Each weight must lie within 1e-15 of 0.005.
    for (const double w : weights) EXPECT_NEAR(w, 1.0 / n, 1e-15);
}

TEST(CovariancePortfolios, TheReSolveAgreesExactly) {
    // Coerced inputs equal to the worked text cases above, handed to expect_residual_within.
    const ResidualCase cases[] = {
        {"portfolio_return_risk", coerced({{"weights", vector({0.6, 0.4})}, {"expected_returns", vector({0.1, 0.15})},
                                           {"covariance", qor::coerce::CoercedValue::matrix({{0.04, 0.006}, {0.006, 0.09}})}})},
        {"global_min_variance",
         coerced({{"covariance", qor::coerce::CoercedValue::matrix({{0.04, 0.006, 0.01}, {0.006, 0.09, 0.02}, {0.01, 0.02, 0.0625}})}})},
        {"tangency_portfolio", coerced({{"expected_returns", vector({0.1, 0.15})},
                                        {"covariance", qor::coerce::CoercedValue::matrix({{0.04, 0.006}, {0.006, 0.09}})},
                                        {"risk_free", number(0.03)}})},
    };
    for (const ResidualCase& c : cases) expect_residual_within(c);
}

TEST(CovariancePortfolios, AWorkLimitNeverAnswers) {
    expect_work_limit_never_answers({"global_min_variance", {text("covariance", three_by_three)}});
    expect_work_limit_never_answers(
        {"tangency_portfolio", {text("expected_returns", "0.1, 0.15"), text("covariance", two_by_two), num("risk_free", 0.03)}});
}

TEST(CovariancePortfolios, DocumentedFormsMatchTheirRecords) {
    // Each of the three procedures' documented forms is compared with its record.
    for (const char* key : {"global_min_variance", "portfolio_return_risk", "tangency_portfolio"}) expect_documented_forms_match_record(key);
}

}  // namespace
}  // namespace valmora
