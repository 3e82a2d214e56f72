#include "procedures/kernels/loan_terms.h"

#include "procedures/kernels/annuity_factors.h"
#include "procedures/kernels/near_zero.h"
#include "procedures/kernels/payment_periods.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

using namespace formula;

namespace {

// How many times larger than the balance the grown loan may be before their difference has
// lost half its digits.
constexpr double max_cancellation = 1e8;

// Only an exactly zero rate takes the interest-free formulas.
bool is_zero(const PyValue& rate) { return rate == 0; }

// The present value of the payments still due after k, PMT (1 - (1 + i)^-(n - k)) / i: the
// balance, in a form that loses nothing.
PyResult<PyValue> payments_still_due(const LoanTerms& loan, const PyValue& k) {
    return loan.payment * repaid_share(loan.rate, TRY(loan.count - k)) / loan.rate;
}

// A nonzero rate near zero, where the differences of the loan's closed forms are of nearly
// equal numbers.
PyResult<bool> near_a_zero_rate(const LoanTerms& loan) { return !is_zero(loan.rate) && TRY(is_near_zero(loan.rate)); }

}  // namespace

PyResult<LoanTerms> loan_terms(const PyValue& principal, const PyValue& annual_rate, const PyValue& years,
                               const PyValue& payments_per_year) {
    const PyValue p = TRY(require_positive("principal", principal));
    // The lower bound sits just below zero so that a zero rate is accepted.
    const PyValue r = TRY(require_rate("annual_rate", annual_rate, TRY(-real(1e-300)), real(1.0)));
    const PyValue m = TRY(require_whole_number("payments_per_year", payments_per_year, whole(1), whole(365)));
    const PyValue y = TRY(require_positive("years", years));
    const PyValue n = TRY(payment_periods(y, m, "years"));
    const PyValue i = TRY(r / m);
    if (is_zero(i)) return LoanTerms{p, i, n, TRY(p / n)};
    return LoanTerms{p, i, n, TRY(p * i / repaid_share(i, n))};
}

// At high rates over long terms the grown loan and the grown payments are huge and nearly
// equal, and their difference keeps no correct digit (50% a year over 100 years gives 0
// after 95 payments); near a zero rate the grown loan carries the rounding of 1 + i once per
// payment. The balance is then taken as what it equals, the present value of the payments
// still due, which loses nothing.
PyResult<PyValue> remaining_balance(const LoanTerms& loan, const PyValue& k) {
    if (is_zero(loan.rate)) return loan.principal - loan.payment * k;
    if (TRY(near_a_zero_rate(loan))) return payments_still_due(loan, k);
    const PyValue grown = TRY(loan.principal * pow(1 + loan.rate, k));
    const PyValue repaid = TRY(loan.payment * growth_less_one(loan.rate, k) / loan.rate);
    const PyValue balance = TRY(grown - repaid);
    if (TRY(abs(grown) <= abs(balance) * max_cancellation)) return balance;
    return payments_still_due(loan, k);
}

// P less the balance cancels where the balance is nearly all of the loan: after few payments
// of a long loan near a zero rate, or at high rates, where the early payments are nearly all
// interest. There the principal repaid is what the first k payments were worth when the
// balance was last k payments from its end, PMT (1 - (1 + i)^-k) / i (1 + i)^-(n - k).
PyResult<PyValue> principal_repaid(const LoanTerms& loan, const PyValue& k) {
    const PyValue owed = TRY(k < loan.count) ? TRY(remaining_balance(loan, k)) : real(0.0);
    const PyValue repaid = TRY(loan.principal - owed);
    if (is_zero(loan.rate)) return repaid;
    if (!TRY(near_a_zero_rate(loan)) && !TRY(repaid < near_zero * loan.principal)) return repaid;
    return loan.payment * repaid_share(loan.rate, k) * compound_factor(loan.rate, TRY(k - loan.count)) / loan.rate;
}

// Near a zero rate the interest is small beside the payments, and k PMT less the principal
// cancels. With L = log1p(i), S(y) = 1 - e^-y and the remainders i - L and y - S(y), which
// are about i^2 / 2 and y^2 / 2, the interest is
//     PMT ((i - L) k + (kL - S(kL)) + S((n - k) L) S(kL)) / i,
// a sum of terms that are all positive for a positive rate.
PyResult<PyValue> interest_paid(const LoanTerms& loan, const PyValue& k, const PyValue& repaid) {
    if (!TRY(near_a_zero_rate(loan))) return loan.payment * k - repaid;
    const PyValue paid_exponent = TRY(k * log1p(loan.rate));
    const PyValue terms = TRY(rate_less_log1p(loan.rate) * k + exponent_less_decay(paid_exponent) +
                              repaid_share(loan.rate, TRY(loan.count - k)) * repaid_share(loan.rate, k));
    return loan.payment * terms / loan.rate;
}

// At high rates the first payments are nearly all interest and PMT less it cancels; the
// principal part is then the payment discounted from the end of the loan, PMT (1 + i)^-(n - k + 1).
PyResult<PyValue> principal_part(const LoanTerms& loan, const PyValue& k, const PyValue& interest_part) {
    const PyValue part = TRY(loan.payment - interest_part);
    if (is_zero(loan.rate) || !TRY(part < near_zero * loan.payment)) return part;
    return loan.payment * compound_factor(loan.rate, TRY(k - 1 - loan.count));
}

}  // namespace valmora
