#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures/kernels/cash_flows.h"
#include "py/function.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;

PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }

PyValue ints(std::initializer_list<std::int64_t> xs) {
    std::vector<PyValue> items;
    for (const std::int64_t x : xs) items.push_back(PyValue::integer(x));
    return qor::py::make_list(std::move(items));
}

std::string value_error(std::string_view message) { return "Value(\"" + std::string(message) + "\")"; }

double as_double(const PyResult<PyValue>& result) {
    if (!result || !result->is(qor::py::Kind::Float)) {
        ADD_FAILURE() << "not a float: " << shown(result);
        return nan;
    }
    return result->as_float();
}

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

// Flows at the given periods, zero at every other one up to the last.
PyValue flows_at(std::initializer_list<std::pair<std::size_t, double>> placed) {
    std::vector<double> flows;
    for (const auto& [t, cf] : placed) {
        if (flows.size() <= t) flows.resize(t + 1, 0.0);
        flows[t] = cf;
    }
    return floats(flows);
}

TEST(CashFlowCore, NpvPolynomialKeepsTermsWhosePowersLeaveTheDoubles) {
    // 0.5 ** t is zero in doubles from t = 1076 on and subnormal from t = 1023 on; a flow
    // large enough brings its term back among the ordinary doubles, a small one leaves it
    // where it is, and the later powers that vanish take no term with them.
    struct Case {
        PyValue flows;
        double v;
        double expected;
    };
    const Case cases[] = {
        {flows_at({{1100, 0x1p1000}}), 0.5, 0x1p-100},
        {flows_at({{1080, 3.0}, {1100, 0x1p1000}}), 0.5, 0x1p-100},
        {flows_at({{1030, 0x1p1000}, {1100, 0x1p1000}, {1200, 1.0}}), 0.5, 0x1p-30 + 0x1p-100},
        {flows_at({{1040, 3.0}}), 0.5, 0x1.8p-1039},
        {flows_at({{2100, 0x1p1000}}), 0.5, 0.0},
    };
    for (const Case& c : cases) {
        const PyValue p = npv_polynomial(c.flows);
        EXPECT_EQ(as_double(qor::py::call_value(p, PyValue::floating(c.v))), c.expected) << c.expected;
    }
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
        expect_close(as_double(irr_core(floats(c.flows))), c.rate, shown(floats(c.flows)), c.exact);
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
    for (const auto& [flows, expected] : cases) {
        const PyValue list = floats(flows);
        EXPECT_EQ(shown(payback_flows(list)), expected) << shown(list);
        // A tuple's later flows are read where they stand too, with the same answers.
        EXPECT_EQ(shown(payback_flows(qor::py::make_tuple(list.as_list().items))), expected) << shown(list);
    }
}

// The NPV of the later flows is the NPV of the same list with 0.0 in place of CF0, bit for
// bit and error for error.
TEST(CashFlowCore, LaterFlowsNpvCountsTheFirstFlowAsZero) {
    const std::pair<double, std::vector<double>> cases[] = {
        {0.1, {-1000, 300, 400, 500}}, {0.0, {-100, 50, 60}}, {0.07, {5}},
        {0.1, {}},                     {-1.0, {-100, 50}},    {-0.5, {3, 1e308, 1e308}},
    };
    for (const auto& [rate, flows] : cases) {
        std::vector<double> zero_first = flows;
        if (!zero_first.empty()) zero_first.front() = 0.0;
        if (zero_first.empty()) zero_first.push_back(0.0);
        const PyValue r = PyValue::floating(rate);
        EXPECT_EQ(shown(later_flows_npv(r, floats(flows))), shown(npv_value(r, floats(zero_first)))) << shown(floats(flows));
    }
}

}  // namespace
}  // namespace valmora
