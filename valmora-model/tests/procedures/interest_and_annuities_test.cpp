/*
 * Tests a group of interest and annuity procedures at two levels: the shared annuity kernels
 * called directly on PyValues, and whole procedures asked through the engine with named inputs.
 * The kernel tests pin down how the timing text is read, the exact int or float result of the
 * factor functions, and which power errors reach the caller. The solve tests compare each output
 * with expected figures, expect each refusal message in the order the checks run, and push inputs
 * to the edges of the double range. They also run every request under growing work budgets and
 * check the pack's documented question forms against each procedure's record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ask/tokens.h"
#include "engine/solve.h"
#include "json/json.h"
#include "lib/model.h"
#include "procedures/solve_requests.h"
#include "procedures/kernels/annuity_factors.h"
#include "solving/dispatch.h"
#include "py/function.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "py/text_forms.h"
#include "py/work_limit.h"

namespace valmora {
namespace {

using namespace procedure_tests;

using qor::engine::SolveAnswer;
using qor::py::ErrorKind;
using qor::coerce::InputEntry;
using qor::coerce::InputValue;
using qor::py::make_str;

// Non-finite values for inputs that only a direct solver call can receive; the solver must still
// refuse them.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Procedures whose documented forms the last test checks against their records. The list reaches
// beyond the procedures asked for values below.
const std::vector<std::string> group_keys = {
    "annuity_rate",          "compound_interest", "continuous_compounding", "effective_annual_rate", "future_value_annuity",
    "growing_annuity",       "growing_perpetuity", "nominal_rate",          "number_of_periods",     "perpetuity",
    "present_value",         "present_value_annuity", "simple_interest",    "sinking_fund"};


// Reads a JSON number from its written text with std::stod, so the check sees the digits the
// answer was written with. Text that stod cannot parse throws and fails the test.
double number_of(const qor::json::JsonValue& value) { return std::stod(std::string(value.number_text())); }

// ---- what the annuity procedures share ----

TEST(AnnuityFactors, TimingReadsOnlyTheTwoDeclaredTexts) {
    // require_timing maps the two declared texts to the ints 1 for due and 0 for ordinary, checked
    // below by their reprs.
    const auto due = require_timing(make_str("due"));
    const auto ordinary = require_timing(make_str("ordinary"));
    ASSERT_TRUE(due && ordinary);
    EXPECT_EQ(qor::py::value_repr(*due), "1");
    EXPECT_EQ(qor::py::value_repr(*ordinary), "0");
    // Near misses by case, wording, emptiness or a trailing space, and non-strings even when
    // truthy, are each refused with a Value error carrying timing_message.
    for (const PyValue& refused : {make_str("Due"), make_str("end"), make_str(""), make_str("due "), PyValue::integer(1),
                                   PyValue::boolean(true), PyValue::none()}) {
        const auto result = require_timing(refused);
        ASSERT_FALSE(result) << qor::py::value_repr(refused);
        EXPECT_EQ(result.error().kind, ErrorKind::Value);
        EXPECT_EQ(result.error().message, timing_message);
    }
}

// One call of an annuity factor function. The operands stay PyValues, so a case can mix ints and
// floats and check the kind of the result through its repr.
struct FactorCase {
    bool present;  // annuity_present_value, else annuity_future_value_factor
    PyValue payment, rate, periods, due;
    const char* repr;  // the exact result, int or float
};

TEST(AnnuityFactors, ValuesKeepTheRuntimesKindsAndOrder) {
    const auto i = PyValue::integer;
    const auto f = PyValue::floating;
    // Worked figures: at 5 % over 4 periods, 263.8 × (1 − 1.05⁻⁴) / 0.05 ≈ 935.42, and paying due
    // multiplies by 1.05 to give ≈ 982.19. For the future value, 100 × (1.05¹⁰ − 1) / 0.05 ≈
    // 1257.79, and due gives 1257.79 × 1.05 ≈ 1320.68. At a zero rate the value is payment ×
    // periods, 100 × 10 = 1000.
    const FactorCase cases[] = {
        // A rate of exactly zero takes the periods themselves, either sign of zero.
        {true, f(100.0), f(0.0), i(10), i(0), "1000.0"},
        {true, f(100.0), f(-0.0), i(10), i(1), "1000.0"},
        {false, f(100.0), f(0.0), i(10), i(1), "1000.0"},
        // All-int operands stay ints through the zero-rate branch: the timing multiplies by the int 1.
        {true, i(100), i(0), i(10), i(0), "1000"},
        {false, i(100), i(0), i(10), i(1), "1000"},
        {true, f(263.8), f(0.05), i(4), i(0), "935.4217429980314"},
        {true, f(263.8), f(0.05), i(4), i(1), "982.192830147933"},
        {false, f(1.0), f(0.05), i(10), i(0), "12.57789253554884"},
        {false, f(100.0), f(0.05), i(10), i(0), "1257.789253554884"},
        {false, f(100.0), f(0.05), i(10), i(1), "1320.6787162326282"},
        // Any truthy flag counts as due.
        {false, f(100.0), f(0.05), i(10), make_str("yes"), "1320.6787162326282"},
    };
    for (const FactorCase& c : cases) {
        // Chooses the function by present and passes the due flag through as given, so any truthy
        // PyValue acts as due.
        const auto result = c.present ? annuity_present_value(c.payment, c.rate, c.periods, c.due)
                                      : annuity_future_value_factor(c.payment, c.rate, c.periods, c.due);
        ASSERT_TRUE(result) << c.repr;
        EXPECT_EQ(qor::py::value_repr(*result), c.repr);
    }
}

// Errors from the power come back as errors: 1.99²⁰⁰⁰ is far past the double range, and 0.01⁻¹⁵⁵ =
// 1e310 overflows while 0.01⁻¹⁵⁴ = 1e308 still fits. A rate of −1 makes 1 + rate zero, which gives
// ZeroDivision.
TEST(AnnuityFactors, PowerFailuresReachTheCaller) {
    const auto i = PyValue::integer;
    const auto f = PyValue::floating;
    EXPECT_EQ(annuity_future_value_factor(f(100.0), f(0.99), i(2000), i(0)).error().kind, ErrorKind::Overflow);
    EXPECT_EQ(annuity_present_value(f(100.0), f(-0.99), i(155), i(0)).error().kind, ErrorKind::Overflow);
    EXPECT_TRUE(annuity_present_value(f(100.0), f(-0.99), i(154), i(0)));
    EXPECT_EQ(annuity_present_value(f(100.0), f(-1.0), i(10), i(0)).error().kind, ErrorKind::ZeroDivision);
}

TEST(AnnuityFactors, RateGapSignsAndOverflow) {
    // The gap is a callable of the rate alone, with payment, periods, timing and present value
    // captured. At rate 0 it is 263.8 × 4 − 1000 = 55.2 (55.200000000000045 in floating point).
    // Its sign turns from positive at 0.02 to negative at 0.03, and near 0.0218440 it is within
    // 1e-9 of zero, so that rate is the root bracketed between them.
    const PyValue gap =
        annuity_rate_gap(PyValue::floating(263.8), PyValue::integer(4), PyValue::integer(0), PyValue::floating(1000.0));
    // Calls the gap with one float rate and returns the call's result, still wrapped so errors can
    // be checked.
    const auto at = [&](double rate) { return qor::py::call_value(gap, PyValue::floating(rate)); };
    EXPECT_EQ(qor::py::value_repr(*at(0.0)), "55.200000000000045");
    EXPECT_GT(at(0.02)->as_float(), 0.0);
    EXPECT_LT(at(0.03)->as_float(), 0.0);
    EXPECT_LT(std::fabs(at(0.021844019077514466)->as_float()), 1e-9);
    // The captures are read, never changed: the same call gives the same gap again.
    EXPECT_EQ(qor::py::value_repr(*at(0.0)), "55.200000000000045");

    const PyValue long_gap =
        annuity_rate_gap(PyValue::floating(263.8), PyValue::integer(200), PyValue::integer(0), PyValue::floating(1000.0));
    // Over 200 periods at −0.99, this call returns the float inf rather than an error.
    EXPECT_EQ(qor::py::call_value(long_gap, PyValue::floating(-0.99))->as_float(), inf);

    // Called with no arguments, the gap gives a Type error. With a present value of 0 and a rate
    // of −1, the zero 1 + rate gives ZeroDivision.
    const auto without_rate = gap.as_function().call({});
    ASSERT_FALSE(without_rate);
    EXPECT_EQ(without_rate.error().kind, ErrorKind::Type);
    const PyValue zero_rate_gap =
        annuity_rate_gap(PyValue::floating(100.0), PyValue::integer(10), PyValue::integer(0), PyValue::floating(0.0));
    EXPECT_EQ(qor::py::call_value(zero_rate_gap, PyValue::floating(-1.0)).error().kind, ErrorKind::ZeroDivision);
}

// ---- the procedures through solve ----

struct ValueCase {
    // The procedure key, its named inputs in the order asked, and the expected outputs; the
    // work-limit test leaves the outputs empty.
    std::string key;
    std::vector<InputEntry> inputs;
    std::vector<std::pair<std::string, double>> outputs;  // in the answer's order
};

// Worked figures: simple interest 1000 × 0.05 × 3 = 150; present value 1000 / 1.05¹⁰ ≈ 613.91;
// nominal rate 2 × (√1.1025 − 1) = 0.10. The sinking fund is 10000 × 0.04 / (1.04⁵ − 1) ≈ 1846.27,
// and paying due divides by 1.04 to give ≈ 1775.26. At −0.99 over 100,000 periods the power falls
// to 0, so the payment is 10000 × 0.99 = 9900.
TEST(InterestAndAnnuities, SolvedValues) {
    // A perpetuity is 100 / 0.05 = 2000, with one payment more when due. The number of periods is
    // −ln(1 − 10000 × 0.01 / 500) / ln 1.01 ≈ 22.43. Paying due matches a payment of 505, which
    // gives ≈ 22.18; a due payment of 100 matches 101, which gives ln 101 / ln 1.01 ≈ 463.8.
    const std::vector<ValueCase> cases = {
        {"simple_interest", {num("principal", 1000), num("rate", 0.05), num("years", 3)}, {{"interest", 150}, {"amount", 1150}}},
        {"simple_interest", {num("principal", 2500), num("rate", 0.04), num("years", 0.5)}, {{"interest", 50}, {"amount", 2550}}},
        {"simple_interest", {num("principal", 1000), num("rate", 0), num("years", 3)}, {{"interest", 0}, {"amount", 1000}}},
        {"simple_interest", {num("principal", 1000), num("rate", 0.05), num("years", 0)}, {{"interest", 0}, {"amount", 1000}}},
        // The lower bound is -1e-300, excluded: anything above it passes.
        {"simple_interest", {num("principal", 1000), num("rate", -1e-301), num("years", 3)},
         {{"interest", -3.0000000000000004e-298}, {"amount", 1000}}},

        {"present_value", {num("future_value", 1000), num("rate", 0.05), num("periods", 10)},
         {{"present_value", 613.9132535407591}, {"discount_factor", 0.6139132535407591}}},
        {"present_value", {num("future_value", 1102.5), num("rate", 0.05), num("periods", 2)},
         {{"present_value", 999.9999999999999}, {"discount_factor", 0.9070294784580498}}},
        {"present_value", {num("future_value", 1000), num("rate", 0.05), num("periods", 0)},
         {{"present_value", 1000}, {"discount_factor", 1}}},
        {"present_value", {num("future_value", 1000), num("rate", 0.05), num("periods", 2.5)},
         {{"present_value", 885.1701341936808}, {"discount_factor", 0.8851701341936808}}},
        {"present_value", {num("future_value", -500), num("rate", 0.05), num("periods", 3)},
         {{"present_value", -431.918799265738}, {"discount_factor", 0.863837598531476}}},
        {"present_value", {num("future_value", 1000), num("rate", -0.5), num("periods", 2)},
         {{"present_value", 4000}, {"discount_factor", 4}}},
        // Far-off sums are worth nothing today, without an error.
        {"present_value", {num("future_value", 1000), num("rate", 0.05), num("periods", 1e308)},
         {{"present_value", 0}, {"discount_factor", 0}}},

        {"nominal_rate", {num("effective_rate", 0.1025), num("periods_per_year", 2)},
         {{"nominal_rate", 0.10000000000000009}, {"periodic_rate", 0.050000000000000044}}},
        {"nominal_rate", {num("effective_rate", 0.08), num("periods_per_year", 12)},
         {{"nominal_rate", 0.07720836132004116}, {"periodic_rate", 0.00643403011000343}}},
        {"nominal_rate", {num("effective_rate", 0.08), num("periods_per_year", 1)},
         {{"nominal_rate", 0.08000000000000007}, {"periodic_rate", 0.08000000000000007}}},
        {"nominal_rate", {num("effective_rate", 0), num("periods_per_year", 4)}, {{"nominal_rate", 0}, {"periodic_rate", 0}}},
        {"nominal_rate", {num("effective_rate", -0.9999999999999999), num("periods_per_year", 100000)},
         {{"nominal_rate", -36.730053433353675}, {"periodic_rate", -0.0003673005343335367}}},

        {"sinking_fund", {num("future_value", 10000), num("rate", 0.04), num("periods", 5)}, {{"payment", 1846.2711349303381}}},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0.04), num("periods", 5), text("timing", "ordinary")},
         {{"payment", 1846.2711349303381}}},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0.04), num("periods", 5), text("timing", "due")},
         {{"payment", 1775.2607066637868}}},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0), num("periods", 5)}, {{"payment", 2000}}},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0), num("periods", 5), text("timing", "due")},
         {{"payment", 2000}}},
        {"sinking_fund", {num("future_value", 10000), num("rate", -0.5), num("periods", 5)}, {{"payment", 5161.290322580645}}},
        {"sinking_fund", {num("future_value", 10000), num("rate", -0.99), num("periods", 100000)}, {{"payment", 9900}}},

        {"present_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10)},
         {{"present_value", 772.1734929184818}}},
        {"present_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10), text("timing", "due")},
         {{"present_value", 810.7821675644059}}},
        {"present_value_annuity", {num("payment", 100), num("rate", 0), num("periods", 10)}, {{"present_value", 1000}}},
        // So small a rate leaves 1 + rate at 1: the annuity is worth its payments, not 0.
        {"present_value_annuity", {num("payment", 100), num("rate", 1e-20), num("periods", 10)}, {{"present_value", 1000}}},
        {"present_value_annuity", {num("payment", -100), num("rate", 0.05), num("periods", 10)},
         {{"present_value", -772.1734929184818}}},
        {"present_value_annuity", {num("payment", 0), num("rate", 0.05), num("periods", 10)}, {{"present_value", 0}}},
        {"present_value_annuity", {num("payment", 100), num("rate", 0.99), num("periods", 100000)},
         {{"present_value", 101.01010101010101}}},

        {"perpetuity", {num("payment", 100), num("rate", 0.05)}, {{"present_value", 2000}}},
        {"perpetuity", {num("payment", 100), num("rate", 0.05), text("timing", "due")}, {{"present_value", 2100}}},
        {"perpetuity", {num("payment", 100), num("rate", 0.9999999999999999), text("timing", "due")},
         {{"present_value", 200.00000000000003}}},

        {"number_of_periods", {num("present_value", 10000), num("payment", 500), num("rate", 0.01)},
         {{"periods", 22.425741878036437}}},
        {"number_of_periods", {num("present_value", 10000), num("payment", 500), num("rate", 0.01), text("timing", "due")},
         {{"periods", 22.177288918846447}}},
        // Exactly the interest, but paid a period early: it covers the interest and more.
        {"number_of_periods", {num("present_value", 10000), num("payment", 100), num("rate", 0.01), text("timing", "due")},
         {{"periods", 463.8157851175218}}},
        {"number_of_periods", {num("present_value", 1e308), num("payment", 1e308), num("rate", 0.99)},
         {{"periods", 6.69225167104569}}},
    };
    for (const ValueCase& c : cases) {
        // The rendered request, attached to each failure message so the failing case can be found.
        const std::string what = request_text(c.key, c.inputs);
        const SolveAnswer answer = ask(c.key, c.inputs);
        // ASSERT leaves the whole test at the first case that does not solve, showing its message
        // instead of a mismatch on every value.
        ASSERT_EQ(answer.outcome, "SOLVED") << what << ": " << answer.message;
        ASSERT_EQ(answer.values.size(), c.outputs.size()) << what;
        for (std::size_t k = 0; k < c.outputs.size(); ++k) {
            EXPECT_EQ(answer.values[k].symbol, c.outputs[k].first) << what;
            // Every output is a float, written with a point or an exponent.
            EXPECT_NE(answer.values[k].value.number_text().find_first_of(".e"), std::string_view::npos) << what;
            // Compares the parsed number with the expected figure through expect_close, labelled
            // with the output's symbol.
            expect_close(number_of(answer.values[k].value), c.outputs[k].second, what + " " + c.outputs[k].first);
        }
        // The primary value must agree with the first output in the answer's order.
        ASSERT_TRUE(answer.value) << what;
        expect_close(*answer.value, c.outputs.front().second, what + " (primary)");
    }
}

// A request and the exact message its INVALID_INPUT answer must carry, with the procedure title
// included.
struct RefusalCase {
    std::string key;
    std::vector<InputEntry> inputs;
    std::string message;
};

// Each procedure's cases start with several inputs out of range and then correct one per case, so
// each message names the next check in order: simple_interest checks principal, then rate, then
// years. The rate bounds shown are open: −1e-300 and 1 are refused for simple interest, −1 and 1
// for the others tested, and 0 and 1 for a perpetuity.
TEST(InterestAndAnnuities, RefusalsInTheOrderOfTheChecks) {
    const std::string si = "Simple interest: ";
    const std::string pv = "Present value of a single sum: ";
    const std::string nominal = "Nominal rate from an effective rate: ";
    const std::string sinking = "Sinking fund payment: ";
    const std::string annuity = "Present value of an annuity: ";
    const std::string perpetuity = "Present value of a perpetuity: ";
    const std::string nper = "Number of payments to repay a loan: ";
    const std::string between_m1_1 = "rate must be a decimal rate between -1 and 1 (write 5% or 0.05).";
    const std::string between_0_1 = "rate must be a decimal rate between 0 and 1 (write 5% or 0.05).";
    const std::string si_rate = si + "rate must be a decimal rate between -1e-300 and 1 (write 5% or 0.05).";
    // At 1 % a period's interest on 10000 is 100. A payment of 50, or of exactly 100, is refused.
    // So is 99 paid due, since 99 × 1.01 = 99.99 is still under 100, while 100 paid due (101)
    // solves in the values above.
    const std::string never_repaid = nper + "the payment does not even cover the interest: the loan is never repaid.";
    const std::vector<RefusalCase> cases = {
        {"simple_interest", {num("principal", 0), num("rate", 5), num("years", -1)}, si + "principal must be positive."},
        {"simple_interest", {num("principal", 1000), num("rate", 5), num("years", -1)}, si_rate},
        {"simple_interest", {num("principal", 1000), num("rate", 1), num("years", 3)}, si_rate},
        {"simple_interest", {num("principal", 1000), num("rate", -0.01), num("years", 3)}, si_rate},
        {"simple_interest", {num("principal", 1000), num("rate", -1e-300), num("years", 3)}, si_rate},
        {"simple_interest", {num("principal", 1000), num("rate", 0.05), num("years", -1)}, si + "years must not be negative."},

        {"present_value", {num("future_value", 1000), num("rate", -1), num("periods", -2)}, pv + between_m1_1},
        {"present_value", {num("future_value", 1000), num("rate", 1), num("periods", 2)}, pv + between_m1_1},
        {"present_value", {num("future_value", 1000), num("rate", 0.05), num("periods", -2)}, pv + "periods must not be negative."},

        {"nominal_rate", {num("effective_rate", 1), num("periods_per_year", 100001)},
         nominal + "effective_rate must be a decimal rate between -1 and 1 (write 5% or 0.05)."},
        {"nominal_rate", {num("effective_rate", 0.08), num("periods_per_year", 100001)},
         nominal + "periods_per_year must be at most 100000."},

        {"sinking_fund", {num("future_value", 0), num("rate", 1), num("periods", 5.5)}, sinking + "future_value must be positive."},
        {"sinking_fund", {num("future_value", 10000), num("rate", -1), num("periods", 5.5)}, sinking + between_m1_1},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0.04), num("periods", 5.5)}, sinking + "periods must be a whole number."},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0.04), num("periods", 0)}, sinking + "periods must be at least 1."},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0.04), num("periods", 100001)},
         sinking + "periods must be at most 100000."},

        {"present_value_annuity", {num("payment", 100), num("rate", 1), num("periods", 10.5)}, annuity + between_m1_1},
        {"present_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10.5)},
         annuity + "periods must be a whole number."},
        {"present_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", -3)}, annuity + "periods must be at least 1."},

        {"perpetuity", {num("payment", 100), num("rate", 0)}, perpetuity + between_0_1},
        {"perpetuity", {num("payment", 100), num("rate", 1), text("timing", "due")}, perpetuity + between_0_1},
        {"perpetuity", {num("payment", 100), num("rate", -0.05)}, perpetuity + between_0_1},

        {"number_of_periods", {num("present_value", 0), num("payment", 0), num("rate", 0)}, nper + "present_value must be positive."},
        {"number_of_periods", {num("present_value", 10000), num("payment", -5), num("rate", 0)}, nper + "payment must be positive."},
        {"number_of_periods", {num("present_value", 10000), num("payment", 500), num("rate", 0)}, nper + between_0_1},
        {"number_of_periods", {num("present_value", 10000), num("payment", 50), num("rate", 0.01)}, never_repaid},
        {"number_of_periods", {num("present_value", 10000), num("payment", 100), num("rate", 0.01)}, never_repaid},
        {"number_of_periods", {num("present_value", 10000), num("payment", 99), num("rate", 0.01), text("timing", "due")},
         never_repaid},
    };
    // Outcome and message are both EXPECTs, so each case is reported even after one fails.
    for (const RefusalCase& c : cases) {
        const SolveAnswer answer = ask(c.key, c.inputs);
        EXPECT_EQ(answer.outcome, "INVALID_INPUT") << request_text(c.key, c.inputs);
        EXPECT_EQ(answer.message, c.message) << request_text(c.key, c.inputs);
    }
}

// What the engine's input reading keeps from the solvers (non-finite numbers, other
// timings) the solvers still refuse when called directly.
TEST(InterestAndAnnuities, SolversRefuseWhatTheInputReadingWouldStop) {
    const auto f = PyValue::floating;
    // Positional PyValues given straight to the procedure's solve, skipping the engine's input
    // reading, and the bare message of the Value error they must raise, with no procedure title
    // before it.
    struct DirectCase {
        std::string key;
        std::vector<PyValue> arguments;
        std::string message;
    };
    // Besides non-finite numbers, the solvers themselves refuse a periods_per_year of 0 or 2.5.
    // They also refuse the timings "Due", "end", an int 1 and an empty text, which require_timing
    // refuses above.
    const std::vector<DirectCase> cases = {
        {"simple_interest", {f(inf), f(0.05), f(3.0)}, "principal must be a finite number"},
        {"simple_interest", {f(1000.0), f(nan), f(3.0)}, "rate must be a finite number"},
        {"present_value", {f(-inf), f(0.05), f(3.0)}, "future_value must be a finite number"},
        {"present_value", {f(1000.0), f(0.05), make_str("3")}, "periods must be a finite number"},
        {"nominal_rate", {f(0.08), f(0.0)}, "periods_per_year must be at least 1"},
        {"nominal_rate", {f(0.08), f(2.5)}, "periods_per_year must be a whole number"},
        {"sinking_fund", {f(10000.0), f(0.04), f(5.0), make_str("Due")}, std::string(timing_message)},
        {"sinking_fund", {f(nan), f(0.04), f(5.0), make_str("due")}, "future_value must be a finite number"},
        {"present_value_annuity", {f(100.0), f(0.05), f(10.0), make_str("end")}, std::string(timing_message)},
        {"present_value_annuity", {f(inf), f(0.05), f(10.0), make_str("due")}, "payment must be a finite number"},
        {"perpetuity", {f(100.0), f(0.05), PyValue::integer(1)}, std::string(timing_message)},
        {"perpetuity", {f(nan), f(0.05), make_str("due")}, "payment must be a finite number"},
        {"number_of_periods", {f(10000.0), f(500.0), f(0.01), make_str("")}, std::string(timing_message)},
        {"number_of_periods", {f(10000.0), f(inf), f(0.01), make_str("due")}, "payment must be a finite number"},
    };
    for (const DirectCase& c : cases) {
        // Looks the procedure up by key in the procedure table; an unknown key fails before any
        // call.
        const ProcedureRow* row = find_row(procedure_table(), c.key);
        ASSERT_TRUE(row) << c.key;
        const auto result = row->solve(c.arguments);
        ASSERT_FALSE(result) << c.key << " " << c.message;
        EXPECT_EQ(result.error().kind, ErrorKind::Value) << c.key;
        EXPECT_EQ(result.error().message, c.message) << c.key;
    }
}

// A request and the outcome text it must end in.
struct ExtremeCase {
    std::string key;
    std::vector<InputEntry> inputs;
    std::string outcome;
};

// Inputs at the edges of the double range end in an answer or a refusal, never in a
// result that leaves the double range.
TEST(InterestAndAnnuities, ExtremeInputs) {
    // The largest double is about 1.8e308. Simple interest on 1e308 at 0.99 over 10 years is
    // 9.9e308, too large. On 1.7e308 at 0.5 the interest fits, but the amount 2.55e308 does not.
    // On 1e308 at 0.5 the amount 1.5e308 fits. The present value 1e308 / 0.5 = 2e308 and the
    // perpetuity 1e308 / 1e-300 both overflow, while the sinking fund 1e308 × 0.5 / 0.5 = 1e308
    // fits.
    const std::vector<ExtremeCase> cases = {
        // A float result beyond the double range is refused by the check.
        {"simple_interest", {num("principal", 1e308), num("rate", 0.99), num("years", 10)}, "INTERNAL_ERROR"},
        {"simple_interest", {num("principal", 1.7e308), num("rate", 0.5), num("years", 1)}, "INTERNAL_ERROR"},
        {"simple_interest", {num("principal", 1e308), num("rate", 0.5), num("years", 1)}, "SOLVED"},
        {"present_value", {num("future_value", 1e308), num("rate", -0.5), num("periods", 1)}, "INTERNAL_ERROR"},
        {"perpetuity", {num("payment", 1e308), num("rate", 1e-300)}, "INTERNAL_ERROR"},
        {"present_value_annuity", {num("payment", 1e308), num("rate", -0.5), num("periods", 10)}, "INTERNAL_ERROR"},
        {"sinking_fund", {num("future_value", 1e308), num("rate", 0.5), num("periods", 1)}, "SOLVED"},
        // Powers that overflow are runtime errors of the power.
        {"present_value", {num("future_value", 1000), num("rate", -0.9), num("periods", 400)}, "INTERNAL_ERROR"},
        {"present_value", {num("future_value", 1000), num("rate", -0.5), num("periods", 1e308)}, "INTERNAL_ERROR"},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0.99), num("periods", 100000)}, "INTERNAL_ERROR"},
        {"present_value_annuity", {num("payment", 100), num("rate", -0.99), num("periods", 155)}, "INTERNAL_ERROR"},
        // A rate too small to change 1 + rate counts as no interest at all.
        {"sinking_fund", {num("future_value", 10000), num("rate", 1e-20), num("periods", 5)}, "SOLVED"},
        {"number_of_periods", {num("present_value", 10000), num("payment", 500), num("rate", 1e-300)}, "INTERNAL_ERROR"},
        // A payment that one period's growth carries past the double range would cover any
        // interest at once and give 0 periods; it is refused instead.
        {"number_of_periods", {num("present_value", 1e308), num("payment", 1e308), num("rate", 0.99), text("timing", "due")},
         "INTERNAL_ERROR"},
        {"number_of_periods", {num("present_value", 1e308), num("payment", 9e307), num("rate", 0.99), text("timing", "due")},
         "SOLVED"},
        {"nominal_rate", {num("effective_rate", 0.9999999999999999), num("periods_per_year", 100000)}, "SOLVED"},
    };
    // The power cases reach 0.1⁻⁴⁰⁰ = 1e400, 1.99¹⁰⁰⁰⁰⁰ and 0.01⁻¹⁵⁵ = 1e310. For rates of 1e-20
    // and 1e-300, 1 + rate rounds to 1. In the two due cases, 1e308 × 1.99 = 1.99e308 overflows,
    // while 9e307 × 1.99 ≈ 1.791e308 stays under the largest double.
    for (const ExtremeCase& c : cases) {
        const SolveAnswer answer = ask(c.key, c.inputs);
        EXPECT_EQ(answer.outcome, c.outcome) << request_text(c.key, c.inputs) << ": " << answer.message;
        // Only a SOLVED answer is checked further: each of its values must be finite.
        if (answer.outcome == "SOLVED") {
            for (const auto& value : answer.values) EXPECT_TRUE(std::isfinite(number_of(value.value))) << request_text(c.key, c.inputs);
        }
    }
}

// A work budget that runs out anywhere in a solve ends in an internal error, never in a
// user message or a different value; with enough budget the answer is the usual one.
TEST(InterestAndAnnuities, WorkLimitNeverBecomesAnAnswer) {
    // Requests only: the values each budgeted run must reproduce come from an unlimited run below.
    const std::vector<ValueCase> requests = {
        {"simple_interest", {num("principal", 1000), num("rate", 0.05), num("years", 3)}, {}},
        {"present_value", {num("future_value", 1000), num("rate", 0.05), num("periods", 10)}, {}},
        {"nominal_rate", {num("effective_rate", 0.08), num("periods_per_year", 12)}, {}},
        {"sinking_fund", {num("future_value", 10000), num("rate", 0.04), num("periods", 5), text("timing", "due")}, {}},
        {"present_value_annuity", {num("payment", 100), num("rate", 0.05), num("periods", 10), text("timing", "due")}, {}},
        {"perpetuity", {num("payment", 100), num("rate", 0.05), text("timing", "due")}, {}},
        {"number_of_periods", {num("present_value", 10000), num("payment", 500), num("rate", 0.01), text("timing", "due")}, {}},
    };
    for (const ValueCase& request : requests) {
        const SolveAnswer unlimited = ask(request.key, request.inputs);
        ASSERT_EQ(unlimited.outcome, "SOLVED") << request.key;
        bool solved_within_budget = false;
        // Budgets grow by one from 0 until a run finishes inside its budget. After 200 the loop
        // stops, and the check below the loop fails.
        for (std::uint64_t allowance = 0; allowance <= 200 && !solved_within_budget; ++allowance) {
            qor::py::begin_work_budget(allowance);
            const SolveAnswer answer = ask(request.key, request.inputs);
            // end_work_budget reports whether the budget ran out during this ask; begin and end
            // are paired around each ask.
            const bool hit = qor::py::end_work_budget();
            if (hit) {
                EXPECT_EQ(answer.outcome, "INTERNAL_ERROR") << request.key << " with budget " << allowance;
            } else {
                EXPECT_EQ(answer.outcome, "SOLVED") << request.key << " with budget " << allowance;
                // A run that finished within its budget must give the same primary value as the
                // unlimited run, compared with ==.
                EXPECT_EQ(answer.value, unlimited.value) << request.key;
                solved_within_budget = true;
            }
        }
        EXPECT_TRUE(solved_within_budget) << request.key;
    }
}

// ---- the documented questions ----

// Each procedure's documented questions appear as forms in the record's order, and each
// check differs from its question in one token and binds one input differently, so the
// question reader can learn which token carries which input.
TEST(InterestAndAnnuities, DocumentedFormsMatchTheirRecords) {
    // The packed model, whose procedures give the records and whose forms give the documented
    // questions.
    const qor::pack::ModelPack& pack = pack_model();
    for (const std::string& key : group_keys) {
        SCOPED_TRACE(key);
        // Finds the procedure's record by key, through a projection onto Procedure::key.
        const auto procedure = std::ranges::find(pack.procedures, key, &qor::pack::Procedure::key);
        ASSERT_NE(procedure, pack.procedures.end());
        // The symbols the record declares; every input that a solved form binds must be one of
        // them.
        std::set<std::string> declared;
        for (const auto& input : procedure->inputs) declared.insert(input.symbol);

        std::vector<std::string> asked;
        // Walks all forms in pack order and keeps those whose question is one of this procedure's;
        // asked collects them in that order for the final comparison.
        for (const qor::json::JsonValue& form : pack.forms) {
            const std::string& q = form.find("q")->as_string();
            if (std::ranges::find(procedure->questions, q) == procedure->questions.end()) continue;
            asked.push_back(q);
            // A form that does not end SOLVED must carry no procedure key, and it is not checked
            // further.
            if (form.find("outcome")->as_string() != "SOLVED") {
                EXPECT_EQ(form.find("key"), nullptr) << q;
                continue;
            }
            EXPECT_EQ(form.find("key")->as_string(), key) << q;
            const qor::json::JsonValue& inputs = *form.find("inputs");
            for (const auto& [name, value] : inputs.members()) EXPECT_TRUE(declared.contains(name)) << q << ": " << name;
            const auto tokens = qor::ask::tokenize_question(q);
            const auto& checks = form.find("checks")->items();
            EXPECT_FALSE(checks.empty()) << q;
            for (const qor::json::JsonValue& check : checks) {
                const std::string& changed = check.find("q")->as_string();
                const auto changed_tokens = qor::ask::tokenize_question(changed);
                // Tokens are compared position by position, so a check needs the same token count
                // as its question, and exactly one token may differ.
                ASSERT_EQ(changed_tokens.size(), tokens.size()) << changed;
                int differing_tokens = 0;
                for (std::size_t k = 0; k < tokens.size(); ++k) differing_tokens += tokens[k].text != changed_tokens[k].text;
                EXPECT_EQ(differing_tokens, 1) << changed;
                const qor::json::JsonValue& bound = *check.find("inputs");
                // The bound inputs must have the same names in the same order, and exactly one
                // value may differ.
                ASSERT_EQ(bound.members().size(), inputs.members().size()) << changed;
                int differing_inputs = 0;
                for (std::size_t k = 0; k < bound.members().size(); ++k) {
                    EXPECT_EQ(bound.members()[k].first, inputs.members()[k].first) << changed;
                    // Counts the values that differ, using JsonValue's equality.
                    differing_inputs += !(bound.members()[k].second == inputs.members()[k].second);
                }
                EXPECT_EQ(differing_inputs, 1) << changed;
            }
        }
        // Comparing whole vectors checks at once that every documented question has a form, in the
        // record's order, with none extra.
        EXPECT_EQ(asked, procedure->questions);
    }
}

}  // namespace
}  // namespace valmora
