#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "procedures/kernels/loan_terms.h"
#include "support/high_precision.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;

// The loans the procedures document, to their last digits, and their zero-rate forms.
TEST(Loans, WorkedValuesThroughSolve) {
    const ValueCase cases[] = {
        {"loan_payment",
         {num("principal", 200000), num("annual_rate", 0.06), num("years", 30)},
         {{"payment", 1199.1010503055138}, {"number_of_payments", 360}, {"total_paid", 431676.378109985},
          {"total_interest", 231676.37810998497}}},
        {"loan_payment",
         {num("principal", 10000), num("annual_rate", 0.08), num("years", 5), count("payments_per_year", 4)},
         {{"payment", 611.5671812529034}, {"number_of_payments", 20}, {"total_paid", 12231.343625058069},
          {"total_interest", 2231.343625058069}}},
        {"loan_payment", {num("principal", 300000), num("annual_rate", 0.07), num("years", 15)}, {{"payment", 2696.4848125572744}}},
        // So small a rate that 1 + i rounds to 1 still charges next to nothing, where the
        // closed form's share repaid was 0.
        {"loan_payment",
         {num("principal", 200000), num("annual_rate", 1e-15), num("years", 30)},
         {{"payment", 200000.0 / 360}, {"number_of_payments", 360}}},
        {"loan_balance",
         {num("principal", 200000), num("annual_rate", 0.06), num("years", 30), count("payments_made", 60)},
         {{"balance", 186108.7136456388}, {"payment", 1199.1010503055138}}},
        {"loan_balance",
         {num("principal", 10000), num("annual_rate", 0.08), num("years", 5), count("payments_made", 10), count("payments_per_year", 4)},
         {{"balance", 5493.454192632162}}},
        {"loan_balance", {num("principal", 1000), num("annual_rate", 0.06), num("years", 30), count("payments_made", 12)}, {{"balance", 987.7198828772326}}},
        {"loan_balance", {num("principal", 200000), num("annual_rate", 0.06), num("years", 30), count("payments_made", 359)}, {{"balance", 1193.1353734384757}}},
        {"loan_cumulative_interest",
         {num("principal", 200000), num("annual_rate", 0.06), num("years", 30), count("payments_made", 12)},
         {{"cumulative_interest", 11933.189179112655}, {"principal_repaid", 2456.0234245535103}}},
        {"loan_payment_split",
         {num("principal", 200000), num("annual_rate", 0.06), num("years", 30), count("payment_number", 1)},
         {{"interest_part", 1000.0}, {"principal_part", 199.1010503055138}, {"payment", 1199.1010503055138}}},
        {"loan_payment_split",
         {num("principal", 200000), num("annual_rate", 0.06), num("years", 30), count("payment_number", 12)},
         {{"interest_part", 988.7715304763783}, {"principal_part", 210.3295198291355}}},
        // The last payment splits by the balance before it, never clamped.
        {"loan_payment_split",
         {num("principal", 200000), num("annual_rate", 0.06), num("years", 30), count("payment_number", 360)},
         {{"interest_part", 5.9656768671923786}, {"principal_part", 1193.1353734383215}}},
        // A zero rate repays the principal in equal parts and charges nothing.
        {"loan_payment",
         {num("principal", 200000), num("annual_rate", 0), num("years", 30)},
         {{"payment", 555.5555555555555}, {"total_paid", 200000.0}, {"total_interest", 0.0}}},
        {"loan_balance", {num("principal", 240), num("annual_rate", 0), num("years", 2), count("payments_made", 6)}, {{"balance", 180.0}, {"payment", 10.0}}},
        {"loan_payment_split",
         {num("principal", 240), num("annual_rate", 0), num("years", 2), count("payment_number", 24)},
         {{"interest_part", 0.0}, {"principal_part", 10.0}}},
        {"loan_cumulative_interest",
         {num("principal", 240), num("annual_rate", 0), num("years", 2), count("payments_made", 6)},
         {{"cumulative_interest", 0.0}, {"principal_repaid", 60.0}}},
    };
    for (const ValueCase& c : cases) expect_named_values(c);
}

// The count is an int in the answer, every other output a float, a paid-off balance too;
// the outputs come in their documented order.
// The answers of the four loan procedures for one loan, worked at 200 bits on the same inputs:
// the payment, and after each of `counts` payments (1 to n) the balance, the interest so far
// and that payment's split.
std::vector<ReferenceCase> loan_reference_cases(double r, double m, std::int64_t n, const std::vector<std::int64_t>& counts) {
    const double principal = 200000;
    const double years = static_cast<double>(n) / m;
    const Precise one = 1.0;
    const Precise i = Precise(r) / m;
    const Precise payment = principal * i / (one - pow(one + i, -Precise(static_cast<double>(n))));
    const auto balance = [&](std::int64_t k) {
        const Precise grown = pow(one + i, Precise(static_cast<double>(k)));
        return principal * grown - payment * (grown - one) / i;
    };
    const auto loan = [&](const char* count_name, std::int64_t k) {
        return std::vector<InputEntry>{num("principal", principal), num("annual_rate", r), num("years", years),
                                       count(count_name, k), num("payments_per_year", m)};
    };
    const Precise total_paid = payment * static_cast<double>(n);
    std::vector<ReferenceCase> cases = {
        {"loan_payment",
         {num("principal", principal), num("annual_rate", r), num("years", years), num("payments_per_year", m)},
         {{"payment", payment}, {"total_paid", total_paid}, {"total_interest", total_paid - principal}}}};
    for (const std::int64_t k : counts) {
        // After the last payment the 200-bit balance is rounding, not zero: it is left out.
        if (k < n) cases.push_back({"loan_balance", loan("payments_made", k), {{"balance", balance(k)}, {"payment", payment}}});
        const Precise repaid = principal - (k < n ? balance(k) : Precise(0.0));
        cases.push_back({"loan_cumulative_interest",
                         loan("payments_made", k),
                         {{"cumulative_interest", payment * static_cast<double>(k) - repaid}, {"principal_repaid", repaid}}});
        const Precise interest_part = balance(k - 1) * i;
        cases.push_back({"loan_payment_split",
                         loan("payment_number", k),
                         {{"interest_part", interest_part}, {"principal_part", payment - interest_part}, {"payment", payment}}});
    }
    return cases;
}

// Near a zero rate 1 + i keeps few of the rate's digits, and the interest is the difference of
// nearly equal sums of principal and payments. Each answer agrees with the reference for loans
// of 1, 12 and 360 payments at 1, 12 and 365 a year, after the first payment, half of them,
// all but one and all.
TEST(Loans, AgreesWithAHighPrecisionReferenceNearZero) {
    const double rates[] = {1e-15, 1e-12, 1e-9, 1e-6};  // a loan's rate is not negative
    for (const double r : rates) {
        for (const double m : {1.0, 12.0, 365.0}) {
            for (const std::int64_t n : {1, 12, 360}) {
                std::vector<std::int64_t> counts;
                for (const std::int64_t k : {std::int64_t{1}, n / 2, n - 1, n}) {
                    if (k >= 1) counts.push_back(k);
                }
                for (const ReferenceCase& c : loan_reference_cases(r, m, n, counts)) expect_reference_values(c);
            }
        }
    }
}

// At 50% a year over 100 years the first payments are nearly all interest: the principal they
// repay is a hair beside the payment and the loan, and keeps its digits all the same.
TEST(Loans, EarlyPrincipalOfALongHighRateLoanAgreesWithAHighPrecisionReference) {
    for (const ReferenceCase& c : loan_reference_cases(0.5, 12, 1200, {1, 12, 600})) expect_reference_values(c);
}

// Next to the switches of the loan's forms: rates per payment on both sides of the zone near
// zero and ten times further out, over 1 to 10,000 payments, and a loan of 360 years whose
// balance halfway is a hair beside its grown terms. Just outside the zone the payment carries
// the rounding of 1 + i, some 1e-12 of itself, and the interest, the balance and the principal
// repaid are differences that magnify it; each still agrees with the reference.
TEST(Loans, AgreesWithAHighPrecisionReferenceNextToTheSwitches) {
    const double rates[] = {9.99e-5, 1e-4, 1.0001e-4, 1e-3, 1.001e-3};
    const std::pair<double, std::int64_t> terms[] = {{1, 1}, {1, 12}, {1, 1000}, {12, 12}, {12, 1000}, {12, 10000}};
    for (const double rate : rates) {
        for (const auto& [m, n] : terms) {
            std::vector<std::int64_t> counts;
            for (const std::int64_t k : {std::int64_t{1}, std::int64_t{2}, n / 2, n - 1, n}) {
                if (1 <= k && k <= n && (counts.empty() || counts.back() < k)) counts.push_back(k);
            }
            for (ReferenceCase& c : loan_reference_cases(rate * m, m, n, counts)) {
                c.tolerance = power_tolerance(static_cast<double>(n));
                expect_reference_values(c);
            }
        }
    }
    for (ReferenceCase& c : loan_reference_cases(0.1, 12, 4320, {1, 2160, 4319})) {
        c.tolerance = power_tolerance(4320);
        expect_reference_values(c);
    }
}

TEST(Loans, OutputKindsAndOrder) {
    const SolveAnswer payment = ask("loan_payment", {num("principal", 200000), num("annual_rate", 0.06), num("years", 30)});
    ASSERT_EQ(payment.values.size(), 4u);
    EXPECT_EQ(payment.values[0].symbol, "payment");
    EXPECT_EQ(payment.values[1].symbol, "number_of_payments");
    EXPECT_EQ(payment.values[1].value.number_text(), "360");
    EXPECT_EQ(payment.values[2].symbol, "total_paid");
    EXPECT_EQ(payment.values[3].symbol, "total_interest");

    const SolveAnswer paid_off = ask("loan_balance", {num("principal", 200000), num("annual_rate", 0.06), num("years", 30), count("payments_made", 360)});
    ASSERT_EQ(paid_off.outcome, "SOLVED");
    EXPECT_EQ(paid_off.values[0].symbol, "balance");
    EXPECT_EQ(paid_off.values[0].value.number_text(), "0.0");
    EXPECT_EQ(paid_off.values[1].symbol, "payment");

    const SolveAnswer split = ask("loan_payment_split", {num("principal", 240), num("annual_rate", 0), num("years", 2), count("payment_number", 3)});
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
    const SolveAnswer none_paid = ask("loan_balance", {num("principal", principal), num("annual_rate", 0.06), num("years", 30), count("payments_made", 0)});
    EXPECT_EQ(output(none_paid, "balance"), principal);

    const SolveAnswer all = ask("loan_cumulative_interest", {num("principal", principal), num("annual_rate", 0.06), num("years", 30), count("payments_made", 360)});
    const SolveAnswer loan = ask("loan_payment", {num("principal", principal), num("annual_rate", 0.06), num("years", 30)});
    EXPECT_EQ(output(all, "principal_repaid"), principal);
    EXPECT_EQ(output(all, "cumulative_interest"), output(loan, "total_interest"));

    const SolveAnswer first = ask("loan_payment_split", {num("principal", principal), num("annual_rate", 0.06), num("years", 30), count("payment_number", 1)});
    EXPECT_EQ(output(first, "interest_part"), principal * 0.005);
}

// Payments per year default to monthly, in the answer and in its re-check.
TEST(Loans, PaymentsPerYearDefaultToTwelve) {
    for (const char* key : {"loan_balance", "loan_cumulative_interest", "loan_payment_split"}) {
        const char* counted = std::string_view(key) == "loan_payment_split" ? "payment_number" : "payments_made";
        const SolveAnswer implied = ask(key, {num("principal", 50000), num("annual_rate", 0.045), num("years", 10), count(counted, 7)});
        const SolveAnswer stated =
            ask(key, {num("principal", 50000), num("annual_rate", 0.045), num("years", 10), count(counted, 7), count("payments_per_year", 12)});
        ASSERT_EQ(implied.outcome, "SOLVED") << key;
        ASSERT_EQ(implied.values.size(), stated.values.size());
        for (std::size_t i = 0; i < implied.values.size(); ++i) EXPECT_EQ(implied.values[i].value, stated.values[i].value) << key;
    }
    const SolveAnswer quarterly = ask("loan_payment", {num("principal", 10000), num("annual_rate", 0.08), num("years", 5), count("payments_per_year", 4)});
    const qor::json::JsonValue* payments = find_output(quarterly, "number_of_payments");
    ASSERT_TRUE(payments);
    EXPECT_EQ(payments->number_text(), "20");
}

// The re-check runs the solver again from fresh inputs; a deterministic solver agrees
// with itself exactly.
TEST(Loans, ReCheckAgreesExactly) {
    const auto loan = [](const char* counted) {
        CoercedInputs inputs = coerced({{"principal", number(123456.78)}, {"annual_rate", number(0.0375)}, {"years", number(25)}});
        if (counted) inputs.emplace(counted, qor::coerce::CoercedValue::integer(100));
        return inputs;
    };
    const ResidualCase cases[] = {
        {"loan_payment", loan(nullptr)},
        {"loan_balance", loan("payments_made")},
        {"loan_cumulative_interest", loan("payments_made")},
        {"loan_payment_split", loan("payment_number")},
    };
    for (const ResidualCase& c : cases) expect_residual_within(c);
}

struct CountCase {
    const char* key;
    PyValue k;
    const char* message;  // nullptr: solved
};

TEST(Loans, PaymentCountBounds) {
    const CountCase cases[] = {
        {"loan_balance", I(0), nullptr},
        {"loan_balance", I(360), nullptr},
        {"loan_balance", I(-1), "payments_made must be at least 0"},
        {"loan_balance", I(361), "payments_made must be at most 360"},
        {"loan_balance", F(1.5), "payments_made must be a whole number"},
        {"loan_balance", F(12.0), nullptr},
        {"loan_cumulative_interest", I(1), nullptr},
        {"loan_cumulative_interest", I(360), nullptr},
        {"loan_cumulative_interest", I(0), "payments_made must be at least 1"},
        {"loan_cumulative_interest", I(361), "payments_made must be at most 360"},
        {"loan_cumulative_interest", F(nan), "payments_made must be a whole number"},
        {"loan_payment_split", I(1), nullptr},
        {"loan_payment_split", I(360), nullptr},
        {"loan_payment_split", I(0), "payment_number must be at least 1"},
        {"loan_payment_split", I(361), "payment_number must be at most 360"},
        {"loan_payment_split", PyValue::boolean(true), "payment_number must be a whole number"},
    };
    for (const CountCase& c : cases) {
        const PyValue in[] = {F(200000), F(0.06), F(30), c.k, I(12)};
        const auto result = solve_as(c.key, in);
        if (!c.message) {
            EXPECT_TRUE(result) << qor::py::value_repr(c.k) << ": " << message_of(result);
        } else {
            EXPECT_EQ(message_of(result), c.message);
        }
    }
}

// A refusal reaches the user framed by the procedure's name, whatever the procedure.
TEST(Loans, RefusalsThroughSolve) {
    const RefusalCase cases[] = {
        {"loan_payment", {num("principal", 200000), num("annual_rate", 0.06), num("years", 2.55)},
         "Loan payment (amortizing loan): years times the number of payments per year must be a whole number of periods (at least 1)."},
        {"loan_payment", {num("principal", 200000), num("annual_rate", -0.01), num("years", 30)},
         "Loan payment (amortizing loan): annual_rate must be a decimal rate between -1e-300 and 1 (write 5% or 0.05)."},
        {"loan_payment", {num("principal", 200000), num("annual_rate", 0.06), num("years", 30), count("payments_per_year", 366)},
         "Loan payment (amortizing loan): payments_per_year must be at most 365."},
        {"loan_balance", {num("principal", 200000), num("annual_rate", 0.06), num("years", 30), count("payments_made", 361)},
         "Remaining balance of a loan: payments_made must be at most 360."},
        {"loan_cumulative_interest", {num("principal", 0), num("annual_rate", 5), num("years", 30), count("payments_made", 12)},
         "Cumulative interest of a loan: principal must be positive."},
        {"loan_payment_split", {num("principal", 200000), num("annual_rate", 0.06), num("years", 1000.5), count("payment_number", 1)},
         "Interest and principal in a loan payment: years must be at most 1000."},
    };
    for (const RefusalCase& c : cases) expect_refused(c);
    EXPECT_EQ(ask("loan_payment", {num("principal", 10000), num("years", 5)}).outcome, "NEEDS_INPUT");
}

// Rates at the edge of double precision, powers beyond its range and the largest counts
// end in a message, a refusal or an answer, never a crash or a hang.
TEST(Loans, ExtremeInputs) {
    const OutcomeCase cases[] = {
        // 1 + i rounds to 1: the share the payments repay still has all its digits.
        {"loan_payment", {num("principal", 200000), num("annual_rate", 1e-17), num("years", 30)}, "SOLVED"},
        {"loan_payment", {num("principal", 200000), num("annual_rate", -1e-310), num("years", 30)}, "SOLVED"},
        {"loan_payment", {num("principal", 200000), num("annual_rate", 1e-10), num("years", 30)}, "SOLVED"},
        {"loan_payment", {num("principal", 200000), num("annual_rate", 0.99), num("years", 1000), count("payments_per_year", 1)}, "SOLVED"},
        // (1 + i)^k overflows in the balance.
        {"loan_balance",
         {num("principal", 200000), num("annual_rate", 0.99), num("years", 1000), count("payments_made", 1800), count("payments_per_year", 2)},
         "INVALID_INPUT"},
        {"loan_payment_split",
         {num("principal", 200000), num("annual_rate", 0.99), num("years", 1000), count("payment_number", 1800), count("payments_per_year", 2)},
         "INVALID_INPUT"},
        // A principal near the largest double: a total of the payments or an interest beyond
        // it is refused as such; a balance whose grown loan passes it is still computed.
        {"loan_payment", {num("principal", 1e308), num("annual_rate", 0.06), num("years", 30)}, "INVALID_INPUT"},
        {"loan_balance", {num("principal", 1e308), num("annual_rate", 0.06), num("years", 30), count("payments_made", 120)}, "SOLVED"},
        {"loan_balance", {num("principal", 1e308), num("annual_rate", 0.06), num("years", 30), count("payments_made", 60)}, "SOLVED"},
        {"loan_cumulative_interest", {num("principal", 1e308), num("annual_rate", 0.06), num("years", 1000), count("payments_made", 2000)}, "INVALID_INPUT"},
        // The formula's two terms both overflow: the balance is the payments still due.
        {"loan_balance", {num("principal", 1e308), num("annual_rate", 0.06), num("years", 1000), count("payments_made", 2000)}, "SOLVED"},
        {"loan_payment", {num("principal", 1e-300), num("annual_rate", 0.06), num("years", 30)}, "SOLVED"},
        // The largest counts: 100,000 and 365,000 payments.
        {"loan_payment", {num("principal", 200000), num("annual_rate", 0.06), num("years", 1000), count("payments_per_year", 100)}, "SOLVED"},
        {"loan_balance",
         {num("principal", 200000), num("annual_rate", 0.06), num("years", 1000), count("payments_made", 99999), count("payments_per_year", 100)},
         "SOLVED"},
        {"loan_payment_split",
         {num("principal", 200000), num("annual_rate", 0.05), num("years", 1000), count("payment_number", 365000), count("payments_per_year", 365)},
         "SOLVED"},
    };
    for (const OutcomeCase& c : cases) expect_outcome(c);
}

// The balance keeps the runtime's errors apart: an overflow is an error, a balance below
// zero is nothing owed, and a NaN stays a NaN for the re-check to refuse.
TEST(Loans, BalanceAtTheLimits) {
    const PyValue overflowing[] = {F(200000), F(0.99), F(1000), I(1800), I(2)};
    const auto overflow = solve_as("loan_balance", overflowing);
    ASSERT_FALSE(overflow);
    EXPECT_EQ(overflow.error().kind, ErrorKind::Overflow);

    // Both terms of the formula overflow to infinity on a huge principal; the balance then
    // comes from the payments still due, which stay in range.
    const PyValue huge[] = {F(1e308), F(0.06), F(1000), I(2000), I(12)};
    const auto kept = solve_as("loan_balance", huge);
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
    const auto balance = solve_as("loan_balance", late);
    ASSERT_TRUE(balance);
    expect_close(item(*balance, "balance"), left, "balance after 983");
    const auto cumulative = solve_as("loan_cumulative_interest", late);
    ASSERT_TRUE(cumulative);
    // The principal repaid is nearly nothing beside the loan: not 200000 less the balance,
    // which keeps few digits, but the worth of the 983 payments 17 periods before the end.
    const double repaid = payment * (1 - std::pow(1.99, -983.0)) / 0.99 * std::pow(1.99, -17.0);
    expect_close(item(*cumulative, "principal_repaid"), repaid, "principal repaid");
}

}  // namespace
}  // namespace valmora
