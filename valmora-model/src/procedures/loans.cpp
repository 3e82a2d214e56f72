// Amortizing loans: the level payment, the balance after some payments, the interest paid
// so far, and one payment's split into interest and principal.

#include <cmath>

#include "procedures/groups.h"
#include "procedures/kernels/loan_terms.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

// Every loan procedure begins with the loan's three terms; the payments per year come
// last and default to monthly.
PyResult<LoanTerms> terms_of(std::span<const PyValue> in) { return loan_terms(in[0], in[1], in[2], in[4]); }

// A count of payments from `lo` to the loan's number of payments.
PyResult<PyValue> payment_count(std::string_view name, const PyValue& value, std::int64_t lo, const LoanTerms& loan) {
    return require_whole_number(name, value, whole(lo), loan.count);
}

bool is_nan(const PyValue& x) { return x.is(qor::py::Kind::Float) && std::isnan(x.as_float()); }

PyResult<PyValue> solve_loan_payment(std::span<const PyValue> in) {
    const LoanTerms loan = TRY(loan_terms(in[0], in[1], in[2], in[3]));
    // A principal near the largest double is repaid with interest that takes the total past it.
    const PyValue total_paid = TRY(within_doubles("the total of the payments", TRY(loan.payment * loan.count)));
    // All the payments repay all of the principal, to the bit.
    const RoundedAmount principal{loan.principal, real(0.0)};
    return outputs({{"payment", loan.payment},
                    {"number_of_payments", loan.count},
                    {"total_paid", total_paid},
                    {"total_interest", interest_paid(loan, loan.count, principal)}});
}

PyResult<PyValue> solve_loan_balance(std::span<const PyValue> in) {
    const LoanTerms loan = TRY(terms_of(in));
    const PyValue k = TRY(payment_count("payments_made", in[3], 0, loan));
    PyValue balance = real(0.0);
    if (TRY(k < loan.count)) {
        const PyValue owed = TRY(remaining_balance(loan, k));
        // Rounding can leave a hair below zero near the end of the term: that is nothing
        // owed. A NaN (the formula's overflow on a huge principal) is no balance at all and
        // is passed on, so that the re-check refuses it instead of showing a paid-off loan.
        balance = is_nan(owed) ? owed : TRY(max_of(balance, owed));
    }
    return outputs({{"balance", balance}, {"payment", loan.payment}});
}

PyResult<PyValue> solve_loan_cumulative_interest(std::span<const PyValue> in) {
    const LoanTerms loan = TRY(terms_of(in));
    const PyValue k = TRY(payment_count("payments_made", in[3], 1, loan));
    const RoundedAmount repaid = TRY(principal_repaid(loan, k));
    const PyValue interest = TRY(within_doubles("the interest paid", TRY(interest_paid(loan, k, repaid))));
    return outputs({{"cumulative_interest", interest}, {"principal_repaid", repaid.amount}});
}

PyResult<PyValue> solve_loan_payment_split(std::span<const PyValue> in) {
    const LoanTerms loan = TRY(terms_of(in));
    const PyValue k = TRY(payment_count("payment_number", in[3], 1, loan));
    const PyValue interest_part = TRY(times_rate(loan, TRY(remaining_balance(loan, TRY(k - 1)))));
    return outputs({{"interest_part", interest_part},
                    {"principal_part", principal_part(loan, k, interest_part)},
                    {"payment", loan.payment}});
}

constexpr SolverInput payment_inputs[] = {required("principal"), required("annual_rate"), required("years"),
                                          optional("payments_per_year", 12)};
constexpr SolverInput payments_made_inputs[] = {required("principal"), required("annual_rate"), required("years"),
                                                required("payments_made"), optional("payments_per_year", 12)};
constexpr SolverInput payment_number_inputs[] = {required("principal"), required("annual_rate"), required("years"),
                                                 required("payment_number"), optional("payments_per_year", 12)};

// A high rate over many payments compounds the loan past the doubles.
constexpr RangeLimit growth_past_the_doubles{"the growth of the loan over its payments"};

constexpr ProcedureRow rows[] = {
    {"loan_balance", payments_made_inputs, solve_loan_balance, nullptr, growth_past_the_doubles},
    {"loan_cumulative_interest", payments_made_inputs, solve_loan_cumulative_interest, nullptr,
     growth_past_the_doubles},
    {"loan_payment", payment_inputs, solve_loan_payment, nullptr, growth_past_the_doubles},
    {"loan_payment_split", payment_number_inputs, solve_loan_payment_split, nullptr, growth_past_the_doubles},
};

}  // namespace

std::span<const ProcedureRow> loans_rows() { return rows; }

}  // namespace valmora
