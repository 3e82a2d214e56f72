#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;

TEST(ProjectComparison, SolvedValues) {
    const std::vector<double> project = {-1000, 300, 400, 500};
    const ValueCase cases[] = {
        // The differences are 0, -600, 700; the common NPV is project A's.
        {"crossover_rate",
         {flows("cash_flows_a", {-1000, 100, 1200}), flows("cash_flows_b", {-1000, 700, 500})},
         {{"crossover_rate", 0.16666666666666652}, {"npv_at_crossover", -32.65306122448965}},
         false},
        {"equivalent_annual_annuity",
         {num("rate", 0.1), flows(project)},
         {{"eaa", -8.459214501510571}, {"npv", -21.036814425244188}},
         true},
        // At a rate of exactly 0 (0.0 or -0.0) the NPV is shared evenly over the n periods.
        {"equivalent_annual_annuity", {num("rate", 0.0), flows(project)}, {{"eaa", 200.0 / 3.0}, {"npv", 200.0}}, true},
        {"equivalent_annual_annuity", {num("rate", -0.0), flows(project)}, {{"eaa", 200.0 / 3.0}, {"npv", 200.0}}, true},
        {"equivalent_annual_annuity",
         {num("rate", 0.99), flows(project)},
         {{"eaa", -776.4735759197711}, {"npv", -684.7917271263264}},
         true},
        {"equivalent_annual_annuity",
         {num("rate", -0.99), flows(project)},
         {{"eaa", 498.9892089892091}, {"npv", 504028999.99999875}},
         true},
        {"equivalent_annual_annuity",
         {num("rate", 0.05), flows({-100, 110})},
         {{"eaa", 4.999999999999992}, {"npv", 4.761904761904759}},
         true},
        {"discounted_payback", {num("rate", 0.1), flows({-1000, 300, 400, 500, 200})}, {{"discounted_payback", 3.154000000000001}}, true},
        // Undiscounted, it is the simple payback: recovered exactly at the end of period 2.
        {"discounted_payback", {num("rate", 0.0), flows(project)}, {{"discounted_payback", 2.6}}, true},
        {"discounted_payback", {num("rate", 0.0), flows({-100, 50, 50, 10})}, {{"discounted_payback", 2.0}}, true},
        {"discounted_payback", {num("rate", 0.5), flows({-100, 150})}, {{"discounted_payback", 1.0}}, true},
        {"discounted_payback", {num("rate", 0.99), flows({-1, 2})}, {{"discounted_payback", 0.9950000000000001}}, true},
        {"discounted_payback", {num("rate", -0.99), flows(project)}, {{"discounted_payback", 0.03333333333333336}}, true},
    };
    for (const ValueCase& c : cases) expect_solved_values(c);
}

// The generic re-check repeats the computation exactly; the crossover rate is measured
// against its definition, and its common NPV is exactly project A's NPV at that rate.
TEST(ProjectComparison, ReChecksResiduals) {
    const std::vector<double> project = {-1000, 300, 400, 500};
    const ResidualCase cases[] = {
        {"equivalent_annual_annuity", coerced({{"rate", number(0.1)}, {"cash_flows", vector(project)}})},
        {"equivalent_annual_annuity", coerced({{"rate", number(0.0)}, {"cash_flows", vector(project)}})},
        {"discounted_payback", coerced({{"rate", number(0.1)}, {"cash_flows", vector({-1000, 300, 400, 500, 200})}})},
        {"crossover_rate",
         coerced({{"cash_flows_a", vector({-1000, 100, 1200})}, {"cash_flows_b", vector({-1000, 700, 500})}}), 1e-15},
    };
    for (const ResidualCase& c : cases) expect_residual_within(c);
}

PyValue crossover_result(std::optional<double> rate, std::optional<double> common_npv) {
    std::vector<qor::py::ValuePair> pairs;
    if (rate) pairs.emplace_back(qor::py::make_str("crossover_rate"), PyValue::floating(*rate));
    if (common_npv) pairs.emplace_back(qor::py::make_str("npv_at_crossover"), PyValue::floating(*common_npv));
    return qor::py::make_dict(std::move(pairs));
}

double residual_of(const PyResult<PyValue>& residual) {
    if (!residual || !residual->is(qor::py::Kind::Float)) {
        ADD_FAILURE() << "no residual";
        return nan;
    }
    return residual->as_float();
}

// A reported rate or common NPV that misses its definition, or that is no usable number,
// fails the crossover re-check instead of passing.
TEST(ProjectComparison, CrossoverReCheckMeasuresTheReportedFigures) {
    const ProcedureRow* row = find_row(procedure_table(), "crossover_rate");
    ASSERT_TRUE(row && row->recheck);
    const PyValue fresh = qor::py::make_dict(
        {{qor::py::make_str("cash_flows_a"), qor::py::make_float_list(std::vector<double>{-1000, 100, 1200})},
         {qor::py::make_str("cash_flows_b"), qor::py::make_float_list(std::vector<double>{-1000, 700, 500})}});
    const double rate = 1.0 / 6.0;
    const double common = -32.65306122448965;
    EXPECT_LE(residual_of(row->recheck(crossover_result(rate, common), fresh)), 1e-15);
    const std::pair<PyValue, const char*> failing[] = {
        {crossover_result(0.17, common), "a rate off the root"},
        {crossover_result(rate, common + 1.0), "a common NPV that is not project A's"},
        {crossover_result(std::nullopt, common), "no rate"},
        {crossover_result(nan, common), "a NaN rate"},
        {crossover_result(-1.0, common), "a rate of -100%"},
        {crossover_result(rate, std::nullopt), "no common NPV"},
        {crossover_result(rate, inf), "an infinite common NPV"},
        {crossover_result(rate, nan), "a NaN common NPV"},
    };
    for (const auto& [first, what] : failing) EXPECT_GT(residual_of(row->recheck(first, fresh)), 1e-9) << what;
    EXPECT_EQ(residual_of(row->recheck(crossover_result(-1.5, common), fresh)), inf);
}

// Each solver's refusals, in the order its checks run: the first failing check decides.
TEST(ProjectComparison, RefusalsInTheOrderTheChecksRun) {
    const std::string rate_range = "rate must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    const std::string too_few = "cash_flows needs at least 2 values";
    const std::string not_finite = "cash_flows must be a finite number";
    const std::string unequal = "the two projects need cash flows over the same periods (lists of equal length)";
    const std::string first_flow = "the first cash flow (the investment at time 0) must be negative";
    const std::string later_flows = "the payback period is defined here for cash flows after time 0 that are all positive";
    const std::string not_recovered = "the investment is not recovered within the cash flows given";
    const std::string no_sign_change = "the cash flows never change sign: there is no internal rate of return";
    const std::vector<double> project = {-1000, 300, 400, 500, 200};
    const auto two = [](std::vector<double> a, std::vector<double> b) {
        return coerced({{"cash_flows_a", vector(std::move(a))}, {"cash_flows_b", vector(std::move(b))}});
    };
    const auto rated = [](double rate, std::vector<double> xs) {
        return coerced({{"rate", number(rate)}, {"cash_flows", vector(std::move(xs))}});
    };
    const DispatchRefusal cases[] = {
        {"crossover_rate", two({5}, {5}), "cash_flows_a needs at least 2 values"},
        {"crossover_rate", two({-100, nan}, {5}), "cash_flows_a must be a finite number"},
        {"crossover_rate", two({-100, 110}, {5}), "cash_flows_b needs at least 2 values"},
        {"crossover_rate", two({-100, 110}, {-100, inf}), "cash_flows_b must be a finite number"},
        {"crossover_rate", two({-1000, 100, 1200}, {-1000, 700}), unequal},
        // Project A better in every period: the differences never change sign.
        {"crossover_rate", two({-900, 800, 600}, {-1000, 700, 500}), no_sign_change},
        {"crossover_rate", two({-1000, 700, 500}, {-1000, 700, 500}), no_sign_change},
        {"crossover_rate", two({-1000, 100, 1200, 0}, {-1000, 700, 500, 100}),
         "the cash flows change sign 2 times: the internal rate of return is not unique, so none is given"},

        {"equivalent_annual_annuity", rated(1.0, {5}), rate_range},
        {"equivalent_annual_annuity", rated(-1.0, project), rate_range},
        {"equivalent_annual_annuity", rated(5.0, project), rate_range},
        {"equivalent_annual_annuity", rated(nan, project), "rate must be a finite number"},
        {"equivalent_annual_annuity", rated(0.1, {5}), too_few},
        {"equivalent_annual_annuity", rated(0.1, {-100, inf}), not_finite},
        {"equivalent_annual_annuity", coerced({{"rate", number(0.1)}, {"cash_flows", number(5)}}), too_few},

        {"discounted_payback", rated(1.0, {5}), rate_range},
        {"discounted_payback", rated(-inf, project), "rate must be a finite number"},
        {"discounted_payback", rated(0.1, {-1000}), too_few},
        {"discounted_payback", rated(0.1, {-1000, nan}), not_finite},
        {"discounted_payback", rated(0.1, {0, 300, 400, 500}), first_flow},
        {"discounted_payback", rated(0.1, {1000, 300}), first_flow},
        // Every later flow is judged, even one after the investment is recovered.
        {"discounted_payback", rated(0.1, {-100, 200, 0}), later_flows},
        {"discounted_payback", rated(0.1, {-100, 200, -5}), later_flows},
        {"discounted_payback", rated(0.1, {-1000, 300, 400, 500}), not_recovered},
        // Recovered without discounting, not with it.
        {"discounted_payback", rated(0.5, {-100, 100}), not_recovered},
    };
    for (const DispatchRefusal& c : cases) expect_dispatch_refuses(c);
    // A missing input gives no answer without running the solver.
    EXPECT_EQ(dispatch_native("crossover_rate", coerced({{"cash_flows_a", vector({-1, 2})}})).kind(),
              ProcedureOutcome::Kind::no_answer);
}

// The documented questions that are refused, as requests: the refusal reaches the user.
TEST(ProjectComparison, DocumentedRefusalsThroughSolve) {
    const RefusalCase cases[] = {
        {"crossover_rate",
         {flows("cash_flows_a", {-1000, 100, 1200}), flows("cash_flows_b", {-1000, 700})},
         "NPV crossover rate of two projects: the two projects need cash flows over the same periods (lists of equal "
         "length)."},
        {"discounted_payback",
         {num("rate", 0.1), flows({-1000, 300, 400, 500})},
         "Discounted payback period: the investment is not recovered within the cash flows given."},
    };
    for (const RefusalCase& c : cases) expect_refused(c);
    EXPECT_EQ(ask("equivalent_annual_annuity", {flows({-1000, 300})}).outcome, "NEEDS_INPUT");
}

// Extreme inputs end in an answer, a message or the status their arithmetic leads to, and in
// reasonable time; never in a crash, a hang or a figure that has lost its meaning.
TEST(ProjectComparison, ExtremeInputs) {
    const std::vector<double> long_project = repeated(-1000, 100, 10000);
    const std::vector<double> long_rival = repeated(-500, 60, 10000);
    const OutcomeCase cases[] = {
        // So small a rate that 1 + rate rounds to 1: the level payment is still npv * rate
        // over the share repaid, kept whole by expm1.
        {"equivalent_annual_annuity", {num("rate", 1e-17), flows({-1000, 300, 400, 500})}, "SOLVED"},
        {"equivalent_annual_annuity", {num("rate", 0.1), flows(long_project)}, "SOLVED"},
        {"equivalent_annual_annuity", {num("rate", -0.99), flows(long_project)}, "INVALID_INPUT"},
        {"discounted_payback", {num("rate", 0.001), flows(long_project)}, "SOLVED"},
        // Every flow is discounted before payback is judged: (1 + rate)^t underflows to 0.0
        // (a division by zero) or overflows long before the list ends.
        {"discounted_payback", {num("rate", -0.99), flows(repeated(-1000, 300, 200))}, "INVALID_INPUT"},
        {"discounted_payback", {num("rate", 0.99), flows(repeated(-1000, 3000, 2000))}, "INVALID_INPUT"},
        // A positive flow that discounting turns into 0.0 counts as not positive.
        {"discounted_payback", {num("rate", 0.99), flows({-1, 2, 5e-324})}, "INVALID_INPUT"},
        {"crossover_rate", {flows("cash_flows_a", long_project), flows("cash_flows_b", long_rival)}, "SOLVED"},
        // The differences are -2^971, 2^971, so the rate is 0 and project A's NPV, 2e308,
        // overflows. A common NPV beyond the float range is refused by name, however well the
        // rate fits.
        {"crossover_rate",
         {flows("cash_flows_a", {1e308, 1e308}),
          flows("cash_flows_b", {1e308 + std::ldexp(1.0, 971), 1e308 - std::ldexp(1.0, 971)})},
         "INVALID_INPUT"},
    };
    for (const OutcomeCase& c : cases) expect_outcome(c);
    EXPECT_EQ(output(ask("discounted_payback", {num("rate", 0.001), flows(long_project)}), "discounted_payback"),
              10.055386322842157);
    // The differences are -500 then 40 a period: NPV zero where 40 / r (1 - (1 + r)^-9999) = 500.
    EXPECT_NEAR(output(ask("crossover_rate", {flows("cash_flows_a", long_project), flows("cash_flows_b", long_rival)}),
                       "crossover_rate"),
                0.08, 1e-14);
}

}  // namespace
}  // namespace valmora
