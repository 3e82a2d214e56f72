#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/solve.h"
#include "lib/model.h"
#include "procedures/solve_requests.h"
#include "procedures/kernels/cash_flows.h"
#include "solving/dispatch.h"
#include "py/function.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "py/text_forms.h"

namespace valmora {
namespace {

using namespace procedure_tests;

using qor::engine::CoercedInputs;
using qor::engine::ProcedureOutcome;
using qor::engine::SolveAnswer;
using qor::coerce::InputEntry;
using qor::coerce::InputValue;
namespace coerce = qor::coerce;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }

PyValue ints(std::initializer_list<std::int64_t> xs) {
    std::vector<PyValue> items;
    for (const std::int64_t x : xs) items.push_back(PyValue::integer(x));
    return qor::py::make_list(std::move(items));
}

// A result as a test reads it: the repr of the value or the debug form of the error.
std::string shown(const PyResult<PyValue>& result) {
    return result ? qor::py::value_repr(*result) : qor::py::error_kind_debug(result.error());
}

std::string value_error(std::string_view message) { return "Value(\"" + std::string(message) + "\")"; }

double as_double(const PyResult<PyValue>& result) {
    if (!result || !result->is(qor::py::Kind::Float)) {
        ADD_FAILURE() << "not a float: " << shown(result);
        return nan;
    }
    return result->as_float();
}

// Equal to the expected double bit for bit when `exact`, else within 1e-12 relative.
void expect_close(double actual, double expected, bool exact, const std::string& what) {
    if (exact) {
        EXPECT_EQ(actual, expected) << what;
    } else {
        EXPECT_NEAR(actual, expected, 1e-12 * std::fabs(expected) + 1e-300) << what;
    }
}

// ---- The cash-flow core ------------------------------------------------------------------

TEST(CashFlowCore, NpvValueIsTheNestedSumFromTheLastFlow) {
    struct Case {
        double rate;
        PyValue flows;
        std::string expected;
    };
    const Case cases[] = {
        {0.1, floats({-1000, 300, 400, 500}), "-21.036814425244188"},
        {0.0, floats({-100, 50, 60}), "10.0"},
        {0.1, ints({5}), "5.0"},  // a float although the flow is an int
        {0.1, floats({}), "0.0"},
        {0.1, floats({-1000, 1100}), "0.0"},
        {-1.0, floats({}), "ZeroDivision"},  // 1 / (1 + rate) comes first
        {-1.0, floats({-100, 50}), "ZeroDivision"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(npv_value(PyValue::floating(c.rate), c.flows)), c.expected) << c.rate;
}

TEST(CashFlowCore, NpvScaleIsTheDiscountedSizeAndNeverZero) {
    EXPECT_NEAR(as_double(npv_scale(PyValue::floating(0.1), floats({-100, 30, 40, 50}))), 197.89631855747558, 1e-12);
    for (const PyValue& zero : {floats({}), floats({0.0, 0.0}), floats({-0.0})}) {
        EXPECT_EQ(shown(npv_scale(PyValue::floating(0.1), zero)), "1.0");
    }
    // A NaN sum is kept, so a residual measured against it fails.
    EXPECT_EQ(shown(npv_scale(PyValue::floating(0.1), floats({nan, 1.0}))), "nan");
}

TEST(CashFlowCore, NpvPolynomialIsPOfV) {
    const PyValue p = npv_polynomial(ints({1, 2, 3}));
    EXPECT_EQ(shown(qor::py::call_value(p, PyValue::integer(2))), "17");  // 1 + 2*2 + 3*4, exact
    EXPECT_EQ(shown(qor::py::call_value(p, PyValue::floating(0.5))), "2.75");
    // It holds its own reference: the flows outlive the caller's value.
    PyValue flows = floats({-100, 110});
    const PyValue q = npv_polynomial(flows);
    flows = PyValue();
    EXPECT_EQ(shown(qor::py::call_value(q, PyValue::floating(1.0))), "10.0");
}

TEST(CashFlowCore, IrrCoreFindsTheOneRate) {
    struct Case {
        std::vector<double> flows;
        double rate;
        bool exact;
    };
    const Case cases[] = {
        {{-1000, 300, 400, 500}, 0.08896339469334996, false},
        {{-100, 110}, 0.1, false},
        {{100, -110}, 0.1, false},  // starts with an inflow
        {{-100, 100}, 0.0, true},   // P(1) is exactly zero, counted as not positive
        {{-100, 50}, -0.5, true},   // P(2) is exactly zero: the bracket doubles twice
        {{100, -50}, -0.5, true},
        {{0, -100, 0, 110}, 0.048808848170151554, false},  // zeros keep their periods
        {{0, -100, 0, 121}, 0.1, false},
        {{-100, 50, 60}, 0.0639410298049853, false},
        {{60, 50, -100}, -0.06009828365835778, false},
        {{-100, 1}, -0.99, false},
        {{-100, 50, 60, -0.0}, 0.0639410298049853, false},  // -0.0 is a zero flow
    };
    for (const Case& c : cases) {
        expect_close(as_double(irr_core(floats(c.flows))), c.rate, c.exact, shown(floats(c.flows)));
    }
}

TEST(CashFlowCore, IrrCoreRefusesFlowsWithoutOneRate) {
    const std::string never = value_error(no_sign_change_message);
    const std::string too_close = value_error(too_close_to_minus_100_message);
    const auto changes = [](int k) {
        return value_error("the cash flows change sign " + std::to_string(k) +
                           " times: the internal rate of return is not unique, so none is given");
    };
    const std::pair<std::vector<double>, std::string> cases[] = {
        {{-100, 230, -132}, changes(2)},
        {{-100, 0, 230, 0, -132}, changes(2)},
        {{-100, 50, -10, 80}, changes(3)},
        {{100, 200, 300}, never},
        {{5}, never},
        {{}, never},
        {{0, 0}, never},
        {{-100, 0, 0, 0}, never},
        {{-1, 1e-20, 0, 0, 0}, too_close},
        {{1, -1e-20}, too_close},
        {{-1, std::ldexp(1.0, -59)}, too_close},  // the root is exactly v = 2^59
        // Roots between v = 2^54 and the bracket's limit turn into a rate of exactly -1.0.
        {{1, -std::ldexp(1.0, -59)}, too_close},
        {{-1, 1e-17}, too_close},
        {{-1, std::ldexp(1.0, -55)}, too_close},
    };
    for (const auto& [flows, message] : cases) EXPECT_EQ(shown(irr_core(floats(flows))), message) << shown(floats(flows));
}

TEST(CashFlowCore, RuntimeErrorsPassThroughUnchanged) {
    const PyValue text_flow = qor::py::make_list({PyValue::floating(-100.0), qor::py::make_str("110")});
    for (const auto& result : {irr_core(text_flow), npv_value(PyValue::floating(0.1), text_flow),
                               npv_scale(PyValue::floating(0.1), text_flow), irr_core(PyValue::floating(1.0))}) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, qor::py::ErrorKind::Type) << shown(result);
    }
}

TEST(CashFlowCore, PaybackFlows) {
    const std::pair<std::vector<double>, std::string> cases[] = {
        {{-1000, 300, 400, 500}, "2.6"},
        {{-100, 50, 50, 10}, "2.0"},  // recovered exactly at the end of period 2
        {{-1000, 1000}, "1.0"},
        {{-1000, 300, 400}, value_error(not_recovered_message)},
        {{-1000}, value_error(not_recovered_message)},
        {{0, 300}, value_error(first_flow_not_negative_message)},
        {{1000, 300}, value_error(first_flow_not_negative_message)},
        {{-1000, 0, 2000}, value_error(later_flows_not_positive_message)},
        // Every later flow is judged, even after the investment is recovered.
        {{-100, 200, -5}, value_error(later_flows_not_positive_message)},
    };
    for (const auto& [flows, expected] : cases) EXPECT_EQ(shown(payback_flows(floats(flows))), expected) << shown(floats(flows));
}

// ---- The procedures through solve ----------------------------------------------------------

InputEntry rate(const char* name, double x) { return {name, InputValue::floating(x)}; }
InputEntry cash_flows(const std::vector<double>& xs) { return {"cash_flows", InputValue::text(list_text(xs))}; }

struct Figures {
    std::string key;
    std::vector<InputEntry> inputs;
    std::vector<std::pair<std::string, double>> outputs;  // in the answer's order
    bool exact;
};

TEST(CapitalBudgeting, FiguresThroughSolve) {
    const Figures cases[] = {
        {"npv", {rate("rate", 0.1), cash_flows({-1000, 300, 400, 500})}, {{"npv", -21.036814425244188}}, true},
        {"npv", {rate("rate", 0.0), cash_flows({-100, 50, 60})}, {{"npv", 10.0}}, true},
        {"npv", {rate("rate", 0.99), cash_flows({-1000, 300, 400, 500})}, {{"npv", -684.7917271263264}}, true},
        {"npv", {rate("rate", -0.99), cash_flows({-1000, 300, 400, 500})}, {{"npv", 504028999.99999875}}, true},
        {"npv", {rate("rate", 0.5), cash_flows({-1e308, 1e308})}, {{"npv", -3.3333333333333337e307}}, true},
        {"profitability_index",
         {rate("rate", 0.1), cash_flows({-1000, 300, 400, 500})},
         {{"profitability_index", 0.9789631855747558}, {"pv_future", 978.9631855747558}, {"npv", -21.036814425244188}},
         true},
        {"profitability_index",
         {rate("rate", 0.0), cash_flows({-1000, 500, 600})},
         {{"profitability_index", 1.1}, {"pv_future", 1100.0}, {"npv", 100.0}},
         true},
        {"profitability_index",
         {rate("rate", 0.1), cash_flows({-1000, 0})},
         {{"profitability_index", 0.0}, {"pv_future", 0.0}, {"npv", -1000.0}},
         true},
        {"profitability_index",
         {rate("rate", -0.99), cash_flows({-1000, 300, 400, 500})},
         {{"profitability_index", 504029.9999999987}, {"pv_future", 504029999.99999875}, {"npv", 504028999.99999875}},
         true},
        {"payback_period", {cash_flows({-1000, 300, 400, 500})}, {{"payback", 2.6}}, true},
        {"payback_period", {cash_flows({-1000, 1000})}, {{"payback", 1.0}}, true},
        {"payback_period", {cash_flows({-100, 50, 50, 10})}, {{"payback", 2.0}}, true},
        {"mirr",
         {cash_flows({-1000, 300, 400, 500}), rate("finance_rate", 0.1), rate("reinvest_rate", 0.12)},
         {{"mirr", 0.09815669244631553}, {"terminal_value", 1324.3200000000002}, {"pv_outflows", 1000.0}},
         true},
        // A zero flow enters neither sum but still counts in n.
        {"mirr",
         {cash_flows({-1000, 0, 1210}), rate("finance_rate", 0.1), rate("reinvest_rate", 0.1)},
         {{"mirr", 0.10000000000000009}, {"terminal_value", 1210.0}, {"pv_outflows", 1000.0}},
         true},
        // An outflow after the inflow is allowed.
        {"mirr",
         {cash_flows({100, -50}), rate("finance_rate", 0.1), rate("reinvest_rate", 0.12)},
         {{"mirr", 1.4640000000000004}, {"terminal_value", 112.00000000000001}, {"pv_outflows", 45.45454545454545}},
         true},
        {"mirr",
         {cash_flows({-1000, 300, 400, 500}), rate("finance_rate", 0.99), rate("reinvest_rate", -0.99)},
         {{"mirr", -0.20417276882444801}, {"terminal_value", 504.03000000000003}, {"pv_outflows", 1000.0}},
         true},
        {"irr", {cash_flows({-1000, 300, 400, 500})}, {{"irr", 0.08896339469334996}}, false},
        {"irr", {cash_flows({-100, 110})}, {{"irr", 0.1}}, false},
        {"irr", {cash_flows({0, -100, 0, 121})}, {{"irr", 0.1}}, false},
        {"irr", {cash_flows({-100, 100})}, {{"irr", 0.0}}, true},
        {"irr", {cash_flows({-100, 50})}, {{"irr", -0.5}}, true},
        {"irr", {cash_flows({100, -50})}, {{"irr", -0.5}}, true},
        {"irr", {cash_flows({-100, 50, 60})}, {{"irr", 0.0639410298049853}}, false},
        {"irr", {cash_flows({60, 50, -100})}, {{"irr", -0.06009828365835778}}, false},
        {"irr", {cash_flows({-1e308, 1e308, 1e308})}, {{"irr", 0.6180339887498947}}, false},
    };
    for (const Figures& c : cases) {
        const std::string what = request_text(c.key, c.inputs);
        const SolveAnswer answer = ask(c.key, c.inputs);
        ASSERT_EQ(answer.outcome, "SOLVED") << what << "\n  " << answer.message;
        ASSERT_EQ(answer.values.size(), c.outputs.size()) << what;
        for (std::size_t k = 0; k < c.outputs.size(); ++k) {
            EXPECT_EQ(answer.values[k].symbol, c.outputs[k].first) << what;
            expect_close(output(answer, c.outputs[k].first), c.outputs[k].second, c.exact, what);
        }
        ASSERT_TRUE(answer.value) << what;  // the primary output comes first in each of these
        expect_close(*answer.value, c.outputs[0].second, c.exact, what);
    }
}

// Two evaluations of an NPV near zero differ relatively much; measured against the size of
// the flows they agree, so the answer stands.
TEST(CapitalBudgeting, AnNpvOfZeroOrNearlyZeroIsSolved) {
    const SolveAnswer exact_zero = ask("npv", {rate("rate", 0.1), cash_flows({-1000, 1100})});
    EXPECT_EQ(exact_zero.outcome, "SOLVED") << exact_zero.message;
    EXPECT_EQ(output(exact_zero, "npv"), 0.0);

    const std::vector<std::vector<double>> lists = {
        {-1000, 300, 400, 500}, {-100, 110}, {-121, 0, 146.41}, {-100, 50, 60}, {-500, 200, 200, 200}, {60, 50, -100}};
    for (const auto& flows : lists) {
        const SolveAnswer irr = ask("irr", {cash_flows(flows)});
        ASSERT_EQ(irr.outcome, "SOLVED") << list_text(flows) << "\n  " << irr.message;
        const SolveAnswer at_irr = ask("npv", {rate("rate", output(irr, "irr")), cash_flows(flows)});
        EXPECT_EQ(at_irr.outcome, "SOLVED") << list_text(flows) << "\n  " << at_irr.message;
        EXPECT_LT(std::fabs(output(at_irr, "npv")), 1e-12 * 1000) << list_text(flows);
    }
}

coerce::CoercedValue number(double x) { return coerce::CoercedValue::number(x); }

TEST(CapitalBudgeting, ReChecksResiduals) {
    struct Case {
        std::string key;
        CoercedInputs inputs;
        double at_most;
    };
    const std::vector<double> flows = {-1000, 300, 400, 500};
    const Case cases[] = {
        {"npv", coerced({{"rate", number(0.1)}, {"cash_flows", vector(flows)}}), 1e-15},
        {"npv", coerced({{"rate", number(0.1)}, {"cash_flows", vector({-1000, 1100})}}), 1e-15},
        {"irr", coerced({{"cash_flows", vector(flows)}}), 1e-15},
        {"irr", coerced({{"cash_flows", vector({-100, 110})}}), 1e-15},
        {"profitability_index", coerced({{"rate", number(0.1)}, {"cash_flows", vector(flows)}}), 0.0},
        {"payback_period", coerced({{"cash_flows", vector(flows)}}), 0.0},
        {"mirr",
         coerced({{"cash_flows", vector(flows)}, {"finance_rate", number(0.1)}, {"reinvest_rate", number(0.12)}}),
         0.0},
    };
    for (const Case& c : cases) {
        const ProcedureOutcome outcome = dispatch_native(c.key, c.inputs);
        ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs) << c.key;
        EXPECT_LE(outcome.residual(), c.at_most) << c.key;
    }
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
    const std::vector<double> flows = {-1000, 300, 400, 500};
    struct Case {
        std::string key;
        CoercedInputs inputs;
        std::string message;
    };
    const Case cases[] = {
        {"npv", coerced({{"rate", number(1.0)}, {"cash_flows", vector(flows)}}), rate_range},
        {"npv", coerced({{"rate", number(-1.0)}, {"cash_flows", vector({5})}}), rate_range},
        {"npv", coerced({{"rate", number(inf)}, {"cash_flows", vector(flows)}}), "rate must be a finite number"},
        {"npv", coerced({{"rate", coerce::CoercedValue::boolean(true)}, {"cash_flows", vector(flows)}}),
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
        {"mirr",
         coerced({{"cash_flows", vector({5})}, {"finance_rate", number(1.0)}, {"reinvest_rate", number(1.0)}}),
         too_few},
        {"mirr",
         coerced({{"cash_flows", vector({100, 200})}, {"finance_rate", number(1.0)}, {"reinvest_rate", number(1.0)}}),
         "finance_rate must be a decimal rate between -1 and 1 (write 5% or 0.05)"},
        {"mirr",
         coerced({{"cash_flows", vector({100, 200})}, {"finance_rate", number(nan)}, {"reinvest_rate", number(0.1)}}),
         "finance_rate must be a finite number"},
        {"mirr",
         coerced({{"cash_flows", vector({100, 200})}, {"finance_rate", number(0.1)}, {"reinvest_rate", number(-1.0)}}),
         "reinvest_rate must be a decimal rate between -1 and 1 (write 5% or 0.05)"},
        {"mirr",
         coerced({{"cash_flows", vector({100, 200})}, {"finance_rate", number(0.1)}, {"reinvest_rate", number(0.12)}}),
         both_ways},
        {"mirr",
         coerced({{"cash_flows", vector({-100, -200})}, {"finance_rate", number(0.1)}, {"reinvest_rate", number(0.12)}}),
         both_ways},
        {"mirr",
         coerced({{"cash_flows", vector({0, 0})}, {"finance_rate", number(0.1)}, {"reinvest_rate", number(0.12)}}),
         both_ways},
        {"irr", coerced({{"cash_flows", vector({5})}}), too_few},
        {"irr", coerced({{"cash_flows", vector({-100, nan})}}), not_finite},
        {"irr", coerced({{"cash_flows", vector({-100, 230, -132})}}),
         "the cash flows change sign 2 times: the internal rate of return is not unique, so none is given"},
        {"irr", coerced({{"cash_flows", vector({100, 200, 300})}}), std::string(no_sign_change_message)},
        {"irr", coerced({{"cash_flows", vector({1, -1e-20})}}), std::string(too_close_to_minus_100_message)},
    };
    for (const Case& c : cases) {
        const ProcedureOutcome outcome = dispatch_native(c.key, c.inputs);
        ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::message) << c.key << ": " << c.message;
        EXPECT_EQ(outcome.message_text(), c.message) << c.key;
    }
}

// The documented questions that are refused, as requests: the refusal reaches the user.
TEST(CapitalBudgeting, DocumentedRefusalsThroughSolve) {
    struct Case {
        std::string key;
        std::vector<InputEntry> inputs;
        std::string message;  // empty: only the status is pinned
    };
    const Case cases[] = {
        {"npv", {rate("rate", 0.1), cash_flows({-1000})}, ""},
        {"profitability_index",
         {rate("rate", 0.1), cash_flows({1000, 300, 400, 500})},
         "Profitability index: the first cash flow (the investment at time 0) must be negative."},
        {"payback_period",
         {cash_flows({-1000, 300, 400})},
         "Payback period: the investment is not recovered within the cash flows given."},
        {"mirr",
         {cash_flows({100, 200}), rate("finance_rate", 0.1), rate("reinvest_rate", 0.12)},
         "Modified internal rate of return: the cash flows need at least one inflow and one outflow."},
        {"irr",
         {cash_flows({-100, 230, -132})},
         "Internal rate of return: the cash flows change sign 2 times: the internal rate of return is not unique, so "
         "none is given."},
        {"irr",
         {cash_flows({100, 200, 300})},
         "Internal rate of return: the cash flows never change sign: there is no internal rate of return."},
    };
    for (const Case& c : cases) {
        const SolveAnswer answer = ask(c.key, c.inputs);
        EXPECT_EQ(answer.outcome, "INVALID_INPUT") << request_text(c.key, c.inputs);
        if (!c.message.empty()) {
            EXPECT_EQ(answer.message, c.message);
        }
    }
    EXPECT_EQ(ask("npv", {cash_flows({-1000, 300, 400, 500})}).outcome, "NEEDS_INPUT");
}

// Extreme inputs end in an answer, a message or the status their arithmetic leads to, and
// in reasonable time; never in a crash or a hang.
TEST(CapitalBudgeting, ExtremeInputs) {
    std::vector<double> alternating(10000, 1.0);
    for (std::size_t k = 0; k < alternating.size(); k += 2) alternating[k] = -1.0;
    const std::vector<double> long_flows = repeated(-1000, 100, 10000);
    struct Case {
        std::string key;
        std::vector<InputEntry> inputs;
        std::string outcome;
    };
    const Case cases[] = {
        {"irr", {cash_flows(long_flows)}, "SOLVED"},
        // The re-check's direct sum discounts by (1 + rate)^-t, which underflows harmlessly
        // where (1 + rate)^t would overflow.
        {"npv", {rate("rate", 0.1), cash_flows(long_flows)}, "SOLVED"},
        {"npv", {rate("rate", 0.99), cash_flows(long_flows)}, "SOLVED"},
        {"profitability_index", {rate("rate", 0.99), cash_flows(long_flows)}, "SOLVED"},
        {"payback_period", {cash_flows(long_flows)}, "SOLVED"},
        {"irr", {cash_flows(alternating)}, "INVALID_INPUT"},
        {"irr", {cash_flows({-1, 1e-17})}, "INVALID_INPUT"},
        // Results beyond the float range: the power overflows, or the nested sum's running
        // total does although the NPV itself would fit.
        {"mirr",
         {cash_flows(long_flows), rate("finance_rate", 0.1), rate("reinvest_rate", 0.12)},
         "INTERNAL_ERROR"},
        {"irr", {cash_flows(repeated(-1, 1e-20, 10000))}, "INTERNAL_ERROR"},
        {"npv", {rate("rate", -0.99), cash_flows(long_flows)}, "INTERNAL_ERROR"},
        {"npv", {rate("rate", 0.1), cash_flows({-1e308, 1e308, 1e308})}, "INTERNAL_ERROR"},
        {"npv", {rate("rate", 0.99), cash_flows({-1e308, 1e308, 1e308})}, "SOLVED"},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const SolveAnswer answer = ask(c.key, c.inputs);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(answer.outcome, c.outcome) << request_text(c.key, c.inputs) << "\n  " << answer.message;
        EXPECT_LT(seconds, 30.0) << request_text(c.key, c.inputs);
    }
    EXPECT_NEAR(output(ask("irr", {cash_flows(long_flows)}), "irr"), 0.1, 1e-14);
    EXPECT_EQ(output(ask("payback_period", {cash_flows(long_flows)}), "payback"), 10.0);
}

}  // namespace
}  // namespace valmora
