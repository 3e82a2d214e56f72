#include "procedures/loan_terms.h"

#include "procedures/payment_periods.h"
#include "procedures/validators.h"
#include "py/arithmetic.h"
#include "py/builtins.h"
#include "py/compare.h"
#include "py/relational.h"
#include "py/power.h"

namespace valmora {

namespace {

using qor::py::op_add;
using qor::py::op_mul;
using qor::py::op_neg;
using qor::py::op_pow;
using qor::py::op_sub;
using qor::py::op_truediv;

const PyValue one = PyValue::integer(1);

// How many times larger than the balance the grown loan may be before their difference has
// lost half its digits.
constexpr double max_cancellation = 1e8;

// Only an exactly zero rate takes the interest-free formulas.
bool is_zero(const PyValue& rate) { return qor::py::value_equal(rate, PyValue::integer(0)); }

}  // namespace

PyResult<LoanTerms> loan_terms(const PyValue& principal, const PyValue& annual_rate, const PyValue& years,
                               const PyValue& payments_per_year) {
    const PyValue p = TRY(require_positive("principal", principal));
    // The lower bound sits just below zero so that a zero rate is accepted.
    const PyValue r = TRY(require_rate("annual_rate", annual_rate, TRY(op_neg(PyValue::floating(1e-300))), PyValue::floating(1.0)));
    const PyValue m = TRY(require_whole_number("payments_per_year", payments_per_year, one, PyValue::integer(365)));
    const PyValue y = TRY(require_positive("years", years));
    const PyValue n = TRY(payment_periods(y, m, qor::py::make_str("years")));
    const PyValue i = TRY(op_truediv(r, m));
    if (is_zero(i)) return LoanTerms{p, i, n, TRY(op_truediv(p, n))};
    const PyValue interest = TRY(op_mul(p, i));
    const PyValue discount = TRY(op_pow(TRY(op_add(one, i)), TRY(op_neg(n))));
    return LoanTerms{p, i, n, TRY(op_truediv(interest, TRY(op_sub(one, discount))))};
}

// At high rates over long terms the grown loan and the grown payments are huge and nearly
// equal, and their difference keeps no correct digit (50% a year over 100 years gives 0
// after 95 payments). The balance is then taken as what it equals, the present value of the
// payments still due, PMT (1 - (1 + i)^-(n - k)) / i, which loses nothing.
PyResult<PyValue> remaining_balance(const LoanTerms& loan, const PyValue& k) {
    if (is_zero(loan.rate)) return op_sub(loan.principal, TRY(op_mul(loan.payment, k)));
    const PyValue growth_factor = TRY(op_pow(TRY(op_add(one, loan.rate)), k));
    const PyValue grown = TRY(op_mul(loan.principal, growth_factor));
    const PyValue repaid = TRY(op_truediv(TRY(op_mul(loan.payment, TRY(op_sub(growth_factor, one)))), loan.rate));
    const PyValue balance = TRY(op_sub(grown, repaid));
    const PyValue tolerable = TRY(op_mul(TRY(qor::py::builtin_abs(balance)), PyValue::floating(max_cancellation)));
    if (TRY(qor::py::op_le(TRY(qor::py::builtin_abs(grown)), tolerable))) return balance;
    const PyValue remaining = TRY(op_sub(loan.count, k));
    const PyValue discount = TRY(op_pow(TRY(op_add(one, loan.rate)), TRY(op_neg(remaining))));
    return op_truediv(TRY(op_mul(loan.payment, TRY(op_sub(one, discount)))), loan.rate);
}

}  // namespace valmora
