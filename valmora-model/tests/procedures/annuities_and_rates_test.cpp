#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/solve.h"
#include "json/json.h"
#include "lib/model.h"
#include "procedures/solve_requests.h"
#include "procedures/kernels/annuity_factors.h"
#include "solving/dispatch.h"
#include "py/objects.h"
#include "py/work_limit.h"

namespace valmora {
namespace {

using namespace procedure_tests;

using qor::engine::SolveAnswer;
using qor::py::ErrorKind;
using qor::coerce::InputEntry;
using qor::coerce::InputValue;
using qor::py::make_str;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();


double number_of(const qor::json::JsonValue& value) { return std::stod(std::string(value.number_text())); }

// The outputs of a solved request, in the answer's order, after checking that they are
// named as expected and written as floats.
std::vector<double> solved_outputs(const std::string& key, const std::vector<InputEntry>& inputs,
                                   const std::vector<std::string>& symbols) {
    const std::string what = request_text(key, inputs);
    const SolveAnswer answer = ask(key, inputs);
    EXPECT_EQ(answer.outcome, "SOLVED") << what << ": " << answer.message;
    std::vector<double> values;
    if (answer.outcome != "SOLVED") return values;
    EXPECT_EQ(answer.values.size(), symbols.size()) << what;
    for (std::size_t k = 0; k < answer.values.size() && k < symbols.size(); ++k) {
        EXPECT_EQ(answer.values[k].symbol, symbols[k]) << what;
        EXPECT_NE(answer.values[k].value.number_text().find_first_of(".e"), std::string_view::npos) << what;
        values.push_back(number_of(answer.values[k].value));
    }
    EXPECT_TRUE(answer.value && !values.empty() && *answer.value == values.front()) << what << " (primary)";
    return values;
}

const std::vector<std::string>& outputs_of(const std::string& key) {
    static const std::vector<std::string> rate = {"rate"};
    static const std::vector<std::string> future_value = {"future_value"};
    static const std::vector<std::string> both_values = {"present_value", "future_value"};
    static const std::vector<std::string> present_value = {"present_value"};
    static const std::vector<std::string> effective = {"effective_rate", "periodic_rate"};
    static const std::vector<std::string> amount = {"amount", "interest"};
    if (key == "annuity_rate") return rate;
    if (key == "future_value_annuity") return future_value;
    if (key == "growing_annuity") return both_values;
    if (key == "growing_perpetuity") return present_value;
    if (key == "effective_annual_rate") return effective;
    return amount;
}

struct ValueCase {
    std::string key;
    std::vector<InputEntry> inputs;
    std::vector<double> outputs;  // in the answer's order
    bool exact = false;           // only correctly rounded steps: the bits are fixed
};

TEST(AnnuitiesAndRates, SolvedValues) {
    const std::vector<ValueCase> cases = {
        {"annuity_rate", {num("present_value", 1000), num("payment", 263.8), num("periods", 4)}, {0.021844019077514466}},
        {"annuity_rate", {num("present_value", 1000), num("payment", 263.8), num("periods", 4), text("timing", "due")},
         {0.03704083696593806}},
        {"annuity_rate", {num("present_value", 1000), num("payment", 1000), num("periods", 2)}, {0.6180339887498949}},
        {"annuity_rate", {num("present_value", 1000), num("payment", 1), num("periods", 100000)}, {0.001}},
        // No interest at all: the gap at the first midpoint 0.0 is exactly 0, which moves the
        // upper end; the search then settles where the computed present value crosses, a
        // hair below zero. Near zero the present value keeps all its digits, so that hair is
        // within a few doubles of 0 (the closed form alone settled at -2.757e-10).
        {"annuity_rate", {num("present_value", 1000), num("payment", 250), num("periods", 4)}, {-5.5511151231257827e-17}},
        {"annuity_rate", {num("present_value", 1000), num("payment", 500), num("periods", 2), text("timing", "due")},
         {-7.8504622934188746e-17}},

        {"future_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10)}, {1257.789253554884}},
        {"future_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10), text("timing", "due")},
         {1320.6787162326282}},
        {"future_value_annuity", {num("payment", 100), num("rate", 0), num("periods", 10)}, {1000}, true},
        {"future_value_annuity", {num("payment", 100), num("rate", 1e-20), num("periods", 10), text("timing", "due")},
         {1000}, true},
        {"future_value_annuity", {num("payment", 100), num("rate", -0.99), num("periods", 100000)}, {101.01010101010101}},
        {"future_value_annuity", {num("payment", -100), num("rate", 0.05), num("periods", 10)}, {-1257.789253554884}},

        {"growing_annuity", {num("first_payment", 1), num("rate", 0.08), num("growth", 0.03), num("periods", 10)},
         {7.550133691149121, 16.300172358573302}},
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.08), num("growth", 0.03), num("periods", 10)},
         {7550.133691149122, 16300.172358573303}},
        {"growing_annuity", {num("first_payment", -1000), num("rate", 0.08), num("growth", 0.03), num("periods", 10)},
         {-7550.133691149122, -16300.172358573303}},
        // Equal rates, and rates within 1e-15 of each other, take n C / (1 + r).
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.05), num("growth", 0.05), num("periods", 10)},
         {9523.809523809523, 15513.28215978516}},
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.05), num("growth", 0.05 + 5e-16), num("periods", 10)},
         {9523.809523809523, 15513.28215978516}},
        {"growing_annuity", {num("first_payment", 1000), num("rate", -0.5), num("growth", 0.5), num("periods", 10)},
         {59048000.0, 57664.0625}},
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.9), num("growth", 0), num("periods", 1000)},
         {1111.111111111111, 6.30025957990293e+281}},

        {"growing_perpetuity", {num("first_payment", 100), num("rate", 0.08), num("growth", 0.03)}, {2000}, true},
        {"growing_perpetuity", {num("first_payment", 100), num("rate", 0.9999999999999999), num("growth", -0.9999999999999999)},
         {50.00000000000001}},

        {"effective_annual_rate", {num("rate", 0.06), num("periods_per_year", 12)}, {0.06167781186449828, 0.005}},
        {"effective_annual_rate", {num("rate", 0.1), num("periods_per_year", 2)}, {0.10250000000000004, 0.05}, true},
        {"effective_annual_rate", {num("rate", 0.999), num("periods_per_year", 100000)}, {1.7155513547341634, 9.99e-06}},
        {"effective_annual_rate", {num("rate", -0.999), num("periods_per_year", 1)}, {-0.999, -0.999}, true},

        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 2)}, {1102.5, 102.5}, true},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 2), num("periods_per_year", 1)},
         {1102.5, 102.5}, true},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 10), num("periods_per_year", 12)},
         {1000 * 1.64700949769028, 1000 * 1.64700949769028 - 1000}},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 0), num("periods_per_year", 12)},
         {1000, 0}, true},
        {"compound_interest", {num("principal", 1000), num("rate", -0.05), num("years", 2)}, {902.5, -97.5}, true},
        // A strong negative rate over a long horizon underflows to nothing, without an error.
        {"compound_interest", {num("principal", 1000), num("rate", -0.9), num("years", 1000)}, {0, -1000}, true},
        // So long a horizon that m t is infinite: a growth factor of exactly 1 keeps the principal.
        {"compound_interest", {num("principal", 1000), num("rate", 0), num("years", 1e308), num("periods_per_year", 100000)},
         {1000, 0}, true},

        {"continuous_compounding", {num("principal", 1000), num("rate", 0.05), num("years", 10)},
         {1000 * std::exp(0.5), 1000 * std::exp(0.5) - 1000}},
        {"continuous_compounding", {num("principal", 500), num("rate", 0.08), num("years", 2.5)},
         {610.701379080085, 110.70137908008496}},
        {"continuous_compounding", {num("principal", 1000), num("rate", 0.05), num("years", 0)}, {1000, 0}, true},
        {"continuous_compounding", {num("principal", 1000), num("rate", -0.05), num("years", 2)},
         {1000 * std::exp(-0.1), 1000 * std::exp(-0.1) - 1000}},
        {"continuous_compounding", {num("principal", 1000), num("rate", -0.9), num("years", 1000)}, {0, -1000}, true},
    };
    for (const ValueCase& c : cases) {
        const std::string what = request_text(c.key, c.inputs);
        const std::vector<double> values = solved_outputs(c.key, c.inputs, outputs_of(c.key));
        ASSERT_EQ(values.size(), c.outputs.size()) << what;
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (c.exact || c.outputs[k] == 0.0) {
                EXPECT_EQ(values[k], c.outputs[k]) << what << " output " << k;
            } else {
                EXPECT_LE(std::fabs(values[k] - c.outputs[k]), 1e-12 * std::fabs(c.outputs[k]))
                    << what << " output " << k << ": " << values[k] << " vs " << c.outputs[k];
            }
        }
    }
}

// The answers of related procedures undo each other: the rate found for an annuity values
// the payments at the present value it was given; the future value of an annuity calls for
// the same payment from a sinking fund; the effective rate of a nominal rate gives that
// nominal rate back, and one year of compounding earns it.
TEST(AnnuitiesAndRates, AnswersAgreeWithTheirInverses) {
    struct RateCase {
        double present_value, payment, periods;
        const char* timing;
    };
    for (const RateCase& c : {RateCase{1000, 263.8, 4, "ordinary"}, RateCase{1000, 263.8, 4, "due"},
                              RateCase{25000, 300, 120, "ordinary"}, RateCase{500, 1, 1000, "due"},
                              RateCase{1000, 10, 50, "ordinary"}}) {
        const std::vector<InputEntry> given = {num("present_value", c.present_value), num("payment", c.payment),
                                               num("periods", c.periods), text("timing", c.timing)};
        const std::vector<double> rate = solved_outputs("annuity_rate", given, {"rate"});
        ASSERT_EQ(rate.size(), 1u) << request_text("annuity_rate", given);
        const std::vector<double> value = solved_outputs(
            "present_value_annuity",
            {num("payment", c.payment), num("rate", rate[0]), num("periods", c.periods), text("timing", c.timing)},
            {"present_value"});
        ASSERT_EQ(value.size(), 1u);
        EXPECT_NEAR(value[0], c.present_value, 1e-9 * c.present_value) << request_text("annuity_rate", given);
    }

    for (const char* timing : {"ordinary", "due"}) {
        const std::vector<double> future_value = solved_outputs(
            "future_value_annuity", {num("payment", 250), num("rate", 0.04), num("periods", 30), text("timing", timing)},
            {"future_value"});
        ASSERT_EQ(future_value.size(), 1u);
        const std::vector<double> payment = solved_outputs(
            "sinking_fund", {num("future_value", future_value[0]), num("rate", 0.04), num("periods", 30), text("timing", timing)},
            {"payment"});
        ASSERT_EQ(payment.size(), 1u);
        EXPECT_NEAR(payment[0], 250, 1e-12 * 250) << timing;
    }

    for (const double periods_per_year : {1.0, 4.0, 12.0, 365.0}) {
        const std::vector<double> effective =
            solved_outputs("effective_annual_rate", {num("rate", 0.07), num("periods_per_year", periods_per_year)},
                           {"effective_rate", "periodic_rate"});
        ASSERT_EQ(effective.size(), 2u);
        const std::vector<double> nominal = solved_outputs(
            "nominal_rate", {num("effective_rate", effective[0]), num("periods_per_year", periods_per_year)},
            {"nominal_rate", "periodic_rate"});
        ASSERT_EQ(nominal.size(), 2u);
        EXPECT_NEAR(nominal[0], 0.07, 1e-12) << periods_per_year;
        const std::vector<double> one_year = solved_outputs(
            "compound_interest",
            {num("principal", 1000), num("rate", 0.07), num("years", 1), num("periods_per_year", periods_per_year)},
            {"amount", "interest"});
        ASSERT_EQ(one_year.size(), 2u);
        EXPECT_NEAR(one_year[1], 1000 * effective[0], 1e-9) << periods_per_year;
    }
}

struct RefusalCase {
    std::string key;
    std::vector<InputEntry> inputs;
    std::string message;
};

TEST(AnnuitiesAndRates, RefusalsInTheOrderOfTheChecks) {
    const std::string rate_of = "Interest rate of an annuity: ";
    const std::string fva = "Future value of an annuity: ";
    const std::string growing = "Present and future value of a growing annuity: ";
    const std::string perpetuity = "Present value of a growing perpetuity: ";
    const std::string ear = "Effective annual rate: ";
    const std::string ci = "Compound interest: ";
    const std::string cc = "Continuous compounding: ";
    const std::string rate_m1_1 = "rate must be a decimal rate between -1 and 1 (write 5% or 0.05).";
    const std::string growth_m1_1 = "growth must be a decimal rate between -1 and 1 (write 5% or 0.05).";
    const std::string no_rate = rate_of + "no rate between -99% and 99% per period gives this present value.";
    const std::string infinite = perpetuity + "the discount rate must exceed the growth rate (otherwise the value is infinite).";
    const std::vector<RefusalCase> cases = {
        {"annuity_rate", {num("present_value", 0), num("payment", 263.8), num("periods", 0)},
         rate_of + "present_value must be positive."},
        {"annuity_rate", {num("present_value", 1000), num("payment", -1), num("periods", 0)}, rate_of + "payment must be positive."},
        {"annuity_rate", {num("present_value", 1000), num("payment", 263.8), num("periods", 0)},
         rate_of + "periods must be at least 1."},
        {"annuity_rate", {num("present_value", 1000), num("payment", 263.8), num("periods", 4.5)},
         rate_of + "periods must be a whole number."},
        {"annuity_rate", {num("present_value", 1000), num("payment", 263.8), num("periods", 100001)},
         rate_of + "periods must be at most 100000."},
        // Even at -99% one payment of 1 is worth only 100.
        {"annuity_rate", {num("present_value", 1000), num("payment", 1), num("periods", 1)}, no_rate},
        // Even at 99% the payments are worth more than 1000.
        {"annuity_rate", {num("present_value", 1000), num("payment", 1000), num("periods", 100000)}, no_rate},
        // A single payment due now is worth itself at every rate: no rate is singled out.
        {"annuity_rate", {num("present_value", 1000), num("payment", 1000), num("periods", 1), text("timing", "due")}, no_rate},
        {"annuity_rate", {num("present_value", 5e-324), num("payment", 1e308), num("periods", 100000), text("timing", "due")},
         no_rate},

        {"future_value_annuity", {num("payment", 100), num("rate", 1), num("periods", 0)}, fva + rate_m1_1},
        {"future_value_annuity", {num("payment", 100), num("rate", -1), num("periods", 10)}, fva + rate_m1_1},
        {"future_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 0)}, fva + "periods must be at least 1."},
        {"future_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10.5)},
         fva + "periods must be a whole number."},

        {"growing_annuity", {num("first_payment", 1000), num("rate", 1), num("growth", 1), num("periods", 10)}, growing + rate_m1_1},
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.08), num("growth", -1), num("periods", 10)},
         growing + growth_m1_1},
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.08), num("growth", 0.03), num("periods", 100001)},
         growing + "periods must be at most 100000."},

        {"growing_perpetuity", {num("first_payment", 100), num("rate", 0), num("growth", 0.08)},
         perpetuity + "rate must be a decimal rate between 0 and 1 (write 5% or 0.05)."},
        {"growing_perpetuity", {num("first_payment", 100), num("rate", 1), num("growth", 0.08)},
         perpetuity + "rate must be a decimal rate between 0 and 1 (write 5% or 0.05)."},
        {"growing_perpetuity", {num("first_payment", 100), num("rate", 0.5), num("growth", 1)}, perpetuity + growth_m1_1},
        {"growing_perpetuity", {num("first_payment", 100), num("rate", 0.03), num("growth", 0.08)}, infinite},
        {"growing_perpetuity", {num("first_payment", 100), num("rate", 0.05), num("growth", 0.05)}, infinite},

        {"effective_annual_rate", {num("rate", 1), num("periods_per_year", 100001)}, ear + rate_m1_1},
        {"effective_annual_rate", {num("rate", -1), num("periods_per_year", 12)}, ear + rate_m1_1},
        {"effective_annual_rate", {num("rate", 0.06), num("periods_per_year", 100001)},
         ear + "periods_per_year must be at most 100000."},

        {"compound_interest", {num("principal", 0), num("rate", 5), num("years", -1), num("periods_per_year", 100001)},
         ci + "principal must be positive."},
        {"compound_interest", {num("principal", 1000), num("rate", 1), num("years", -1), num("periods_per_year", 100001)},
         ci + rate_m1_1},
        {"compound_interest", {num("principal", 1000), num("rate", -1), num("years", 2)}, ci + rate_m1_1},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", -1), num("periods_per_year", 100001)},
         ci + "years must not be negative."},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 2), num("periods_per_year", 100001)},
         ci + "periods_per_year must be at most 100000."},

        {"continuous_compounding", {num("principal", 0), num("rate", 0.05), num("years", 10)}, cc + "principal must be positive."},
        {"continuous_compounding", {num("principal", 1000), num("rate", -1), num("years", -1)}, cc + rate_m1_1},
        {"continuous_compounding", {num("principal", 1000), num("rate", 0.05), num("years", -1)},
         cc + "years must not be negative."},
    };
    for (const RefusalCase& c : cases) {
        const SolveAnswer answer = ask(c.key, c.inputs);
        EXPECT_EQ(answer.outcome, "INVALID_INPUT") << request_text(c.key, c.inputs);
        EXPECT_EQ(answer.message, c.message) << request_text(c.key, c.inputs);
    }
}

// What the engine's input reading keeps from the solvers (non-finite numbers, counts below
// the declared minimum or not whole, other timings) the solvers still refuse when called
// directly, in the order of their inputs.
TEST(AnnuitiesAndRates, SolversRefuseWhatTheInputReadingWouldStop) {
    const auto f = PyValue::floating;
    const auto i = PyValue::integer;
    struct DirectCase {
        std::string key;
        std::vector<PyValue> arguments;
        std::string message;
    };
    const std::string timing(timing_message);
    const std::vector<DirectCase> cases = {
        {"annuity_rate", {f(nan), f(263.8), i(4), make_str("ordinary")}, "present_value must be a finite number"},
        {"annuity_rate", {f(1000.0), f(inf), i(4), make_str("ordinary")}, "payment must be a finite number"},
        {"annuity_rate", {f(1000.0), f(263.8), f(inf), make_str("ordinary")}, "periods must be a whole number"},
        {"annuity_rate", {f(1000.0), f(263.8), i(4), make_str("sometimes")}, timing},
        {"future_value_annuity", {f(-inf), f(0.05), i(10), make_str("due")}, "payment must be a finite number"},
        {"future_value_annuity", {f(100.0), f(nan), i(10), make_str("due")}, "rate must be a finite number"},
        {"future_value_annuity", {f(100.0), f(0.05), i(10), make_str("sometimes")}, timing},
        {"future_value_annuity", {f(100.0), f(0.05), i(10), make_str("Due")}, timing},
        {"growing_annuity", {f(nan), f(0.08), f(0.03), i(10)}, "first_payment must be a finite number"},
        {"growing_annuity", {f(1.0), f(inf), f(0.03), i(10)}, "rate must be a finite number"},
        {"growing_annuity", {f(1.0), f(0.08), f(-inf), i(10)}, "growth must be a finite number"},
        {"growing_annuity", {f(1.0), f(0.08), f(0.03), i(0)}, "periods must be at least 1"},
        {"growing_annuity", {f(1.0), f(0.08), f(0.03), f(2.5)}, "periods must be a whole number"},
        {"growing_perpetuity", {f(inf), f(0.08), f(0.03)}, "first_payment must be a finite number"},
        {"growing_perpetuity", {f(100.0), f(nan), f(0.03)}, "rate must be a finite number"},
        {"growing_perpetuity", {f(100.0), f(0.08), f(nan)}, "growth must be a finite number"},
        {"effective_annual_rate", {f(nan), i(12)}, "rate must be a finite number"},
        {"effective_annual_rate", {f(0.06), i(0)}, "periods_per_year must be at least 1"},
        {"effective_annual_rate", {f(0.06), f(2.5)}, "periods_per_year must be a whole number"},
        {"compound_interest", {f(inf), f(0.05), f(2.0), i(1)}, "principal must be a finite number"},
        {"compound_interest", {f(1000.0), f(-inf), f(2.0), i(1)}, "rate must be a finite number"},
        {"compound_interest", {f(1000.0), f(0.05), f(nan), i(1)}, "years must be a finite number"},
        {"compound_interest", {f(1000.0), f(0.05), f(2.0), i(0)}, "periods_per_year must be at least 1"},
        {"compound_interest", {f(1000.0), f(0.05), f(2.0), f(2.5)}, "periods_per_year must be a whole number"},
        {"continuous_compounding", {f(nan), f(0.05), f(10.0)}, "principal must be a finite number"},
        {"continuous_compounding", {f(1000.0), f(inf), f(10.0)}, "rate must be a finite number"},
        {"continuous_compounding", {f(1000.0), f(0.05), f(inf)}, "years must be a finite number"},
    };
    for (const DirectCase& c : cases) {
        const ProcedureRow* row = find_row(procedure_table(), c.key);
        ASSERT_TRUE(row) << c.key;
        const auto result = row->solve(c.arguments);
        ASSERT_FALSE(result) << c.key << " " << c.message;
        EXPECT_EQ(result.error().kind, ErrorKind::Value) << c.key;
        EXPECT_EQ(result.error().message, c.message) << c.key;
    }
}

struct ExtremeCase {
    std::string key;
    std::vector<InputEntry> inputs;
    std::string outcome;
};

// Inputs at the edges of the double range end in an answer or a refusal, never in a
// result that leaves the double range, and never hang.
TEST(AnnuitiesAndRates, ExtremeInputs) {
    const std::vector<ExtremeCase> cases = {
        // Powers and exponentials that leave the double range are runtime errors.
        {"future_value_annuity", {num("payment", 100), num("rate", 0.99), num("periods", 2000)}, "INTERNAL_ERROR"},
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.9), num("growth", 0), num("periods", 2000)},
         "INTERNAL_ERROR"},
        {"compound_interest", {num("principal", 1000), num("rate", 0.9), num("years", 1200)}, "INTERNAL_ERROR"},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 1e308), num("periods_per_year", 1)},
         "INTERNAL_ERROR"},
        {"continuous_compounding", {num("principal", 1000), num("rate", 0.9), num("years", 800)}, "INTERNAL_ERROR"},
        // Products beyond the largest double are infinite floats, which the check refuses.
        {"future_value_annuity", {num("payment", 1e308), num("rate", 0.5), num("periods", 10)}, "INTERNAL_ERROR"},
        {"growing_perpetuity", {num("first_payment", 1e308), num("rate", 0.5), num("growth", 0.49)}, "INTERNAL_ERROR"},
        {"compound_interest", {num("principal", 1e308), num("rate", 0.5), num("years", 10)}, "INTERNAL_ERROR"},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 1e308), num("periods_per_year", 100000)},
         "INTERNAL_ERROR"},
        {"continuous_compounding", {num("principal", 1e308), num("rate", 0.5), num("years", 10)}, "INTERNAL_ERROR"},
        // Long decays end at nothing, and the largest counts are computed in full.
        {"compound_interest", {num("principal", 1e308), num("rate", -0.05), num("years", 1e308), num("periods_per_year", 100000)},
         "SOLVED"},
        {"continuous_compounding", {num("principal", 1e308), num("rate", -0.999), num("years", 1e308)}, "SOLVED"},
        {"effective_annual_rate", {num("rate", 0.9999999999999999), num("periods_per_year", 100000)}, "SOLVED"},
        {"growing_annuity", {num("first_payment", 1e308), num("rate", -0.9999999999999999), num("growth", 0.9999999999999999),
                             num("periods", 100000)},
         "INTERNAL_ERROR"},
        // The search for a rate is bounded whatever the sizes: an overflowing present value
        // only tells it that the rate lies higher.
        {"annuity_rate", {num("present_value", 1e308), num("payment", 1e308), num("periods", 1)}, "SOLVED"},
        {"annuity_rate", {num("present_value", 1e308), num("payment", 1e306), num("periods", 100000)}, "SOLVED"},
        {"annuity_rate", {num("present_value", 1e-300), num("payment", 1e-302), num("periods", 1000), text("timing", "due")},
         "SOLVED"},
        // The first payment due now is the whole present value: only an infinite rate would do.
        {"annuity_rate", {num("present_value", 1e-300), num("payment", 1e-300), num("periods", 100000), text("timing", "due")},
         "INVALID_INPUT"},
        // Subnormal sums round the present value at 99% back up to the one given.
        {"annuity_rate", {num("present_value", 5e-324), num("payment", 5e-324), num("periods", 1)}, "INVALID_INPUT"},
    };
    for (const ExtremeCase& c : cases) {
        const SolveAnswer answer = ask(c.key, c.inputs);
        EXPECT_EQ(answer.outcome, c.outcome) << request_text(c.key, c.inputs) << ": " << answer.message;
        if (answer.outcome == "SOLVED") {
            for (const auto& value : answer.values) EXPECT_TRUE(std::isfinite(number_of(value.value))) << request_text(c.key, c.inputs);
        }
    }
}

// A work budget that runs out anywhere in a solve, the rate search included, ends in an
// internal error, never in a user message or a different value.
TEST(AnnuitiesAndRates, WorkLimitNeverBecomesAnAnswer) {
    const std::vector<ExtremeCase> requests = {
        {"annuity_rate", {num("present_value", 1000), num("payment", 263.8), num("periods", 4), text("timing", "due")}, ""},
        {"future_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10), text("timing", "due")}, ""},
        {"growing_annuity", {num("first_payment", 1000), num("rate", 0.08), num("growth", 0.03), num("periods", 10)}, ""},
        {"growing_perpetuity", {num("first_payment", 100), num("rate", 0.08), num("growth", 0.03)}, ""},
        {"effective_annual_rate", {num("rate", 0.06), num("periods_per_year", 12)}, ""},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 10), num("periods_per_year", 12)}, ""},
        {"continuous_compounding", {num("principal", 1000), num("rate", 0.05), num("years", 10)}, ""},
    };
    for (const ExtremeCase& request : requests) {
        const std::uint64_t before = qor::py::solve_work_counter();
        const SolveAnswer unlimited = ask(request.key, request.inputs);
        const std::uint64_t work = qor::py::solve_work_counter() - before;
        ASSERT_EQ(unlimited.outcome, "SOLVED") << request.key;
        const std::uint64_t stride = work / 97 + 1;
        for (std::uint64_t allowance = 0; allowance < work; allowance += stride) {
            qor::py::begin_work_budget(allowance);
            const SolveAnswer answer = ask(request.key, request.inputs);
            EXPECT_TRUE(qor::py::end_work_budget()) << request.key << " with budget " << allowance;
            EXPECT_EQ(answer.outcome, "INTERNAL_ERROR") << request.key << " with budget " << allowance;
        }
        qor::py::begin_work_budget(work);
        const SolveAnswer enough = ask(request.key, request.inputs);
        EXPECT_FALSE(qor::py::end_work_budget()) << request.key;
        EXPECT_EQ(enough.outcome, "SOLVED") << request.key;
        EXPECT_EQ(enough.value, unlimited.value) << request.key;
    }
}

}  // namespace
}  // namespace valmora
