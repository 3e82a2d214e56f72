#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "procedures/kernels/cash_flows.h"
#include "support/high_precision.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;

TEST(CapitalBudgeting, SolvedValues) {
    const ValueCase cases[] = {
        {"npv", {num("rate", 0.1), flows({-1000, 300, 400, 500})}, {{"npv", -21.036814425244188}}, true},
        {"npv", {num("rate", 0.0), flows({-100, 50, 60})}, {{"npv", 10.0}}, true},
        {"npv", {num("rate", 0.99), flows({-1000, 300, 400, 500})}, {{"npv", -684.7917271263264}}, true},
        {"npv", {num("rate", -0.99), flows({-1000, 300, 400, 500})}, {{"npv", 504028999.99999875}}, true},
        {"npv", {num("rate", 0.5), flows({-1e308, 1e308})}, {{"npv", -3.3333333333333337e307}}, true},
        {"profitability_index",
         {num("rate", 0.1), flows({-1000, 300, 400, 500})},
         {{"profitability_index", 0.9789631855747558}, {"pv_future", 978.9631855747558}, {"npv", -21.036814425244188}},
         true},
        {"profitability_index",
         {num("rate", 0.0), flows({-1000, 500, 600})},
         {{"profitability_index", 1.1}, {"pv_future", 1100.0}, {"npv", 100.0}},
         true},
        {"profitability_index",
         {num("rate", 0.1), flows({-1000, 0})},
         {{"profitability_index", 0.0}, {"pv_future", 0.0}, {"npv", -1000.0}},
         true},
        {"profitability_index",
         {num("rate", -0.99), flows({-1000, 300, 400, 500})},
         {{"profitability_index", 504029.9999999987}, {"pv_future", 504029999.99999875}, {"npv", 504028999.99999875}},
         true},
        {"payback_period", {flows({-1000, 300, 400, 500})}, {{"payback", 2.6}}, true},
        {"payback_period", {flows({-1000, 1000})}, {{"payback", 1.0}}, true},
        {"payback_period", {flows({-100, 50, 50, 10})}, {{"payback", 2.0}}, true},
        {"mirr",
         {flows({-1000, 300, 400, 500}), num("finance_rate", 0.1), num("reinvest_rate", 0.12)},
         {{"mirr", 0.09815669244631553}, {"terminal_value", 1324.3200000000002}, {"pv_outflows", 1000.0}},
         true},
        // A zero flow enters neither sum but still counts in n.
        {"mirr",
         {flows({-1000, 0, 1210}), num("finance_rate", 0.1), num("reinvest_rate", 0.1)},
         {{"mirr", 0.10000000000000009}, {"terminal_value", 1210.0}, {"pv_outflows", 1000.0}},
         true},
        // An outflow after the inflow is allowed.
        {"mirr",
         {flows({100, -50}), num("finance_rate", 0.1), num("reinvest_rate", 0.12)},
         {{"mirr", 1.4640000000000004}, {"terminal_value", 112.00000000000001}, {"pv_outflows", 45.45454545454545}},
         true},
        {"mirr",
         {flows({-1000, 300, 400, 500}), num("finance_rate", 0.99), num("reinvest_rate", -0.99)},
         {{"mirr", -0.20417276882444801}, {"terminal_value", 504.03000000000003}, {"pv_outflows", 1000.0}},
         true},
        {"irr", {flows({-1000, 300, 400, 500})}, {{"irr", 0.08896339469334996}}},
        {"irr", {flows({-100, 110})}, {{"irr", 0.1}}},
        {"irr", {flows({0, -100, 0, 121})}, {{"irr", 0.1}}},
        {"irr", {flows({-100, 100})}, {{"irr", 0.0}}, true},
        {"irr", {flows({-100, 50})}, {{"irr", -0.5}}, true},
        {"irr", {flows({100, -50})}, {{"irr", -0.5}}, true},
        {"irr", {flows({-100, 50, 60})}, {{"irr", 0.0639410298049853}}},
        {"irr", {flows({60, 50, -100})}, {{"irr", -0.06009828365835778}}},
        {"irr", {flows({-1e308, 1e308, 1e308})}, {{"irr", 0.6180339887498947}}},
    };
    for (const ValueCase& c : cases) expect_solved_values(c);
}

// sum CFt (1 + rate)^-t at 200 bits.
Precise precise_npv(double rate, const std::vector<double>& flows) {
    Precise total = 0.0;
    for (std::size_t t = 0; t < flows.size(); ++t) total = total + flows[t] * pow(Precise(1.0) + rate, -Precise(static_cast<double>(t)));
    return total;
}

// An investment of 1000 that returns `back` after n periods and nothing between.
std::vector<double> one_return(std::size_t n, double back) {
    std::vector<double> flows(n + 1, 0.0);
    flows.front() = -1000;
    flows.back() = back;
    return flows;
}

// The discounted payback at 200 bits: where the cumulative discounted flows first reach 0,
// the periods before plus the share of that period's discounted flow still needed.
Precise precise_discounted_payback(double rate, const std::vector<double>& flows) {
    Precise cumulative = flows[0];
    for (std::size_t t = 1; t < flows.size(); ++t) {
        const Precise discounted = flows[t] * pow(Precise(1.0) + rate, -Precise(static_cast<double>(t)));
        const Precise next = cumulative + discounted;
        if (next.to_double() >= 0) return Precise(static_cast<double>(t - 1)) - cumulative / discounted;
        cumulative = next;
    }
    return Precise(std::nan(""));
}

// Near a zero rate 1 + rate keeps few of the rate's digits, which is all an NPV near zero has
// (an investment returned after n periods), and the rates of return near zero are differences
// of nearly equal numbers. The procedures that compare projects are held to the same. Each answer agrees with the formulas worked at 200 bits on the same
// inputs, over 1, 12 and 360 periods.
TEST(CapitalBudgeting, AgreesWithAHighPrecisionReferenceNearZero) {
    const double rates[] = {1e-15, 1e-12, 1e-9, 1e-6, -1e-9};
    const Precise one = 1.0;
    std::vector<ReferenceCase> cases;
    for (const double r : rates) {
        for (const std::size_t n : {1, 12, 360}) {
            const double periods = static_cast<double>(n);
            // Grown by the rate over n periods: the double nearest, which the references take as it is.
            const double back = 1000 * std::pow(1 + r, periods);
            const Precise rate_of_return = pow(Precise(back) / 1000.0, one / periods) - one;
            const std::vector<double> lists[] = {{-1000, 300, 400, 500}, one_return(n, 1000), repeated(-1000, 100, n + 1)};
            for (const std::vector<double>& xs : lists) {
                const Precise npv = precise_npv(r, xs);
                const Precise lifetime = static_cast<double>(xs.size() - 1);
                cases.push_back({"npv", {num("rate", r), flows(xs)}, {{"npv", npv}}});
                cases.push_back({"equivalent_annual_annuity",
                                 {num("rate", r), flows(xs)},
                                 {{"eaa", npv * r / (one - pow(one + r, -lifetime))}, {"npv", npv}}});
                if (xs[1] > 0 && xs.size() > 2) {  // positive later flows that recover the investment
                    cases.push_back({"discounted_payback",
                                     {num("rate", r), flows(xs)},
                                     {{"discounted_payback", precise_discounted_payback(r, xs)}}});
                }
                std::vector<double> later = xs;
                later.front() = 0.0;
                const Precise pv_future = precise_npv(r, later);
                cases.push_back({"profitability_index",
                                 {num("rate", r), flows(xs)},
                                 {{"profitability_index", pv_future / 1000.0}, {"pv_future", pv_future}, {"npv", pv_future - 1000.0}}});
            }
            cases.push_back({"irr", {flows(one_return(n, back))}, {{"irr", rate_of_return}}});
            // A larger investment grown by the rate against one returned as it was: they are
            // worth the same at the rate of return of their differences.
            std::vector<double> larger = one_return(n, 1500 * std::pow(1 + r, periods));
            larger.front() = -1500;
            const Precise crossover = pow((Precise(larger.back()) - 1000.0) / 500.0, one / periods) - one;
            cases.push_back({"crossover_rate",
                             {flows("cash_flows_a", larger), flows("cash_flows_b", one_return(n, 1000))},
                             {{"crossover_rate", crossover},
                              {"npv_at_crossover", -1500 + larger.back() * pow(one + crossover, -Precise(periods))}}});
            cases.push_back({"mirr",
                             {flows(one_return(n, back)), num("finance_rate", r), num("reinvest_rate", r)},
                             {{"mirr", rate_of_return}, {"terminal_value", back}, {"pv_outflows", 1000.0}}});
        }
        const Precise terminal_value = 300 * pow(one + r, Precise(2.0)) + 400 * (one + r) + 500;
        cases.push_back({"mirr",
                         {flows({-1000, 300, 400, 500}), num("finance_rate", r), num("reinvest_rate", r)},
                         {{"mirr", pow(terminal_value / 1000.0, one / 3.0) - one}, {"terminal_value", terminal_value}}});
    }
    for (const ReferenceCase& c : cases) expect_reference_values(c);
}

// Two evaluations of an NPV near zero differ relatively much; measured against the size of
// the flows they agree, so the answer stands.
TEST(CapitalBudgeting, AnNpvOfZeroOrNearlyZeroIsSolved) {
    const SolveAnswer exact_zero = ask("npv", {num("rate", 0.1), flows({-1000, 1100})});
    EXPECT_EQ(exact_zero.outcome, "SOLVED") << exact_zero.message;
    EXPECT_EQ(output(exact_zero, "npv"), 0.0);

    const std::vector<std::vector<double>> lists = {
        {-1000, 300, 400, 500}, {-100, 110}, {-121, 0, 146.41}, {-100, 50, 60}, {-500, 200, 200, 200}, {60, 50, -100}};
    for (const auto& xs : lists) {
        const SolveAnswer irr = ask("irr", {flows(xs)});
        ASSERT_EQ(irr.outcome, "SOLVED") << list_text(xs) << "\n  " << irr.message;
        const SolveAnswer at_irr = ask("npv", {num("rate", output(irr, "irr")), flows(xs)});
        EXPECT_EQ(at_irr.outcome, "SOLVED") << list_text(xs) << "\n  " << at_irr.message;
        EXPECT_LT(std::fabs(output(at_irr, "npv")), 1e-12 * 1000) << list_text(xs);
    }
}

TEST(CapitalBudgeting, ReChecksResiduals) {
    const std::vector<double> xs = {-1000, 300, 400, 500};
    const ResidualCase cases[] = {
        {"npv", coerced({{"rate", number(0.1)}, {"cash_flows", vector(xs)}}), 1e-15},
        {"npv", coerced({{"rate", number(0.1)}, {"cash_flows", vector({-1000, 1100})}}), 1e-15},
        {"irr", coerced({{"cash_flows", vector(xs)}}), 1e-15},
        {"irr", coerced({{"cash_flows", vector({-100, 110})}}), 1e-15},
        {"profitability_index", coerced({{"rate", number(0.1)}, {"cash_flows", vector(xs)}})},
        {"payback_period", coerced({{"cash_flows", vector(xs)}})},
        {"mirr", coerced({{"cash_flows", vector(xs)}, {"finance_rate", number(0.1)}, {"reinvest_rate", number(0.12)}})},
    };
    for (const ResidualCase& c : cases) expect_residual_within(c);
    // Past the root finder's reach (a root below v = 2^-247) the rate is not narrowed, and
    // the re-check says so instead of passing the rate on.
    const ProcedureOutcome coarse = dispatch_native("irr", coerced({{"cash_flows", vector({-1, std::ldexp(1.0, 300)})}}));
    ASSERT_EQ(coarse.kind(), ProcedureOutcome::Kind::outputs);
    EXPECT_GT(coarse.residual(), 1e-9);
}

// Each solver's refusals, in the order its checks run: the first failing check decides.
TEST(CapitalBudgeting, RefusalsInTheOrderTheChecksRun) {
    const std::string rate_range = "rate must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    const std::string too_few = "cash_flows needs at least 2 values";
    const std::string not_finite = "cash_flows must be a finite number";
    const std::string first_flow(first_flow_not_negative_message);
    const std::string both_ways = "the cash flows need at least one inflow and one outflow";
    const std::vector<double> xs = {-1000, 300, 400, 500};
    const auto mirr = [](std::vector<double> flows, double finance, double reinvest) {
        return coerced({{"cash_flows", vector(std::move(flows))}, {"finance_rate", number(finance)},
                        {"reinvest_rate", number(reinvest)}});
    };
    const DispatchRefusal cases[] = {
        {"npv", coerced({{"rate", number(1.0)}, {"cash_flows", vector(xs)}}), rate_range},
        {"npv", coerced({{"rate", number(-1.0)}, {"cash_flows", vector({5})}}), rate_range},
        {"npv", coerced({{"rate", number(inf)}, {"cash_flows", vector(xs)}}), "rate must be a finite number"},
        {"npv", coerced({{"rate", qor::coerce::CoercedValue::boolean(true)}, {"cash_flows", vector(xs)}}),
         "rate must be a finite number"},
        {"npv", coerced({{"rate", number(0.1)}, {"cash_flows", vector({5})}}), too_few},
        {"npv", coerced({{"rate", number(0.1)}, {"cash_flows", number(5)}}), too_few},
        {"npv", coerced({{"rate", number(0.1)}, {"cash_flows", vector({-100, nan})}}), not_finite},
        {"profitability_index", coerced({{"rate", number(1.0)}, {"cash_flows", vector({5})}}), rate_range},
        {"profitability_index", coerced({{"rate", number(0.1)}, {"cash_flows", vector({1000, inf})}}), not_finite},
        {"profitability_index", coerced({{"rate", number(0.1)}, {"cash_flows", vector({0, 300})}}), first_flow},
        {"profitability_index", coerced({{"rate", number(0.1)}, {"cash_flows", vector({1000, 300})}}), first_flow},
        {"payback_period", coerced({{"cash_flows", vector({-1000})}}), too_few},
        {"payback_period", coerced({{"cash_flows", vector({1000, 300})}}), first_flow},
        {"payback_period", coerced({{"cash_flows", vector({-1000, 0, 2000})}}),
         std::string(later_flows_not_positive_message)},
        {"payback_period", coerced({{"cash_flows", vector({-1000, 300, 400})}}), std::string(not_recovered_message)},
        {"mirr", mirr({5}, 1.0, 1.0), too_few},
        {"mirr", mirr({100, 200}, 1.0, 1.0), "finance_rate must be a decimal rate between -1 and 1 (write 5% or 0.05)"},
        {"mirr", mirr({100, 200}, nan, 0.1), "finance_rate must be a finite number"},
        {"mirr", mirr({100, 200}, 0.1, -1.0), "reinvest_rate must be a decimal rate between -1 and 1 (write 5% or 0.05)"},
        {"mirr", mirr({100, 200}, 0.1, 0.12), both_ways},
        {"mirr", mirr({-100, -200}, 0.1, 0.12), both_ways},
        {"mirr", mirr({0, 0}, 0.1, 0.12), both_ways},
        {"irr", coerced({{"cash_flows", vector({5})}}), too_few},
        {"irr", coerced({{"cash_flows", vector({-100, nan})}}), not_finite},
        {"irr", coerced({{"cash_flows", vector({-100, 230, -132})}}),
         "the cash flows change sign 2 times: the internal rate of return is not unique, so none is given"},
        {"irr", coerced({{"cash_flows", vector({100, 200, 300})}}), std::string(no_sign_change_message)},
        {"irr", coerced({{"cash_flows", vector({1, -1e-20})}}), std::string(too_close_to_minus_100_message)},
    };
    for (const DispatchRefusal& c : cases) expect_dispatch_refuses(c);
}

// The documented questions that are refused, as requests: the refusal reaches the user.
TEST(CapitalBudgeting, DocumentedRefusalsThroughSolve) {
    const RefusalCase cases[] = {
        {"npv", {num("rate", 0.1), flows({-1000})}, ""},
        {"profitability_index",
         {num("rate", 0.1), flows({1000, 300, 400, 500})},
         "Profitability index: the first cash flow (the investment at time 0) must be negative."},
        {"payback_period",
         {flows({-1000, 300, 400})},
         "Payback period: the investment is not recovered within the cash flows given."},
        {"mirr",
         {flows({100, 200}), num("finance_rate", 0.1), num("reinvest_rate", 0.12)},
         "Modified internal rate of return: the cash flows need at least one inflow and one outflow."},
        {"irr",
         {flows({-100, 230, -132})},
         "Internal rate of return: the cash flows change sign 2 times: the internal rate of return is not unique, so "
         "none is given."},
        {"irr",
         {flows({100, 200, 300})},
         "Internal rate of return: the cash flows never change sign: there is no internal rate of return."},
    };
    for (const RefusalCase& c : cases) expect_refused(c);
    EXPECT_EQ(ask("npv", {flows({-1000, 300, 400, 500})}).outcome, "NEEDS_INPUT");
}

// Extreme inputs end in an answer, a message or the status their arithmetic leads to, and
// in reasonable time; never in a crash or a hang.
TEST(CapitalBudgeting, ExtremeInputs) {
    std::vector<double> alternating(10000, 1.0);
    for (std::size_t k = 0; k < alternating.size(); k += 2) alternating[k] = -1.0;
    const std::vector<double> long_flows = repeated(-1000, 100, 10000);
    const OutcomeCase cases[] = {
        {"irr", {flows(long_flows)}, "SOLVED"},
        // The re-check's direct sum discounts by (1 + rate)^-t, which underflows harmlessly
        // where (1 + rate)^t would overflow.
        {"npv", {num("rate", 0.1), flows(long_flows)}, "SOLVED"},
        {"npv", {num("rate", 0.99), flows(long_flows)}, "SOLVED"},
        {"profitability_index", {num("rate", 0.99), flows(long_flows)}, "SOLVED"},
        {"payback_period", {flows(long_flows)}, "SOLVED"},
        {"irr", {flows(alternating)}, "INVALID_INPUT"},
        {"irr", {flows({-1, 1e-17})}, "INVALID_INPUT"},
        // Results beyond the float range, refused as such: the power overflows, or the NPV
        // itself does.
        {"mirr", {flows(long_flows), num("finance_rate", 0.1), num("reinvest_rate", 0.12)}, "INVALID_INPUT"},
        {"irr", {flows(repeated(-1, 1e-20, 10000))}, "INVALID_INPUT"},
        {"npv", {num("rate", -0.99), flows(long_flows)}, "INVALID_INPUT"},
        // The nested sum's running total passes the largest double, but the NPV fits.
        {"npv", {num("rate", 0.1), flows({-1e308, 1e308, 1e308})}, "SOLVED"},
        {"npv", {num("rate", 0.99), flows({-1e308, 1e308, 1e308})}, "SOLVED"},
    };
    for (const OutcomeCase& c : cases) expect_outcome(c);
    EXPECT_NEAR(output(ask("irr", {flows(long_flows)}), "irr"), 0.1, 1e-14);
    EXPECT_EQ(output(ask("payback_period", {flows(long_flows)}), "payback"), 10.0);
}

}  // namespace
}  // namespace valmora
