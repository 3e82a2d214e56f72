#include "procedures/loans.h"

#include <cmath>

#include "procedures/loan_terms.h"
#include "procedures/validators.h"
#include "py/arithmetic.h"
#include "py/builtins.h"
#include "py/objects.h"
#include "py/relational.h"

namespace valmora {

namespace {

using qor::py::make_dict;
using qor::py::make_str;
using qor::py::op_mul;
using qor::py::op_sub;

// Every loan procedure begins with the loan's three terms; the payments per year come
// last and default to monthly.
constexpr SolverInput payment_inputs[] = {required("principal"), required("annual_rate"), required("years"),
                                          optional("payments_per_year", 12)};
constexpr SolverInput payments_made_inputs[] = {required("principal"), required("annual_rate"), required("years"),
                                                required("payments_made"), optional("payments_per_year", 12)};
constexpr SolverInput payment_number_inputs[] = {required("principal"), required("annual_rate"), required("years"),
                                                 required("payment_number"), optional("payments_per_year", 12)};

constexpr ProcedureRow rows[] = {
    {"loan_balance", 6, payments_made_inputs, solve_loan_balance},
    {"loan_cumulative_interest", 6, payments_made_inputs, solve_loan_cumulative_interest},
    {"loan_payment", 6, payment_inputs, solve_loan_payment},
    {"loan_payment_split", 6, payment_number_inputs, solve_loan_payment_split},
};

PyResult<LoanTerms> terms_of(std::span<const PyValue> in) { return loan_terms(in[0], in[1], in[2], in[4]); }

// A count of payments from `lo` to the loan's number of payments.
PyResult<PyValue> payment_count(std::string_view name, const PyValue& value, std::int64_t lo, const LoanTerms& loan) {
    return require_whole_number(name, value, PyValue::integer(lo), loan.count);
}

bool is_nan(const PyValue& x) { return x.is(qor::py::Kind::Float) && std::isnan(x.as_float()); }

}  // namespace

std::span<const ProcedureRow> loans_rows() { return rows; }

PyResult<PyValue> solve_loan_payment(std::span<const PyValue> in) {
    const LoanTerms loan = TRY(loan_terms(in[0], in[1], in[2], in[3]));
    const PyValue total_paid = TRY(op_mul(loan.payment, loan.count));
    return make_dict({{make_str("payment"), loan.payment},
                      {make_str("number_of_payments"), loan.count},
                      {make_str("total_paid"), total_paid},
                      {make_str("total_interest"), TRY(op_sub(total_paid, loan.principal))}});
}

PyResult<PyValue> solve_loan_balance(std::span<const PyValue> in) {
    const LoanTerms loan = TRY(terms_of(in));
    const PyValue k = TRY(payment_count("payments_made", in[3], 0, loan));
    PyValue balance = PyValue::floating(0.0);
    if (TRY(qor::py::op_lt(k, loan.count))) {
        const PyValue owed = TRY(remaining_balance(loan, k));
        // Rounding can leave a hair below zero near the end of the term: that is nothing
        // owed. A NaN (the formula's overflow on a huge principal) is no balance at all and
        // is passed on, so that the re-check refuses it instead of showing a paid-off loan.
        if (is_nan(owed)) {
            balance = owed;
        } else {
            const PyValue candidates[] = {balance, owed};
            balance = TRY(qor::py::builtin_min_max(candidates, true));
        }
    }
    return make_dict({{make_str("balance"), balance}, {make_str("payment"), loan.payment}});
}

PyResult<PyValue> solve_loan_cumulative_interest(std::span<const PyValue> in) {
    const LoanTerms loan = TRY(terms_of(in));
    const PyValue k = TRY(payment_count("payments_made", in[3], 1, loan));
    const PyValue owed = TRY(qor::py::op_lt(k, loan.count)) ? TRY(remaining_balance(loan, k))
                                                             : PyValue::floating(0.0);
    const PyValue principal_repaid = TRY(op_sub(loan.principal, owed));
    const PyValue interest = TRY(op_sub(TRY(op_mul(loan.payment, k)), principal_repaid));
    return make_dict({{make_str("cumulative_interest"), interest}, {make_str("principal_repaid"), principal_repaid}});
}

PyResult<PyValue> solve_loan_payment_split(std::span<const PyValue> in) {
    const LoanTerms loan = TRY(terms_of(in));
    const PyValue k = TRY(payment_count("payment_number", in[3], 1, loan));
    const PyValue owed_before = TRY(remaining_balance(loan, TRY(op_sub(k, PyValue::integer(1)))));
    const PyValue interest_part = TRY(op_mul(owed_before, loan.rate));
    return make_dict({{make_str("interest_part"), interest_part},
                      {make_str("principal_part"), TRY(op_sub(loan.payment, interest_part))},
                      {make_str("payment"), loan.payment}});
}

}  // namespace valmora
