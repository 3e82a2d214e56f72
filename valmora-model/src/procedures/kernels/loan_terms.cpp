#include "procedures/kernels/loan_terms.h"

#include <cmath>
#include <utility>

#include "procedures/kernels/annuity_factors.h"
#include "procedures/kernels/near_zero.h"
#include "procedures/kernels/payment_periods.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

using namespace formula;

namespace {

// Rounding moves a double by at most this share of itself.
constexpr double unit_rounding = 0x1p-53;

// A plain closed form is kept where the rounding it may carry stays below this share of its
// result; elsewhere the loan's form in exponents gives it.
constexpr double kept_share = 2e-13;

// The forms in exponents cancel nothing and round a few times.
constexpr double exponent_form_roundings = 4;

// An amount worked out by a plain closed form, kept where its rounding leaves it its digits.
PyResult<bool> keeps_its_digits(const PyValue& amount, const PyValue& rounding) {
    return rounding <= kept_share * abs(amount);
}

// The loan in exponents. With L = log1p(i), (1 + i)^-m is e^(-mL), and the share of the loan
// that m payments repay, 1 - (1 + i)^-m, is S(mL) = -expm1(-mL): no difference of nearly equal
// numbers, and no rounding of 1 + i carried into every period. The payment is P i / S(nL), so
// every amount below is P times shares.
class LoanInExponents {
public:
    static PyResult<LoanInExponents> of(const LoanTerms& loan) { return LoanInExponents(loan, TRY(log1p(loan.rate))); }

    // The balance after k payments, the worth of the n - k still due: P S((n - k)L) / S(nL).
    PyResult<PyValue> balance(const PyValue& k) const {
        return loan_.principal * (share(TRY(loan_.count - k)) / share(loan_.count));
    }

    // The principal the first k payments repaid: their worth, P S(kL) / S(nL), discounted
    // over the n - k payments after them, e^(-(n - k)L).
    PyResult<PyValue> principal_repaid(const PyValue& k) const {
        return loan_.principal * (share(k) / share(loan_.count)) * exp(-exponent(TRY(loan_.count - k)));
    }

    // k PMT less the principal repaid, with the remainders i - L and y - S(y), which are about
    // i^2 / 2 and y^2 / 2:
    //     P ((i - L) k + (kL - S(kL)) + S((n - k)L) S(kL)) / S(nL),
    // a sum of terms that are all positive for a positive rate.
    //
    // Below about 2e-154 in size the rate's square, and with it every one of these terms,
    // falls among the subnormals, keeping few digits or none, while the interest, some
    // P i k, is an ordinary double for an ordinary loan. The rate is then factored out:
    // divided by i^2, the terms are k/2, k^2/2 and (n - k) k to within some n i of
    // themselves, and S(nL) / i is n, so the interest is P i k (2n - k + 1) / (2n).
    PyResult<PyValue> interest_paid(const PyValue& k) const {
        if (below_normal(TRY(loan_.rate * loan_.rate / 2))) {
            const PyValue twice_n = TRY(2 * loan_.count);
            const PyValue per_unit_rate = TRY(k * (twice_n - k + 1) / twice_n);
            if (loan_.rate_times_2_64 == 0.0) return loan_.principal * (loan_.rate * per_unit_rate);
            const PyValue scaled = TRY(loan_.principal * (real(loan_.rate_times_2_64) * per_unit_rate));
            return real(std::ldexp(scaled.as_float(), -64));
        }
        const PyValue terms = TRY(rate_less_log1p(loan_.rate) * k + exponent_less_decay(TRY(exponent(k))) +
                                  share(TRY(loan_.count - k)) * share(k));
        return loan_.principal * (terms / share(loan_.count));
    }

private:
    LoanInExponents(const LoanTerms& loan, PyValue log_growth) : loan_(loan), log_growth_(std::move(log_growth)) {}

    PyResult<PyValue> exponent(const PyValue& periods) const { return periods * log_growth_; }
    PyResult<PyValue> share(const PyValue& periods) const { return -expm1(-exponent(periods)); }

    const LoanTerms& loan_;
    PyValue log_growth_;  // L = log1p(i)
};

// An amount from the forms in exponents, with the few roundings it carries.
PyResult<RoundedAmount> from_exponents(const PyResult<PyValue>& amount) {
    const PyValue value = TRY(amount);
    return RoundedAmount{value, TRY(exponent_form_roundings * unit_rounding * abs(value))};
}

// The balance after k payments (k < n) and the rounding it carries. The closed form's two
// terms are at most the payments' worth PMT / i grown over k periods, and each carries the
// rounding of 1 + i once per period and two of its own; it is kept where that leaves the
// balance its digits. Elsewhere, at high rates over long terms, the grown loan and the grown
// payments are huge and nearly equal (50% a year over 100 years gives 0 after 95 payments),
// and near a zero rate or near the end of the term the terms carry the rounding of 1 + i
// magnified by 1 / i: the balance is then the worth of the payments still due.
PyResult<RoundedAmount> balance_and_rounding(const LoanTerms& loan, const PyValue& k) {
    if (is_zero(loan.rate)) return RoundedAmount{TRY(loan.principal - loan.payment * k), real(0.0)};
    const PyValue growth = TRY(pow(1 + loan.rate, k));
    const PyValue grown = TRY(loan.principal * growth);
    const PyValue payments_grown = TRY(loan.payment * growth_less_one(loan.rate, k));
    const PyValue repaid = TRY(payments_grown / loan.rate);
    const PyValue balance = TRY(grown - repaid);
    const PyValue rounding = TRY(abs(unit_rounding * (k + 2) * growth * loan.payment / loan.rate));
    // A tiny payment times the growth near a zero rate can fall among the subnormals before
    // the division by the rate brings it back, and a huge principal grown over the periods
    // can pass the largest double though the balance does not: neither is kept.
    const bool out_of_range = (below_normal(payments_grown) && !is_zero(k)) || !TRY(isfinite(balance));
    if (!out_of_range && TRY(keeps_its_digits(balance, rounding))) return RoundedAmount{balance, rounding};
    return from_exponents(TRY(LoanInExponents::of(loan)).balance(k));
}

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
    const PyValue interest = TRY(p * i);
    // A small principal at a rate near zero puts P i among the subnormals, where it keeps few
    // digits or none, though the payment, about P / n, is an ordinary double. The rate is then
    // divided first by the share of the loan the payments repay, a ratio near 1 / n.
    const PyValue payment =
        below_normal(interest) ? TRY(p * (i / repaid_share(i, n))) : TRY(interest / repaid_share(i, n));
    LoanTerms loan{p, i, n, payment};
    // The annual rate times 2^64 is exact, and so an ordinary double, for any rate that leaves
    // i among the subnormals.
    if (below_normal(i)) loan.rate_times_2_64 = std::ldexp(r.as_float(), 64) / static_cast<double>(m.as_int());
    return loan;
}

PyResult<PyValue> times_rate(const LoanTerms& loan, const PyValue& amount) {
    if (loan.rate_times_2_64 == 0.0) return amount * loan.rate;
    const PyValue scaled = TRY(amount * real(loan.rate_times_2_64));
    return real(std::ldexp(scaled.as_float(), -64));
}

PyResult<PyValue> remaining_balance(const LoanTerms& loan, const PyValue& k) {
    return TRY(balance_and_rounding(loan, k)).amount;
}

// P less the balance cancels where the balance is nearly all of the loan: after few payments
// of a long loan near a zero rate, or at high rates, where the early payments are nearly all
// interest. Where the balance's rounding would take the digits of the difference, the
// principal repaid comes from the loan in exponents.
PyResult<RoundedAmount> principal_repaid(const LoanTerms& loan, const PyValue& k) {
    const RoundedAmount owed =
        TRY(k < loan.count) ? TRY(balance_and_rounding(loan, k)) : RoundedAmount{real(0.0), real(0.0)};
    const PyValue repaid = TRY(loan.principal - owed.amount);
    if (TRY(keeps_its_digits(repaid, owed.rounding))) return RoundedAmount{repaid, owed.rounding};
    return from_exponents(TRY(LoanInExponents::of(loan)).principal_repaid(k));
}

// The payment carries the rounding of 1 + i, up to 1.1e-16 / i of itself, and k PMT less the
// principal magnifies that and the principal's own rounding by as much as the difference
// cancels: nearly all of it near a zero rate, and much of it over a few payments at low
// rates. The interest is then the sum of positive terms that the loan in exponents gives.
PyResult<PyValue> interest_paid(const LoanTerms& loan, const PyValue& k, const RoundedAmount& repaid) {
    const PyValue paid = TRY(loan.payment * k);
    const PyValue interest = TRY(paid - repaid.amount);
    if (is_zero(loan.rate)) return interest;
    const PyValue rounding = TRY(abs(paid) * unit_rounding / abs(loan.rate) + repaid.rounding);
    // The payments of a principal near the largest double can add up past it though the
    // interest they pay does not: the sum of terms is then taken.
    if (TRY(isfinite(paid)) && TRY(keeps_its_digits(interest, rounding))) return interest;
    return TRY(LoanInExponents::of(loan)).interest_paid(k);
}

// At high rates the first payments are nearly all interest and PMT less it cancels; the
// principal part is then the payment discounted from the end of the loan, PMT (1 + i)^-(n - k + 1).
PyResult<PyValue> principal_part(const LoanTerms& loan, const PyValue& k, const PyValue& interest_part) {
    const PyValue part = TRY(loan.payment - interest_part);
    if (is_zero(loan.rate) || !TRY(part < near_zero * loan.payment)) return part;
    return loan.payment * compound_factor(loan.rate, TRY(k - 1 - loan.count));
}

}  // namespace valmora
