#include "procedures/kernels/loan_terms.h"

#include "procedures/kernels/annuity_factors.h"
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
// after 95 payments). The balance is then taken as what it equals, the present value of the
// payments still due, PMT (1 - (1 + i)^-(n - k)) / i, which loses nothing.
PyResult<PyValue> remaining_balance(const LoanTerms& loan, const PyValue& k) {
    if (is_zero(loan.rate)) return loan.principal - loan.payment * k;
    const PyValue grown = TRY(loan.principal * pow(1 + loan.rate, k));
    const PyValue repaid = TRY(loan.payment * growth_less_one(loan.rate, k) / loan.rate);
    const PyValue balance = TRY(grown - repaid);
    if (TRY(abs(grown) <= abs(balance) * max_cancellation)) return balance;
    return loan.payment * repaid_share(loan.rate, TRY(loan.count - k)) / loan.rate;
}

}  // namespace valmora
