#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "procedures/kernels/loan_terms.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using qor::py::Kind;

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

struct TermsRefusal {
    std::vector<PyValue> inputs;  // principal, annual_rate, years, payments_per_year
    const char* message;
};

// Each refusal names the first input that fails, checked in the loan's order: principal,
// rate, payments per year, then the term.
TEST(LoanTerms, RefusalsInOrder) {
    const char* rate_message = "annual_rate must be a decimal rate between -1e-300 and 1 (write 5% or 0.05)";
    const char* periods_message = "years times the number of payments per year must be a whole number of periods (at least 1)";
    const TermsRefusal cases[] = {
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
    for (const TermsRefusal& c : cases) {
        const auto terms = loan_terms(c.inputs[0], c.inputs[1], c.inputs[2], c.inputs[3]);
        ASSERT_FALSE(terms) << c.message;
        EXPECT_EQ(terms.error().kind, ErrorKind::Value) << c.message;
        EXPECT_EQ(terms.error().message, c.message);
        // Every procedure passes the same refusal on unchanged.
        for (const char* key : {"loan_balance", "loan_cumulative_interest", "loan_payment_split"}) {
            const PyValue in[] = {c.inputs[0], c.inputs[1], c.inputs[2], I(1), c.inputs[3]};
            EXPECT_EQ(message_of(solve_as(key, in)), c.message) << key;
        }
        EXPECT_EQ(message_of(solve_as("loan_payment", c.inputs)), c.message);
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

}  // namespace
}  // namespace valmora
