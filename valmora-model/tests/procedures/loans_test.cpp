#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/solve.h"
#include "lib/model.h"
#include "procedures/solve_requests.h"
#include "solving/dispatch.h"
#include "procedures/kernels/loan_terms.h"
#include "procedures/kernels/payment_periods.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "py/text_forms.h"

namespace valmora {
namespace {

using namespace procedure_tests;

using qor::engine::SolveAnswer;
using qor::py::ErrorKind;
using qor::coerce::InputEntry;
using qor::coerce::InputValue;
using qor::py::Kind;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// ---- requests through the engine -------------------------------------------------------

// A request input: a number, or an integer for the loan's counts.
struct Given {
    const char* symbol;
    double number;
    bool integer = false;
};

Given count(const char* symbol, std::int64_t n) { return {symbol, static_cast<double>(n), true}; }

InputEntry entry_of(const Given& given) {
    if (given.integer) return {given.symbol, InputValue::integer(static_cast<std::int64_t>(given.number))};
    return {given.symbol, InputValue::floating(given.number)};
}

std::vector<InputEntry> entries_of(const std::vector<Given>& inputs) {
    std::vector<InputEntry> entries;
    entries.reserve(inputs.size());
    for (const Given& given : inputs) entries.push_back(entry_of(given));
    return entries;
}

SolveAnswer ask(std::string_view key, const std::vector<Given>& inputs) {
    const std::vector<InputEntry> entries = entries_of(inputs);
    return qor::engine::solve(pack_model(), key, entries, std::nullopt);
}

const qor::json::JsonValue* output(const SolveAnswer& answer, std::string_view symbol) {
    for (const auto& value : answer.values) {
        if (value.symbol == symbol) return &value.value;
    }
    return nullptr;
}

double number_of(const SolveAnswer& answer, std::string_view symbol) {
    const qor::json::JsonValue* value = output(answer, symbol);
    if (!value || !value->is_number()) return nan;
    return std::strtod(std::string(value->number_text()).c_str(), nullptr);
}

// ---- the solvers called directly -------------------------------------------------------

PyValue F(double x) { return PyValue::floating(x); }
PyValue I(std::int64_t n) { return PyValue::integer(n); }

using SolverFn = PyResult<PyValue> (*)(std::span<const PyValue>);

PyResult<PyValue> solve_as(std::string_view key, std::span<const PyValue> inputs) {
    return find_row(procedure_table(), key)->solve(inputs);
}
PyResult<PyValue> solve_loan_payment(std::span<const PyValue> in) { return solve_as("loan_payment", in); }
PyResult<PyValue> solve_loan_balance(std::span<const PyValue> in) { return solve_as("loan_balance", in); }
PyResult<PyValue> solve_loan_cumulative_interest(std::span<const PyValue> in) {
    return solve_as("loan_cumulative_interest", in);
}
PyResult<PyValue> solve_loan_payment_split(std::span<const PyValue> in) { return solve_as("loan_payment_split", in); }

double item(const PyValue& result, const char* symbol) {
    const auto value = qor::py::get_item(result, qor::py::make_str(symbol));
    if (!value) return nan;
    if (value->is(Kind::Int)) return static_cast<double>(value->as_int());
    return value->as_float();
}

std::string message_of(const PyResult<PyValue>& result) {
    if (result) return "(solved)";
    if (result.error().kind != ErrorKind::Value) return "(not a Value error)";
    return result.error().message;
}

// ---- values --------------------------------------------------------------------------

struct WorkedCase {
    const char* key;
    std::vector<Given> inputs;
    std::vector<std::pair<const char*, double>> outputs;
};

// The loans the procedures document, to their last digits, and their zero-rate forms.
TEST(Loans, WorkedValuesThroughSolve) {
    const std::vector<WorkedCase> cases = {
        {"loan_payment",
         {{"principal", 200000}, {"annual_rate", 0.06}, {"years", 30}},
         {{"payment", 1199.1010503055138}, {"number_of_payments", 360}, {"total_paid", 431676.378109985},
          {"total_interest", 231676.37810998497}}},
        {"loan_payment",
         {{"principal", 10000}, {"annual_rate", 0.08}, {"years", 5}, count("payments_per_year", 4)},
         {{"payment", 611.5671812529034}, {"number_of_payments", 20}, {"total_paid", 12231.343625058069},
          {"total_interest", 2231.343625058069}}},
        {"loan_payment", {{"principal", 300000}, {"annual_rate", 0.07}, {"years", 15}}, {{"payment", 2696.4848125572744}}},
        {"loan_balance",
         {{"principal", 200000}, {"annual_rate", 0.06}, {"years", 30}, count("payments_made", 60)},
         {{"balance", 186108.7136456388}, {"payment", 1199.1010503055138}}},
        {"loan_balance",
         {{"principal", 10000}, {"annual_rate", 0.08}, {"years", 5}, count("payments_made", 10), count("payments_per_year", 4)},
         {{"balance", 5493.454192632162}}},
        {"loan_balance", {{"principal", 1000}, {"annual_rate", 0.06}, {"years", 30}, count("payments_made", 12)}, {{"balance", 987.7198828772326}}},
        {"loan_balance", {{"principal", 200000}, {"annual_rate", 0.06}, {"years", 30}, count("payments_made", 359)}, {{"balance", 1193.1353734384757}}},
        {"loan_cumulative_interest",
         {{"principal", 200000}, {"annual_rate", 0.06}, {"years", 30}, count("payments_made", 12)},
         {{"cumulative_interest", 11933.189179112655}, {"principal_repaid", 2456.0234245535103}}},
        {"loan_payment_split",
         {{"principal", 200000}, {"annual_rate", 0.06}, {"years", 30}, count("payment_number", 1)},
         {{"interest_part", 1000.0}, {"principal_part", 199.1010503055138}, {"payment", 1199.1010503055138}}},
        {"loan_payment_split",
         {{"principal", 200000}, {"annual_rate", 0.06}, {"years", 30}, count("payment_number", 12)},
         {{"interest_part", 988.7715304763783}, {"principal_part", 210.3295198291355}}},
        // The last payment splits by the balance before it, never clamped.
        {"loan_payment_split",
         {{"principal", 200000}, {"annual_rate", 0.06}, {"years", 30}, count("payment_number", 360)},
         {{"interest_part", 5.9656768671923786}, {"principal_part", 1193.1353734383215}}},
        // A zero rate repays the principal in equal parts and charges nothing.
        {"loan_payment",
         {{"principal", 200000}, {"annual_rate", 0}, {"years", 30}},
         {{"payment", 555.5555555555555}, {"total_paid", 200000.0}, {"total_interest", 0.0}}},
        {"loan_balance", {{"principal", 240}, {"annual_rate", 0}, {"years", 2}, count("payments_made", 6)}, {{"balance", 180.0}, {"payment", 10.0}}},
        {"loan_payment_split",
         {{"principal", 240}, {"annual_rate", 0}, {"years", 2}, count("payment_number", 24)},
         {{"interest_part", 0.0}, {"principal_part", 10.0}}},
        {"loan_cumulative_interest",
         {{"principal", 240}, {"annual_rate", 0}, {"years", 2}, count("payments_made", 6)},
         {{"cumulative_interest", 0.0}, {"principal_repaid", 60.0}}},
    };
    for (const WorkedCase& c : cases) {
        const SolveAnswer answer = ask(c.key, c.inputs);
        ASSERT_EQ(answer.outcome, "SOLVED") << c.key << ": " << answer.message;
        for (const auto& [symbol, expected] : c.outputs) expect_close(number_of(answer, symbol), expected, std::string(c.key) + "." + symbol);
    }
}

// The count is an int in the answer, every other output a float, a paid-off balance too;
// the outputs come in their documented order.
TEST(Loans, OutputKindsAndOrder) {
    const SolveAnswer payment = ask("loan_payment", {{"principal", 200000}, {"annual_rate", 0.06}, {"years", 30}});
    ASSERT_EQ(payment.values.size(), 4u);
    EXPECT_EQ(payment.values[0].symbol, "payment");
    EXPECT_EQ(payment.values[1].symbol, "number_of_payments");
    EXPECT_EQ(payment.values[1].value.number_text(), "360");
    EXPECT_EQ(payment.values[2].symbol, "total_paid");
    EXPECT_EQ(payment.values[3].symbol, "total_interest");

    const SolveAnswer paid_off = ask("loan_balance", {{"principal", 200000}, {"annual_rate", 0.06}, {"years", 30}, count("payments_made", 360)});
    ASSERT_EQ(paid_off.outcome, "SOLVED");
    EXPECT_EQ(paid_off.values[0].symbol, "balance");
    EXPECT_EQ(paid_off.values[0].value.number_text(), "0.0");
    EXPECT_EQ(paid_off.values[1].symbol, "payment");

    const SolveAnswer split = ask("loan_payment_split", {{"principal", 240}, {"annual_rate", 0}, {"years", 2}, count("payment_number", 3)});
    ASSERT_EQ(split.values.size(), 3u);
    EXPECT_EQ(split.values[0].symbol, "interest_part");
    EXPECT_EQ(split.values[0].value.number_text(), "0.0");
    EXPECT_EQ(split.values[1].symbol, "principal_part");
    EXPECT_EQ(split.values[2].symbol, "payment");
    EXPECT_EQ(*split.value, 0.0);  // the primary output
}

// The ends of the payment count: nothing paid leaves the principal; everything paid leaves
// exactly nothing and has cost the loan's whole interest.
TEST(Loans, EndsOfThePaymentCount) {
    const double principal = 200000;
    const SolveAnswer none_paid = ask("loan_balance", {{"principal", principal}, {"annual_rate", 0.06}, {"years", 30}, count("payments_made", 0)});
    EXPECT_EQ(number_of(none_paid, "balance"), principal);

    const SolveAnswer all = ask("loan_cumulative_interest", {{"principal", principal}, {"annual_rate", 0.06}, {"years", 30}, count("payments_made", 360)});
    const SolveAnswer loan = ask("loan_payment", {{"principal", principal}, {"annual_rate", 0.06}, {"years", 30}});
    EXPECT_EQ(number_of(all, "principal_repaid"), principal);
    EXPECT_EQ(number_of(all, "cumulative_interest"), number_of(loan, "total_interest"));

    const SolveAnswer first = ask("loan_payment_split", {{"principal", principal}, {"annual_rate", 0.06}, {"years", 30}, count("payment_number", 1)});
    EXPECT_EQ(number_of(first, "interest_part"), principal * 0.005);
}

// Payments per year default to monthly, in the answer and in its re-check.
TEST(Loans, PaymentsPerYearDefaultToTwelve) {
    for (const char* key : {"loan_balance", "loan_cumulative_interest", "loan_payment_split"}) {
        const char* counted = std::string_view(key) == "loan_payment_split" ? "payment_number" : "payments_made";
        const SolveAnswer implied = ask(key, {{"principal", 50000}, {"annual_rate", 0.045}, {"years", 10}, count(counted, 7)});
        const SolveAnswer stated =
            ask(key, {{"principal", 50000}, {"annual_rate", 0.045}, {"years", 10}, count(counted, 7), count("payments_per_year", 12)});
        ASSERT_EQ(implied.outcome, "SOLVED") << key;
        ASSERT_EQ(implied.values.size(), stated.values.size());
        for (std::size_t i = 0; i < implied.values.size(); ++i) EXPECT_EQ(implied.values[i].value, stated.values[i].value) << key;
    }
    const SolveAnswer quarterly = ask("loan_payment", {{"principal", 10000}, {"annual_rate", 0.08}, {"years", 5}, count("payments_per_year", 4)});
    EXPECT_EQ(output(quarterly, "number_of_payments")->number_text(), "20");
}

// The re-check runs the solver again from fresh inputs; a deterministic solver agrees
// with itself exactly.
TEST(Loans, ReCheckAgreesExactly) {
    const std::pair<const char*, const char*> procedures[] = {
        {"loan_payment", nullptr},
        {"loan_balance", "payments_made"},
        {"loan_cumulative_interest", "payments_made"},
        {"loan_payment_split", "payment_number"},
    };
    for (const auto& [key, counted] : procedures) {
        qor::engine::CoercedInputs inputs;
        inputs.emplace("principal", qor::coerce::CoercedValue::number(123456.78));
        inputs.emplace("annual_rate", qor::coerce::CoercedValue::number(0.0375));
        inputs.emplace("years", qor::coerce::CoercedValue::number(25));
        if (counted) inputs.emplace(counted, qor::coerce::CoercedValue::integer(100));
        const auto outcome = dispatch_native(key, inputs);
        ASSERT_EQ(outcome.kind(), qor::engine::ProcedureOutcome::Kind::outputs) << key;
        EXPECT_EQ(outcome.residual(), 0.0) << key;
    }
}

// ---- the loan's terms ----------------------------------------------------------------------

struct TermsCase {
    double principal, annual_rate, years;
    std::int64_t per_year;
    std::int64_t count;
    double rate, payment;
};

TEST(LoanTerms, DeriveRateCountAndPayment) {
    const TermsCase cases[] = {
        {1000, 0.06, 30, 12, 360, 0.005, 5.995505251527569},
        {240, 0.0, 2, 12, 24, 0.0, 10.0},
        {200000, 0.06, 30.0000000001, 12, 360, 0.005, 1199.1010503055138},  // within the whole-count tolerance
        {1000, 0.06, 0.0833333333, 12, 1, 0.005, 1005.0},
        {1000, 0.99, 1, 1, 1, 0.99, 1990.0},
    };
    for (const TermsCase& c : cases) {
        const auto terms = loan_terms(F(c.principal), F(c.annual_rate), F(c.years), I(c.per_year));
        ASSERT_TRUE(terms) << c.years << ": " << terms.error().message;
        EXPECT_TRUE(terms->principal.is(Kind::Float));
        EXPECT_EQ(terms->principal.as_float(), c.principal);
        EXPECT_TRUE(terms->rate.is(Kind::Float));
        EXPECT_EQ(terms->rate.as_float(), c.rate);
        ASSERT_TRUE(terms->count.is(Kind::Int));
        EXPECT_EQ(terms->count.as_int(), c.count);
        expect_close(terms->payment.as_float(), c.payment, "payment");
    }
}

TEST(LoanTerms, RemainingBalance) {
    const auto terms = loan_terms(F(1000), F(0.06), F(30), I(12));
    ASSERT_TRUE(terms);
    const std::pair<std::int64_t, double> balances[] = {{0, 1000.0}, {12, 987.7198828772326}, {359, 5.965676867192087}};
    for (const auto& [k, expected] : balances) {
        const auto balance = remaining_balance(*terms, I(k));
        ASSERT_TRUE(balance);
        expect_close(balance->as_float(), expected, "after " + std::to_string(k));
    }
    // At the full count the formula leaves only rounding, of either sign.
    const auto last = remaining_balance(*terms, terms->count);
    ASSERT_TRUE(last);
    EXPECT_LT(std::fabs(last->as_float()), 1e-9);
    // A zero rate subtracts the payments.
    const auto flat = remaining_balance(LoanTerms{F(240), F(0.0), I(24), F(10)}, I(6));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->as_float(), 180.0);
}

// At 50% a year over 100 years the grown loan and the grown payments cancel to nothing; the
// balance must still be the present value of the payments left.
TEST(LoanTerms, RemainingBalanceSurvivesCancellation) {
    const auto terms = loan_terms(F(100000), F(0.5), F(100), I(1));
    ASSERT_TRUE(terms);
    const double payment = terms->payment.as_float();
    for (const std::int64_t k : {90, 95, 99}) {
        const auto balance = remaining_balance(*terms, I(k));
        ASSERT_TRUE(balance);
        const double expected = payment * (1 - std::pow(1.5, -(100.0 - k))) / 0.5;
        expect_close(balance->as_float(), expected, "after " + std::to_string(k));
    }
}

struct RefusalCase {
    std::vector<PyValue> inputs;  // principal, annual_rate, years, payments_per_year
    const char* message;
};

// Each refusal names the first input that fails, checked in the loan's order: principal,
// rate, payments per year, then the term.
TEST(LoanTerms, RefusalsInOrder) {
    const char* rate_message = "annual_rate must be a decimal rate between -1e-300 and 1 (write 5% or 0.05)";
    const char* periods_message = "years times the number of payments per year must be a whole number of periods (at least 1)";
    const RefusalCase cases[] = {
        {{F(nan), F(0.06), F(30), I(12)}, "principal must be a finite number"},
        {{F(inf), F(0.06), F(30), I(12)}, "principal must be a finite number"},
        {{PyValue::boolean(true), F(0.06), F(30), I(12)}, "principal must be a finite number"},
        {{F(0), F(5), F(30), I(12)}, "principal must be positive"},
        {{F(-1), F(nan), F(-3), I(0)}, "principal must be positive"},
        {{F(1000), F(nan), F(30), I(12)}, "annual_rate must be a finite number"},
        {{F(1000), F(-0.01), F(30), I(12)}, rate_message},
        {{F(1000), F(-1e-300), F(30), I(12)}, rate_message},
        {{F(1000), F(1), F(30), I(12)}, rate_message},
        {{F(1000), F(5), F(-1), I(0)}, rate_message},
        {{F(1000), F(0.06), F(30), F(12.5)}, "payments_per_year must be a whole number"},
        {{F(1000), F(0.06), F(-1), I(0)}, "payments_per_year must be at least 1"},
        {{F(1000), F(0.06), F(2.55), I(366)}, "payments_per_year must be at most 365"},
        {{F(1000), F(0.06), F(inf), I(12)}, "years must be a finite number"},
        {{F(1000), F(0.06), F(0), I(12)}, "years must be positive"},
        {{F(1000), F(0.06), F(1000.5), I(12)}, "years must be at most 1000"},
        {{F(1000), F(0.06), F(1001), I(12)}, "years must be at most 1000"},
        {{F(1000), F(0.06), F(2.55), I(12)}, periods_message},
        {{F(1000), F(0.06), F(0.05), I(12)}, periods_message},
    };
    for (const RefusalCase& c : cases) {
        const auto terms = loan_terms(c.inputs[0], c.inputs[1], c.inputs[2], c.inputs[3]);
        ASSERT_FALSE(terms) << c.message;
        EXPECT_EQ(terms.error().kind, ErrorKind::Value) << c.message;
        EXPECT_EQ(terms.error().message, c.message);
        // Every procedure passes the same refusal on unchanged.
        for (SolverFn solver : {solve_loan_balance, solve_loan_cumulative_interest, solve_loan_payment_split}) {
            const PyValue in[] = {c.inputs[0], c.inputs[1], c.inputs[2], I(1), c.inputs[3]};
            EXPECT_EQ(message_of(solver(std::span<const PyValue>(in))), c.message);
        }
        EXPECT_EQ(message_of(solve_loan_payment(c.inputs)), c.message);
    }
}

// The accepted edges of each input. A negative rate above the bound passes the check but
// leaves 1 + i equal to 1, so the payment's denominator vanishes: no answer.
TEST(LoanTerms, AcceptedEdges) {
    const std::vector<PyValue> accepted[] = {
        {F(1000), F(0.0), F(30), I(12)},   {F(1000), F(0.99), F(30), I(12)},  {F(1000), F(0.06), F(1000), I(12)},
        {F(1000), F(0.06), F(30), I(365)}, {F(1000), F(0.06), F(30), F(12.0)}, {F(1e-300), F(0.06), F(30), I(12)},
    };
    for (const auto& in : accepted) EXPECT_TRUE(loan_terms(in[0], in[1], in[2], in[3])) << qor::py::value_repr(qor::py::make_list(in));
    // Minus zero is zero: the interest-free payment. Rates too small to change 1 + i still
    // give the payment a rate of nearly nothing should: the interest-free one to the last bits.
    for (const double rate : {-1e-301, -0.0, 1e-17}) {
        const auto terms = loan_terms(F(1000), F(rate), F(30), I(12));
        ASSERT_TRUE(terms) << rate;
        EXPECT_NEAR(terms->payment.as_float(), 1000.0 / 360, 1e-15) << rate;
    }
}

// ---- the whole number of periods -------------------------------------------------------------

TEST(PaymentPeriods, WholeCounts) {
    const std::tuple<double, std::int64_t, std::int64_t> cases[] = {
        {10, 2, 20},   {10.25, 4, 41}, {1000, 12, 12000}, {10.0000000001, 2, 20},
        {30.0000000001, 12, 360},     {0.0833333333, 12, 1}, {1000, 365, 365000}, {0.5, 2, 1},
    };
    for (const auto& [years, per_year, expected] : cases) {
        const auto n = payment_periods(F(years), I(per_year), "years");
        ASSERT_TRUE(n) << years << " x " << per_year;
        ASSERT_TRUE(n->is(Kind::Int));
        EXPECT_EQ(n->as_int(), expected) << years << " x " << per_year;
    }
}

TEST(PaymentPeriods, RefusalsNameTheTerm) {
    const char* not_whole = " times the number of payments per year must be a whole number of periods (at least 1)";
    const std::tuple<double, std::int64_t, const char*> cases[] = {
        {10.25, 2, not_whole}, {0.25, 1, not_whole},   {1e-10, 1, not_whole},  // whole, but rounds to 0
        {2.55, 12, not_whole}, {0.05, 12, not_whole},  {1000.5, 12, " must be at most 1000"},
        {1001, 1, " must be at most 1000"},             {nan, 12, " must be at most 1000"},
    };
    for (const auto& [years, per_year, phrase] : cases) {
        const auto n = payment_periods(F(years), I(per_year), "maturity");
        ASSERT_FALSE(n) << years << " x " << per_year;
        EXPECT_EQ(n.error().kind, ErrorKind::Value);
        EXPECT_EQ(n.error().message, std::string("maturity") + phrase);
    }
}

// ---- the payment counts ----------------------------------------------------------------------

struct CountCase {
    SolverFn solver;
    PyValue k;
    const char* message;  // nullptr: solved
};

TEST(Loans, PaymentCountBounds) {
    const CountCase cases[] = {
        {solve_loan_balance, I(0), nullptr},
        {solve_loan_balance, I(360), nullptr},
        {solve_loan_balance, I(-1), "payments_made must be at least 0"},
        {solve_loan_balance, I(361), "payments_made must be at most 360"},
        {solve_loan_balance, F(1.5), "payments_made must be a whole number"},
        {solve_loan_balance, F(12.0), nullptr},
        {solve_loan_cumulative_interest, I(1), nullptr},
        {solve_loan_cumulative_interest, I(360), nullptr},
        {solve_loan_cumulative_interest, I(0), "payments_made must be at least 1"},
        {solve_loan_cumulative_interest, I(361), "payments_made must be at most 360"},
        {solve_loan_cumulative_interest, F(nan), "payments_made must be a whole number"},
        {solve_loan_payment_split, I(1), nullptr},
        {solve_loan_payment_split, I(360), nullptr},
        {solve_loan_payment_split, I(0), "payment_number must be at least 1"},
        {solve_loan_payment_split, I(361), "payment_number must be at most 360"},
        {solve_loan_payment_split, PyValue::boolean(true), "payment_number must be a whole number"},
    };
    for (const CountCase& c : cases) {
        const PyValue in[] = {F(200000), F(0.06), F(30), c.k, I(12)};
        const auto result = c.solver(std::span<const PyValue>(in));
        if (!c.message) {
            EXPECT_TRUE(result) << qor::py::value_repr(c.k) << ": " << message_of(result);
        } else {
            EXPECT_EQ(message_of(result), c.message);
        }
    }
}

// A refusal reaches the user framed by the procedure's name, whatever the procedure.
TEST(Loans, RefusalsThroughSolve) {
    const std::tuple<const char*, std::vector<Given>, const char*> cases[] = {
        {"loan_payment", {{"principal", 200000}, {"annual_rate", 0.06}, {"years", 2.55}},
         "Loan payment (amortizing loan): years times the number of payments per year must be a whole number of periods (at least 1)."},
        {"loan_payment", {{"principal", 200000}, {"annual_rate", -0.01}, {"years", 30}},
         "Loan payment (amortizing loan): annual_rate must be a decimal rate between -1e-300 and 1 (write 5% or 0.05)."},
        {"loan_payment", {{"principal", 200000}, {"annual_rate", 0.06}, {"years", 30}, count("payments_per_year", 366)},
         "Loan payment (amortizing loan): payments_per_year must be at most 365."},
        {"loan_balance", {{"principal", 200000}, {"annual_rate", 0.06}, {"years", 30}, count("payments_made", 361)},
         "Remaining balance of a loan: payments_made must be at most 360."},
        {"loan_cumulative_interest", {{"principal", 0}, {"annual_rate", 5}, {"years", 30}, count("payments_made", 12)},
         "Cumulative interest of a loan: principal must be positive."},
        {"loan_payment_split", {{"principal", 200000}, {"annual_rate", 0.06}, {"years", 1000.5}, count("payment_number", 1)},
         "Interest and principal in a loan payment: years must be at most 1000."},
    };
    for (const auto& [key, inputs, message] : cases) {
        const SolveAnswer answer = ask(key, inputs);
        EXPECT_EQ(answer.outcome, "INVALID_INPUT") << key;
        EXPECT_EQ(answer.message, message);
    }
    EXPECT_EQ(ask("loan_payment", {{"principal", 10000}, {"years", 5}}).outcome, "NEEDS_INPUT");
}

// ---- extreme inputs -----------------------------------------------------------------------

// Rates at the edge of double precision, powers beyond its range and the largest counts
// end in a message, a refusal or an answer, never a crash or a hang.
TEST(Loans, ExtremeInputs) {
    const std::tuple<const char*, std::vector<Given>, const char*> cases[] = {
        // 1 + i rounds to 1: the share the payments repay still has all its digits.
        {"loan_payment", {{"principal", 200000}, {"annual_rate", 1e-17}, {"years", 30}}, "SOLVED"},
        {"loan_payment", {{"principal", 200000}, {"annual_rate", -1e-310}, {"years", 30}}, "SOLVED"},
        {"loan_payment", {{"principal", 200000}, {"annual_rate", 1e-10}, {"years", 30}}, "SOLVED"},
        {"loan_payment", {{"principal", 200000}, {"annual_rate", 0.99}, {"years", 1000}, count("payments_per_year", 1)}, "SOLVED"},
        // (1 + i)^k overflows in the balance.
        {"loan_balance",
         {{"principal", 200000}, {"annual_rate", 0.99}, {"years", 1000}, count("payments_made", 1800), count("payments_per_year", 2)},
         "INTERNAL_ERROR"},
        {"loan_payment_split",
         {{"principal", 200000}, {"annual_rate", 0.99}, {"years", 1000}, count("payment_number", 1800), count("payments_per_year", 2)},
         "INTERNAL_ERROR"},
        // A principal near the largest double: totals overflow to infinity, which the
        // re-check refuses.
        {"loan_payment", {{"principal", 1e308}, {"annual_rate", 0.06}, {"years", 30}}, "INTERNAL_ERROR"},
        {"loan_balance", {{"principal", 1e308}, {"annual_rate", 0.06}, {"years", 30}, count("payments_made", 120)}, "INTERNAL_ERROR"},
        {"loan_balance", {{"principal", 1e308}, {"annual_rate", 0.06}, {"years", 30}, count("payments_made", 60)}, "SOLVED"},
        {"loan_cumulative_interest", {{"principal", 1e308}, {"annual_rate", 0.06}, {"years", 1000}, count("payments_made", 2000)}, "INTERNAL_ERROR"},
        // The formula's two terms both overflow and their difference is NaN: no balance,
        // not a paid-off loan.
        {"loan_balance", {{"principal", 1e308}, {"annual_rate", 0.06}, {"years", 1000}, count("payments_made", 2000)}, "SOLVED"},
        {"loan_payment", {{"principal", 1e-300}, {"annual_rate", 0.06}, {"years", 30}}, "SOLVED"},
        // The largest counts: 100,000 and 365,000 payments.
        {"loan_payment", {{"principal", 200000}, {"annual_rate", 0.06}, {"years", 1000}, count("payments_per_year", 100)}, "SOLVED"},
        {"loan_balance",
         {{"principal", 200000}, {"annual_rate", 0.06}, {"years", 1000}, count("payments_made", 99999), count("payments_per_year", 100)},
         "SOLVED"},
        {"loan_payment_split",
         {{"principal", 200000}, {"annual_rate", 0.05}, {"years", 1000}, count("payment_number", 365000), count("payments_per_year", 365)},
         "SOLVED"},
    };
    for (const auto& [key, inputs, outcome] : cases) {
        const SolveAnswer answer = ask(key, inputs);
        EXPECT_EQ(answer.outcome, outcome) << key << " " << answer.message;
    }
}

// The balance keeps the runtime's errors apart: an overflow is an error, a balance below
// zero is nothing owed, and a NaN stays a NaN for the re-check to refuse.
TEST(Loans, BalanceAtTheLimits) {
    const PyValue overflowing[] = {F(200000), F(0.99), F(1000), I(1800), I(2)};
    const auto overflow = solve_loan_balance(overflowing);
    ASSERT_FALSE(overflow);
    EXPECT_EQ(overflow.error().kind, ErrorKind::Overflow);

    // Both terms of the formula overflow to infinity on a huge principal; the balance then
    // comes from the payments still due, which stay in range.
    const PyValue huge[] = {F(1e308), F(0.06), F(1000), I(2000), I(12)};
    const auto kept = solve_loan_balance(huge);
    ASSERT_TRUE(kept);
    const double payment_of_huge = item(*kept, "payment");
    expect_close(item(*kept, "balance"), payment_of_huge * (1 - std::pow(1.005, -10000.0)) / 0.005, "huge balance");

    // At a 99% rate over 1000 annual payments the formula's two terms near 1e300 cancel;
    // the balance after 983 payments is still the present value of the 17 left.
    const auto terms = loan_terms(F(200000), F(0.99), F(1000), I(1));
    ASSERT_TRUE(terms);
    const double payment = terms->payment.as_float();
    const double left = payment * (1 - std::pow(1.99, -17.0)) / 0.99;
    const PyValue late[] = {F(200000), F(0.99), F(1000), I(983), I(1)};
    const auto balance = solve_loan_balance(late);
    ASSERT_TRUE(balance);
    expect_close(item(*balance, "balance"), left, "balance after 983");
    const auto cumulative = solve_loan_cumulative_interest(late);
    ASSERT_TRUE(cumulative);
    expect_close(item(*cumulative, "principal_repaid"), 200000.0 - left, "principal repaid");
}

}  // namespace
}  // namespace valmora
