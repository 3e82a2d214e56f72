/*
 * Tests the three value-at-risk procedures, parametric_var, historical_var and portfolio_var,
 * through worked figures, tail counting, defaults, refusal order and long inputs. Requests go
 * three ways: named inputs through ask and solve, positional PyValue lists through solve_as and
 * the refusal cases, and coerced inputs straight to dispatch_native. Figures given to a few
 * significant digits are compared with expect_printed after dividing out a scale such as the
 * portfolio value. Exact figures are compared bit for bit, some through their shown text so that
 * the sign of a zero counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "pymath/math_module.h"
#include "support/printed_figures.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using printed_figures::expect_printed;
using qor::coerce::CoercedValue;

// Positional list values for solve_as and the refusal cases; matrix makes a list of float lists,
// one per row.
PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }
PyValue matrix(std::vector<std::vector<double>> rows) {
    std::vector<PyValue> items;
    for (auto& row : rows) items.push_back(floats(std::move(row)));
    return qor::py::make_list(std::move(items));
}

// Sorted, these run −0.035, −0.02, −0.015, ...; at 0.9 the tail holds ceil(11 · 0.1) = 2 of them,
// so var is 0.02, and at 0.95 it holds ceil(0.55) = 1, so var is 0.035.
const std::vector<double> eleven_returns = {-0.02, 0.01, -0.035, 0.004, 0.012, -0.01, 0.02, -0.005, 0.007, 0.001, -0.015};

// A printed figure: the output's symbol and the digits it must round to.
struct Printed {
    const char* symbol;
    const char* figures;
};

// A solved answer whose outputs, each divided by `per`, round to the printed figures.
void expect_figures(const std::string& key, const std::vector<InputEntry>& inputs, std::vector<Printed> printed,
                    double per = 1.0) {
    // The request text labels every failure, so a wrong figure shows which inputs gave it.
    const std::string what = request_text(key, inputs);
    const SolveAnswer answer = ask(key, inputs);
    ASSERT_EQ(answer.outcome, "SOLVED") << what << ": " << answer.message;
    for (const Printed& p : printed) expect_printed(output(answer, p.symbol) / per, p.figures, what + " " + p.symbol);
}

TEST(ValueAtRisk, ParametricValues) {
    // Worked: z at 0.99 is 2.32635 and σ√10 = 0.037947, so var = 2.32635 · 0.037947 − 0.0005 · 10
    // = 0.088279 − 0.005 = 0.083279 of the portfolio value, which the divisor of 1000000 brings
    // back.
    expect_figures("parametric_var",
                   {num("mean", 0.0005), num("std_dev", 0.012), num("confidence", 0.99), num("horizon", 10),
                    num("portfolio_value", 1000000)},
                   {{"var", "0.0832787"}, {"cvar", "0.0961378"}}, 1000000);
    // z does not scale with the portfolio value, so it is checked without a divisor.
    expect_figures("parametric_var",
                   {num("mean", 0.0005), num("std_dev", 0.012), num("confidence", 0.99), num("horizon", 10),
                    num("portfolio_value", 1000000)},
                   {{"z", "2.32635"}});
    // Without a horizon or a portfolio value both are 1.
    expect_figures("parametric_var", {num("mean", 0), num("std_dev", 0.02), num("confidence", 0.95)},
                   {{"var", "0.0328971"}, {"cvar", "0.0412543"}, {"z", "1.64485"}});
    // A mean large against the risk gives negative figures, not 0.
    expect_figures("parametric_var", {num("mean", 0.5), num("std_dev", 0.01), num("confidence", 0.95)},
                   {{"var", "-0.483551"}, {"cvar", "-0.479373"}});
    // At a level just above 0.5, z is just above 0, under 1e-6 here.
    const SolveAnswer barely = ask("parametric_var", {num("mean", 0), num("std_dev", 0.02), num("confidence", 0.5000001)});
    ASSERT_EQ(barely.outcome, "SOLVED");
    EXPECT_LT(std::fabs(output(barely, "z")), 1e-6);
    // std_dev 4.99 is accepted, although ChecksInOrder refuses 5 and 20 as not decimals.
    EXPECT_EQ(ask("parametric_var", {num("mean", 0), num("std_dev", 4.99), num("confidence", 0.95)}).outcome, "SOLVED");
}

// The tail holds k = ceil(n (1 - c)) returns, counted exactly on the decimal the level is
// written as; the float product 20 (1 - 0.95) = 1.0000000000000009 would make it 2.
TEST(ValueAtRisk, HistoricalTailCountsExactly) {
    // For each n the returns run from −0.5 upward in steps of 1/n, already ascending, so the k-th
    // smallest is returns[k − 1] and var, at a portfolio value of 1.0, is its negation.
    const struct {
        std::size_t n;
        double confidence;
        std::int64_t k;
    } cases[] = {{20, 0.95, 1}, {10, 0.7, 3}, {100, 0.99, 1}, {11, 0.9, 2}, {11, 0.95, 1}, {2, 0.5000001, 1}, {10000, 0.99, 100}};
    // In doubles 1 − 0.7 is 0.30000000000000004, so 10 times it would give 4, not 3; 2 · (1 −
    // 0.5000001) is just under 1, so k is 1.
    for (const auto& c : cases) {
        std::vector<double> returns(c.n);
        for (std::size_t i = 0; i < c.n; ++i) returns[i] = -0.5 + static_cast<double>(i) / static_cast<double>(c.n);
        const auto result = solve_as("historical_var", std::vector<PyValue>{floats(returns), F(c.confidence), F(1.0)});
        ASSERT_TRUE(result) << c.n;
        const auto k = qor::py::get_item(*result, qor::py::make_str("tail_observations"));
        // tail_observations must come back as an int, not a float.
        ASSERT_TRUE(k && k->is(qor::py::Kind::Int)) << c.n;
        EXPECT_EQ(k->as_int(), c.k) << c.n << " at " << c.confidence;
        EXPECT_EQ(item(*result, "var"), -returns[c.k - 1]) << c.n;
    }
}

// The tail is what the first k of the stably sorted returns hold, bit for bit: the k-th value,
// and the sum of the tail, whose sign, when all of it is zero, depends on which zeros it holds
// (-0.0 and 0.0 sort as equals in the order they came).
TEST(ValueAtRisk, HistoricalTailIsTheStablySortedHead) {
    // The cases hold signed zeros that tie in value, so the stable order decides which zero ends
    // the tail.
    const std::vector<double> cases[] = {
        {0.0, -0.0, 0.01, 0.02},       {-0.0, 0.0, 0.01, 0.02},       {-0.0, -0.0, 0.0, 0.5},
        {0.03, 0.0, -0.0, -0.01, 0.0}, {0.2, -0.0, -0.1, 0.0, -0.0, 0.1, 0.3, -0.0, 0.0, 0.4},
        {0.01, 0.01, -0.02, -0.02, 0.0}, eleven_returns,
    };
    for (const std::vector<double>& returns : cases) {
        // std::ranges::stable_sort keeps equal values, 0.0 and −0.0 among them, in input order,
        // giving the head the procedure is expected to take.
        std::vector<double> sorted = returns;
        std::ranges::stable_sort(sorted);
        // Each level leaves at least one return in the tail: n = 4 at 0.51 gives ceil(4 · 0.49) =
        // ceil(1.96) = 2.
        for (const double confidence : {0.51, 0.6, 0.75, 0.9}) {
            const auto result = solve_as("historical_var", std::vector<PyValue>{floats(returns), F(confidence), F(1.0)});
            ASSERT_TRUE(result);
            const auto k = qor::py::get_item(*result, qor::py::make_str("tail_observations"));
            ASSERT_TRUE(k && k->is(qor::py::Kind::Int));
            // For {0.0, −0.0, 0.01, 0.02} at 0.51 the tail is {0.0, −0.0}, so var = −(−0.0) = 0.0;
            // with the first two swapped it is −0.0.
            const std::vector<double> tail(sorted.begin(), sorted.begin() + k->as_int());
            // The expected mean uses math_fsum, an exactly rounded sum, and the same
            // multiplication by the portfolio value of 1.0.
            const double tail_sum = qor::py::math_fsum(tail)->as_float();
            const double count = static_cast<double>(k->as_int());
            const std::string what = shown(floats(returns)) + " at " + std::to_string(confidence);
            // Compared as shown text rather than with ==, because 0.0 == −0.0 and the sign must
            // match.
            EXPECT_EQ(shown(qor::py::get_item(*result, qor::py::make_str("var"))), shown(F(-tail.back() * 1.0))) << what;
            EXPECT_EQ(shown(qor::py::get_item(*result, qor::py::make_str("cvar"))), shown(F((-tail_sum / count) * 1.0)))
                << what;
        }
    }
}

TEST(ValueAtRisk, HistoricalValues) {
    // Named inputs through solve, with no portfolio value given.
    const SolveAnswer answer = ask("historical_var", {flows("returns", eleven_returns), num("confidence", 0.9)});
    ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
    EXPECT_EQ(output(answer, "var"), 0.02);
    // The exactly rounded sum of -0.035 and -0.02 is -0.05500000000000001.
    EXPECT_EQ(output(answer, "cvar"), 0.027500000000000004);
    const qor::json::JsonValue* k = find_output(answer, "tail_observations");
    ASSERT_TRUE(k && k->is_number());
    // The count is written without a decimal point.
    EXPECT_EQ(k->number_text(), "2");  // a JSON integer

    // Reversed input with a portfolio value of 100 gives the same tail scaled: 0.02 · 100 = 2.0;
    // {0.01, 0.02} at 0.9 has ceil(0.2) = 1 in the tail, and three 0.01s at 0.6 have ceil(1.2) =
    // 2.
    const std::vector<double> reversed(eleven_returns.rbegin(), eleven_returns.rend());
    const ValueCase cases[] = {
        {"historical_var", {flows("returns", eleven_returns), num("confidence", 0.95)},
         {{"var", 0.035}, {"cvar", 0.035}, {"tail_observations", 1}}, true},
        {"historical_var", {flows("returns", reversed), num("confidence", 0.9), num("portfolio_value", 100)},
         {{"var", 2.0}, {"cvar", 2.7500000000000004}, {"tail_observations", 2}}, true},
        // Gains in the tail give negative figures.
        {"historical_var", {flows("returns", {0.01, 0.02}), num("confidence", 0.9)},
         {{"var", -0.01}, {"cvar", -0.01}, {"tail_observations", 1}}, true},
        {"historical_var", {flows("returns", {0.01, 0.01, 0.01}), num("confidence", 0.6)},
         {{"var", -0.01}, {"cvar", -0.01}, {"tail_observations", 2}}, true},
    };
    for (const ValueCase& c : cases) expect_named_values(c);
}

TEST(ValueAtRisk, PortfolioValues) {
    // Worked: variance 0.36·0.0004 + 0.16·0.0009 + 2·0.6·0.4·0.00006 = 0.0003168, sd 0.0177989,
    // var 2.32635 · 0.0177989 = 0.0414064; undiversified is 2.32635 · (0.6·0.02 + 0.4·0.03) =
    // 0.0558323, and the benefit their difference.
    const std::vector<InputEntry> worked = {text("weights", "0.6, 0.4"), text("covariance", "[[0.0004, 0.00006], [0.00006, 0.0009]]"),
                                            num("confidence", 0.99), num("portfolio_value", 1000000)};
    expect_figures("portfolio_var", worked,
                   {{"var", "0.0414064"}, {"undiversified_var", "0.0558323"}, {"diversification_benefit", "0.0144260"}},
                   1000000);
    // portfolio_sd is not scaled by the portfolio value, so no divisor.
    expect_figures("portfolio_var", worked, {{"portfolio_sd", "0.0177989"}});
    // Ten periods scale the three values by sqrt(10); the standard deviation stays per period.
    std::vector<InputEntry> ten_periods = worked;
    ten_periods.push_back(num("horizon", 10));
    // The divisor 1000000·√10 brings the ten-period values back to the one-period figures.
    expect_figures("portfolio_var", ten_periods,
                   {{"var", "0.0414064"}, {"undiversified_var", "0.0558323"}, {"diversification_benefit", "0.0144260"}},
                   1000000 * std::sqrt(10.0));
    expect_figures("portfolio_var", ten_periods, {{"portfolio_sd", "0.0177989"}});

    // A single asset gives equal var and undiversified var; in the next request 1.5, −0.5 on the
    // singular matrix give variance 0.09 + 0.01 − 0.06 = 0.04, sd 0.2, against an undiversified sd
    // of (1.5 + 0.5) · 0.2 = 0.4.
    expect_figures("portfolio_var", {text("weights", "1.0"), text("covariance", "[[0.0004]]"), num("confidence", 0.95)},
                   {{"var", "0.0328971"}, {"undiversified_var", "0.0328971"}, {"diversification_benefit", "0.0"}});
    // A singular matrix is accepted; a short position counts with its absolute weight.
    expect_figures("portfolio_var",
                   {text("weights", "1.5, -0.5"), text("covariance", "[[0.04, 0.04], [0.04, 0.04]]"), num("confidence", 0.95)},
                   {{"var", "0.328971"}, {"portfolio_sd", "0.2"}, {"undiversified_var", "0.657941"},
                    {"diversification_benefit", "0.328971"}});
    // Weights 0.5, 0.5 with a covariance of −0.04 give variance 0.01 + 0.01 − 0.02 = 0.
    expect_figures("portfolio_var",
                   {text("weights", "0.5, 0.5"), text("covariance", "[[0.04, -0.04], [-0.04, 0.04]]"), num("confidence", 0.95)},
                   {{"var", "0.0"}, {"portfolio_sd", "0.0"}, {"undiversified_var", "0.328971"}});
    // Only this portfolio's variance is tested, not the matrix.
    EXPECT_EQ(ask("portfolio_var", {text("weights", "0.5, 0.5"), text("covariance", "[[0.04, 0.1], [0.1, 0.04]]"),
                                    num("confidence", 0.95)})
                  .outcome,
              "SOLVED");
}

// parametric_var takes the horizon before the portfolio value, portfolio_var the reverse;
// either left out is 1.0, in the answer and in its re-check.
TEST(ValueAtRisk, DefaultsByName) {
    // Runs the native procedure on coerced inputs and reads its first output pair, NaN when it
    // gives no outputs; the residual must be exactly 0.
    const auto var_of = [](const std::string& key, CoercedInputs inputs) {
        const ProcedureOutcome outcome = dispatch_native(key, inputs);
        EXPECT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs) << key;
        EXPECT_EQ(outcome.residual(), 0.0) << key;
        return outcome.kind() == ProcedureOutcome::Kind::outputs ? number_of(outcome.output_pairs()[0].second) : nan;
    };
    // With mean 0 the horizon enters only through √h, so four periods exactly double the var, √4 =
    // 2, and a portfolio value of 4 quadruples it.
    const CoercedInputs normal = coerced({{"mean", number(0)}, {"std_dev", number(0.02)}, {"confidence", number(0.95)}});
    const double one = var_of("parametric_var", normal);
    CoercedInputs four_periods = normal;
    four_periods.emplace("horizon", number(4));
    CoercedInputs four_times = normal;
    four_times.emplace("portfolio_value", number(4));
    // Explicit values of 1.0 must give the same var as leaving both out.
    CoercedInputs both_one = normal;
    both_one.emplace("horizon", number(1.0));
    both_one.emplace("portfolio_value", number(1.0));
    EXPECT_EQ(var_of("parametric_var", four_periods), 2 * one);
    EXPECT_EQ(var_of("parametric_var", four_times), 4 * one);
    EXPECT_EQ(var_of("parametric_var", both_one), one);

    const CoercedInputs portfolio = coerced({{"weights", vector({1.0})},
                                             {"covariance", CoercedValue::matrix({{0.0004}})},
                                             {"confidence", number(0.95)}});
    const double own = var_of("portfolio_var", portfolio);
    CoercedInputs longer = portfolio;
    longer.emplace("horizon", number(4));
    CoercedInputs larger = portfolio;
    larger.emplace("portfolio_value", number(4));
    EXPECT_EQ(var_of("portfolio_var", longer), 2 * own);
    EXPECT_EQ(var_of("portfolio_var", larger), 4 * own);
    // historical_var without a portfolio_value gives the unscaled 0.02 of eleven_returns at 0.9.
    EXPECT_EQ(var_of("historical_var", coerced({{"returns", vector(eleven_returns)}, {"confidence", number(0.9)}})), 0.02);
}

// Each case also fails every later check: the first failing step is the one reported.
TEST(ValueAtRisk, ChecksInOrder) {
    // Messages shared by several cases.
    const std::string confidence = "confidence is a decimal between 0.5 and 1 (95% = 0.95)";
    const std::string mean_rate = "mean must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    const std::string returns_range = "returns: each return is a decimal between -100% and 100% (write 5% or 0.05)";
    const PyValue cov = matrix({{0.0004, 0.00006}, {0.00006, 0.0009}});
    // Positional order is mean, std_dev, confidence, horizon, portfolio_value for parametric_var
    // and weights, covariance, confidence, portfolio_value, horizon for portfolio_var; confidences
    // of 0.4, 0.5, 1 and 95 are all refused, so both bounds are excluded, and a boolean is refused
    // as not a finite number.
    const SolverRefusal cases[] = {
        {"parametric_var", {F(2), F(0), F(1), F(0), F(0)}, mean_rate},
        {"parametric_var", {F(-1), F(0.02), F(0.95), F(1), F(1)}, mean_rate},
        {"parametric_var", {F(nan), F(0), F(1), F(0), F(0)}, "mean must be a finite number"},
        {"parametric_var", {F(0), F(inf), F(1), F(0), F(0)}, "std_dev must be a finite number"},
        {"parametric_var", {F(0), F(0), F(1), F(0), F(0)}, "std_dev must be positive"},
        {"parametric_var", {F(0), F(20), F(1), F(0), F(0)}, "std_dev is a decimal (20% = 0.2)"},
        {"parametric_var", {F(0), F(5), F(1), F(0), F(0)}, "std_dev is a decimal (20% = 0.2)"},
        {"parametric_var", {F(0), F(0.02), F(1), F(0), F(0)}, confidence},
        {"parametric_var", {F(0), F(0.02), F(0.5), F(0), F(0)}, confidence},
        {"parametric_var", {F(0), F(0.02), F(95), F(0), F(0)}, confidence},
        {"parametric_var", {F(0), F(0.02), F(0.4), F(0), F(0)}, confidence},
        {"parametric_var", {F(0), F(0.02), PyValue::boolean(true), F(0), F(0)}, "confidence must be a finite number"},
        {"parametric_var", {F(0), F(0.02), F(0.95), F(0), F(0)}, "horizon must be positive"},
        {"parametric_var", {F(0), F(0.02), F(0.95), F(nan), F(0)}, "horizon must be a finite number"},
        {"parametric_var", {F(0), F(0.02), F(0.95), F(1), F(-1)}, "portfolio_value must be positive"},
        {"historical_var", {floats({-0.02}), F(0.4), F(0)}, "returns needs at least 2 values"},
        {"historical_var", {floats({-0.02, 1.0}), F(0.4), F(0)}, returns_range},
        {"historical_var", {floats({-0.02, -1.0}), F(0.4), F(0)}, returns_range},
        {"historical_var", {floats({-0.02, 0.01, -0.035}), F(0.4), F(0)}, confidence},
        {"historical_var", {floats({-0.02, 0.01, -0.035}), F(0.9), F(0)}, "portfolio_value must be positive"},
        {"portfolio_var", {floats({}), F(1), F(1), F(0), F(0)}, "weights needs at least 1 values"},
        {"portfolio_var", {floats({0.6, inf}), F(1), F(1), F(0), F(0)}, "weights must be a finite number"},
        // The matrix is sized to the weights before any number is looked at.
        {"portfolio_var", {floats({0.6, 0.4}), matrix({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), F(1), F(0), F(0)},
         "covariance must be 2 x 2 (one row and column per asset)"},
        {"portfolio_var", {floats({0.6, 0.4}), cov, F(1), F(0), F(0)}, confidence},
        {"portfolio_var", {floats({0.6, 0.4}), cov, F(0.99), F(0), F(0)}, "portfolio_value must be positive"},
        {"portfolio_var", {floats({0.6, 0.4}), cov, F(0.99), F(1), F(0)}, "horizon must be positive"},
        {"portfolio_var", {floats({0.5, -0.5}), matrix({{0.04, 0.1}, {0.1, 0.04}}), F(0.95), F(1), F(1)},
         "the covariance matrix is not positive semidefinite"},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

// Through `solve`, the declared least number of returns refuses first, with the engine's text.
TEST(ValueAtRisk, RefusedThroughSolve) {
    // Through solve the messages name the procedure and end in a period, and the count refusal
    // takes the engine's wording rather than "needs at least 2 values".
    const RefusalCase cases[] = {
        {"historical_var", {flows("returns", {-0.02}), num("confidence", 0.9)}, "returns: needs at least 2 entries, got 1."},
        {"historical_var", {flows("returns", {-0.02, 0.01, -0.035}), num("confidence", 0.4)},
         "Historical value at risk and expected shortfall: confidence is a decimal between 0.5 and 1 (95% = 0.95)."},
        {"parametric_var", {num("mean", 0), num("std_dev", 20), num("confidence", 0.95)},
         "Parametric (normal) value at risk and expected shortfall: std_dev is a decimal (20% = 0.2)."},
    };
    for (const RefusalCase& c : cases) expect_refused(c);
}

TEST(ValueAtRisk, LongListsAndTheWorkLimit) {
    std::vector<double> returns(10000);
    // sin keeps each return within ±0.05, inside the returns range; at 0.99 the tail holds
    // ceil(10000 · 0.01) = 100.
    for (std::size_t i = 0; i < returns.size(); ++i) returns[i] = std::sin(static_cast<double>(i)) * 0.05;
    expect_outcome({"historical_var", {flows("returns", returns), num("confidence", 0.99)}, "SOLVED"});
    // The worked historical and portfolio requests are also run through
    // expect_work_limit_never_answers.
    expect_work_limit_never_answers({"historical_var", {flows("returns", eleven_returns), num("confidence", 0.9)}});
    expect_work_limit_never_answers({"portfolio_var", {text("weights", "0.6, 0.4"),
                                                        text("covariance", "[[0.0004, 0.00006], [0.00006, 0.0009]]"),
                                                        num("confidence", 0.99)}});
}

TEST(ValueAtRisk, DocumentedFormsMatchTheirRecords) {
    // All three keys are checked the same way.
    for (const char* key : {"historical_var", "parametric_var", "portfolio_var"}) expect_documented_forms_match_record(key);
}

}  // namespace
}  // namespace valmora
