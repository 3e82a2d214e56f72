#pragma once

#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// A level-payment loan as the loan procedures compute with it. The values are released
// together with the record.
struct LoanTerms {
    PyValue principal;  // float
    PyValue rate;       // the rate per payment period, a float
    PyValue count;      // the number of payments, an int of at least 1
    PyValue payment;    // the level payment per period, a float
    // A rate per period among the subnormals keeps few of its digits, and an interest, of the
    // first order in it, would keep no more: there the rate times 2^64, worked out from the
    // annual rate with all its digits; 0.0 elsewhere.
    double rate_times_2_64 = 0.0;
};

// amount * rate, an interest on the amount over one period: where the rate per period is
// among the subnormals, the amount times it with 64 more bits of exponent, scaled back once.
PyResult<PyValue> times_rate(const LoanTerms& loan, const PyValue& amount);

// Validates a loan's principal, nominal annual rate, payments per year and term, in that
// order (the payments per year before the term, whose count depends on them), and derives
// its terms. A refused input is a Value error with the user's message.
PyResult<LoanTerms> loan_terms(const PyValue& principal, const PyValue& annual_rate, const PyValue& years,
                               const PyValue& payments_per_year);

// The balance still owed after k level payments: P (1 + i)^k - PMT ((1 + i)^k - 1) / i,
// or P - PMT k at a zero rate. Validates nothing.
PyResult<PyValue> remaining_balance(const LoanTerms& loan, const PyValue& k);

// An amount and about how far from the exact one its rounding may leave it, so that a
// difference taken of it can tell whether it keeps its digits.
struct RoundedAmount {
    PyValue amount;    // a float
    PyValue rounding;  // a float, not negative
};

// The principal that the first k payments repaid, P less the balance after them (0 <= k <= n).
PyResult<RoundedAmount> principal_repaid(const LoanTerms& loan, const PyValue& k);

// The interest that the first k payments paid, k PMT less the principal they repaid
// (1 <= k <= n).
PyResult<PyValue> interest_paid(const LoanTerms& loan, const PyValue& k, const RoundedAmount& repaid);

// The principal part of payment k, PMT less the interest on the balance before it (1 <= k <= n).
PyResult<PyValue> principal_part(const LoanTerms& loan, const PyValue& k, const PyValue& interest_part);

}  // namespace valmora
