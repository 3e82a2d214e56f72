#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "procedures/kernels/annuity_factors.h"
#include "py/function.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using qor::py::make_str;

TEST(AnnuityFactors, TimingReadsOnlyTheTwoDeclaredTexts) {
    const auto due = require_timing(make_str("due"));
    const auto ordinary = require_timing(make_str("ordinary"));
    ASSERT_TRUE(due && ordinary);
    EXPECT_EQ(qor::py::value_repr(*due), "1");
    EXPECT_EQ(qor::py::value_repr(*ordinary), "0");
    for (const PyValue& refused : {make_str("Due"), make_str("end"), make_str(""), make_str("due "), PyValue::integer(1),
                                   PyValue::boolean(true), PyValue::none()}) {
        const auto result = require_timing(refused);
        ASSERT_FALSE(result) << qor::py::value_repr(refused);
        EXPECT_EQ(result.error().kind, ErrorKind::Value);
        EXPECT_EQ(result.error().message, timing_message);
    }
}

struct FactorCase {
    bool present;  // annuity_present_value, else annuity_future_value_factor
    PyValue payment, rate, periods, due;
    const char* repr;  // the exact result, int or float
};

TEST(AnnuityFactors, ValuesKeepTheRuntimesKindsAndOrder) {
    const FactorCase cases[] = {
        // A rate of exactly zero takes the periods themselves, either sign of zero.
        {true, F(100.0), F(0.0), I(10), I(0), "1000.0"},
        {true, F(100.0), F(-0.0), I(10), I(1), "1000.0"},
        {false, F(100.0), F(0.0), I(10), I(1), "1000.0"},
        // All-int operands stay ints through the zero-rate branch: the timing multiplies by the int 1.
        {true, I(100), I(0), I(10), I(0), "1000"},
        {false, I(100), I(0), I(10), I(1), "1000"},
        {true, F(263.8), F(0.05), I(4), I(0), "935.4217429980314"},
        {true, F(263.8), F(0.05), I(4), I(1), "982.192830147933"},
        {false, F(1.0), F(0.05), I(10), I(0), "12.57789253554884"},
        {false, F(100.0), F(0.05), I(10), I(0), "1257.789253554884"},
        {false, F(100.0), F(0.05), I(10), I(1), "1320.6787162326282"},
        // Any truthy flag counts as due.
        {false, F(100.0), F(0.05), I(10), make_str("yes"), "1320.6787162326282"},
    };
    for (const FactorCase& c : cases) {
        const auto result = c.present ? annuity_present_value(c.payment, c.rate, c.periods, c.due)
                                      : annuity_future_value_factor(c.payment, c.rate, c.periods, c.due);
        ASSERT_TRUE(result) << c.repr;
        EXPECT_EQ(qor::py::value_repr(*result), c.repr);
    }
}

TEST(AnnuityFactors, PowerFailuresReachTheCaller) {
    EXPECT_EQ(annuity_future_value_factor(F(100.0), F(0.99), I(2000), I(0)).error().kind, ErrorKind::Overflow);
    EXPECT_EQ(annuity_present_value(F(100.0), F(-0.99), I(155), I(0)).error().kind, ErrorKind::Overflow);
    EXPECT_TRUE(annuity_present_value(F(100.0), F(-0.99), I(154), I(0)));
    EXPECT_EQ(annuity_present_value(F(100.0), F(-1.0), I(10), I(0)).error().kind, ErrorKind::ZeroDivision);
}

TEST(AnnuityFactors, RateGapSignsAndOverflow) {
    const PyValue gap =
        annuity_rate_gap(PyValue::floating(263.8), PyValue::integer(4), PyValue::integer(0), PyValue::floating(1000.0));
    const auto at = [&](double rate) { return qor::py::call_value(gap, PyValue::floating(rate)); };
    EXPECT_EQ(qor::py::value_repr(*at(0.0)), "55.200000000000045");
    EXPECT_GT(at(0.02)->as_float(), 0.0);
    EXPECT_LT(at(0.03)->as_float(), 0.0);
    EXPECT_LT(std::fabs(at(0.021844019077514466)->as_float()), 1e-9);
    // The captures are read, never changed: the same call gives the same gap again.
    EXPECT_EQ(qor::py::value_repr(*at(0.0)), "55.200000000000045");

    const PyValue long_gap =
        annuity_rate_gap(PyValue::floating(263.8), PyValue::integer(200), PyValue::integer(0), PyValue::floating(1000.0));
    EXPECT_EQ(qor::py::call_value(long_gap, PyValue::floating(-0.99))->as_float(), inf);

    const auto without_rate = gap.as_function().call({});
    ASSERT_FALSE(without_rate);
    EXPECT_EQ(without_rate.error().kind, ErrorKind::Type);
    const PyValue zero_rate_gap =
        annuity_rate_gap(PyValue::floating(100.0), PyValue::integer(10), PyValue::integer(0), PyValue::floating(0.0));
    EXPECT_EQ(qor::py::call_value(zero_rate_gap, PyValue::floating(-1.0)).error().kind, ErrorKind::ZeroDivision);
}

// ---- near a zero rate ----

struct ExactFactors {
    double present, future;
};

// The factors of a payment of 1 at the double `rate` itself, computed exactly: (1 + rate)^n by
// repeated squaring, then (1 - (1 + rate)^-n) / rate and ((1 + rate)^n - 1) / rate, times
// (1 + rate) when due, rounded to doubles only at the end.
ExactFactors exact_factors(double rate, std::int64_t periods, bool due) {
    const mpq_class r(rate);
    mpq_class base = 1 + r;
    mpq_class grown = 1;
    for (std::int64_t n = periods; n > 0; n >>= 1) {
        if (n & 1) grown *= base;
        if (n > 1) base *= base;
    }
    const mpq_class timing = due ? mpq_class(1 + r) : mpq_class(1);
    const mpq_class present = (1 - 1 / grown) / r * timing;
    const mpq_class future = (grown - 1) / r * timing;
    return {present.get_d(), future.get_d()};
}

void expect_exact_factors(double rate, std::int64_t periods) {
    for (const bool due : {false, true}) {
        const std::string what = "rate " + shown(F(rate)) + ", " + std::to_string(periods) + (due ? " due" : " ordinary");
        const ExactFactors exact = exact_factors(rate, periods, due);
        const auto present = annuity_present_value(F(1.0), F(rate), I(periods), I(due));
        const auto future = annuity_future_value_factor(F(1.0), F(rate), I(periods), I(due));
        ASSERT_TRUE(present && future) << what;
        expect_close(present->as_float(), exact.present, what + ": present value");
        expect_close(future->as_float(), exact.future, what + ": future value");
    }
}

// Rates so small that 1 + rate has lost most of their digits still value the payments to 12
// digits, over few periods or many.
TEST(AnnuityFactors, NearAZeroRateTheFactorsMatchExactRationals) {
    const std::pair<double, std::int64_t> cases[] = {
        {1e-15, 1}, {1e-15, 10}, {1e-15, 360}, {1e-15, 100000}, {1e-12, 1}, {1e-12, 10}, {1e-12, 360}, {1e-12, 100000},
        {1e-9, 1},  {1e-9, 10},  {1e-9, 360},  {1e-9, 100000},  {1e-6, 1},  {1e-6, 10},  {1e-6, 360},  {1e-6, 100000},
    };
    for (const auto& [rate, periods] : cases) expect_exact_factors(rate, periods);
}

}  // namespace
}  // namespace valmora
