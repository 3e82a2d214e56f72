// Annuities and perpetuities: level or growing payments, their present and future values,
// the rate and the number of periods that match them.

#include <cfloat>
#include <cstdint>
#include <expected>
#include <utility>

#include "procedures/groups.h"
#include "procedures/kernels/annuity_factors.h"
#include "procedures/kernels/near_zero.h"
#include "procedures/kernels/payment_periods.h"
#include "py/subscript.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

// The bisection of the annuity rate halves at most this often; doubles are adjacent long before.
constexpr std::int64_t most_halvings = 200;

// A value of payments at the beginning of each period: one period more, value x (1 + rate).
// Past the largest double it is the Overflow it is.
PyResult<PyValue> with_timing(const PyValue& value, const PyValue& rate, const PyValue& due) {
    if (!qor::py::truth_value(due)) return value;
    const PyValue timed = TRY(value * (1 + rate));
    if (!TRY(isfinite(timed))) return qor::py::overflow_error();
    return timed;
}

// Where (1 + rate) ** -n passes the largest double (a negative rate over many periods), the 1
// it is taken from is far below its last bit: the value is payment / -rate grown by that
// power, which a small payment can keep ordinary.
PyResult<PyValue> solve_present_value_annuity(std::span<const PyValue> in) {
    const PyValue payment = TRY(require_finite("payment", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], real(-1.0), real(1.0)));
    const PyValue n = TRY(require_period_count("periods", in[2]));
    const PyValue due = TRY(require_timing(in[3]));
    PyResult<PyValue> value = annuity_present_value(payment, rate, n, due);
    if (!overflowed(value) || is_zero(payment)) return outputs({{"present_value", std::move(value)}});
    const PyValue grown = TRY(grown_by(TRY(payment / TRY(-rate)), rate, TRY(-n)));
    return outputs({{"present_value", with_timing(grown, rate, due)}});
}

// Where (1 + rate) ** n passes the largest double, the 1 taken from it is far below its last
// bit: the value is payment / rate grown by that power, which a small payment can keep
// ordinary.
PyResult<PyValue> solve_future_value_annuity(std::span<const PyValue> in) {
    const PyValue payment = TRY(require_finite("payment", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], real(-1.0), real(1.0)));
    const PyValue n = TRY(require_period_count("periods", in[2]));
    const PyValue due = TRY(require_timing(in[3]));
    PyResult<PyValue> value = annuity_future_value_factor(payment, rate, n, due);
    if (!overflowed(value) || is_zero(payment)) return outputs({{"future_value", std::move(value)}});
    const PyValue grown = TRY(grown_by(TRY(payment / rate), rate, n));
    return outputs({{"future_value", with_timing(grown, rate, due)}});
}

// Where the future-value factor passes the largest double, the payment is the sum times the
// rate discounted by (1 + rate) ** n (and one period more for payments due): a large sum can
// keep it ordinary. A payment that is not an ordinary number even so is refused as the
// factor's growth.
PyResult<PyValue> solve_sinking_fund(std::span<const PyValue> in) {
    const PyValue future_value = TRY(require_positive("future_value", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], real(-1.0), real(1.0)));
    const PyValue n = TRY(require_period_count("periods", in[2]));
    const PyValue due = TRY(require_timing(in[3]));
    PyResult<PyValue> factor = annuity_future_value_factor(real(1.0), rate, n, due);
    if (!overflowed(factor)) return outputs({{"payment", future_value / factor}});
    const PyValue discounted = TRY(grown_by(TRY(future_value * rate), rate, TRY(-n)));
    const PyValue payment = qor::py::truth_value(due) ? TRY(discounted / (1 + rate)) : discounted;
    if (!is_normal(payment)) return std::unexpected(std::move(factor).error());
    return outputs({{"payment", payment}});
}

// The present value of the payments falls as the rate rises, so one rate in (-99%, 99%)
// at most matches it; bisection finds it to adjacent doubles. The first midpoint is 0.0,
// where the gap is exactly PMT n - PV.
PyResult<PyValue> solve_annuity_rate(std::span<const PyValue> in) {
    const PyValue present_value = TRY(require_positive("present_value", in[0]));
    const PyValue payment = TRY(require_positive("payment", in[1]));
    const PyValue n = TRY(require_period_count("periods", in[2]));
    const PyValue due = TRY(require_timing(in[3]));
    const PyValue gap = annuity_rate_gap(payment, n, due, present_value);
    PyValue lo = TRY(-real(0.99));
    PyValue hi = real(0.99);
    const bool bracketed = TRY(0 < qor::py::call_value(gap, lo)) && TRY(qor::py::call_value(gap, hi) < 0);
    TRY(refuse_unless(bracketed, "no rate between -99% and 99% per period gives this present value"));
    for (std::int64_t step = 0; step < most_halvings; ++step) {
        const PyValue mid = TRY((lo + hi) / 2);
        if (mid == lo || mid == hi) break;  // lo and hi are adjacent doubles
        if (TRY(0 < qor::py::call_value(gap, mid))) {
            lo = mid;
        } else {
            hi = mid;  // a gap of exactly 0 moves hi too
        }
    }
    return outputs({{"rate", (lo + hi) / 2}});
}

// a * b / c, or a * (b / c) where a * b alone passes the largest double: a payment near it
// times the number of periods, whose value over 1 + rate may still be ordinary.
PyResult<PyValue> times_quotient(const PyValue& a, const PyValue& b, const PyValue& c) {
    const PyValue plain = TRY(a * b / c);
    if (TRY(isfinite(plain))) return plain;
    return a * (b / c);
}

// Payments C, C(1 + g), ... at the end of n periods. Rates within 1e-15 of each other count
// as equal: the general form would divide by a difference that is nothing but rounding. Over
// so many periods that n times the difference reaches 1e-12, the equal-rate value would be
// off by half that, and the form below keeps the difference's digits instead.
// Where the rates are near each other, or the power of their ratio near 1, the general form's
// 1 - ((1 + g) / (1 + r))^n cancels (growth within 1e-10 of the rate lost 0.3% of the value):
// with x = n log1p((g - r) / (1 + r)), the logarithm of that power, it is -expm1(x). A large
// first payment over a small r - g may pass the largest double before the share of it that
// is paid brings the value back: there the share is divided by r - g first.
PyResult<PyValue> growing_annuity_value(const PyValue& first_payment, const PyValue& rate, const PyValue& growth,
                                        const PyValue& n) {
    const PyValue difference = TRY(abs(rate - growth));
    if (TRY(difference < 1e-15) && TRY(difference * n < 1e-12)) return times_quotient(first_payment, n, TRY(1 + rate));
    const PyValue gap = TRY(rate - growth);
    const PyValue per_gap = TRY(first_payment / gap);
    if (const auto x = TRY(small_exponent(TRY((growth - rate) / (1 + rate)), n))) {
        const PyValue share = TRY(-expm1(*x));
        return TRY(isfinite(per_gap)) ? per_gap * share : first_payment * (share / gap);
    }
    const PyValue share = TRY(1 - pow((1 + growth) / (1 + rate), n));
    return TRY(isfinite(per_gap)) ? per_gap * share : first_payment * (share / gap);
}

// The future value grows the present value by (1 + r)^n, through its roots where that power
// alone leaves the doubles.
PyResult<PyValue> solve_growing_annuity(std::span<const PyValue> in) {
    const PyValue first_payment = TRY(require_finite("first_payment", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], real(-1.0), real(1.0)));
    const PyValue growth = TRY(require_rate("growth", in[2], real(-1.0), real(1.0)));
    const PyValue n = TRY(require_period_count("periods", in[3]));
    const PyValue present_value = TRY(growing_annuity_value(first_payment, rate, growth, n));
    return outputs({{"present_value", present_value}, {"future_value", grown_by(present_value, rate, n)}});
}

PyResult<PyValue> solve_perpetuity(std::span<const PyValue> in) {
    const PyValue payment = TRY(require_finite("payment", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], real(0.0), real(1.0)));
    const PyValue due = TRY(require_timing(in[2]));
    const PyValue k = qor::py::truth_value(due) ? TRY(1 + rate) : whole(1);
    return outputs({{"present_value", payment / rate * k}});
}

PyResult<PyValue> solve_growing_perpetuity(std::span<const PyValue> in) {
    const PyValue first_payment = TRY(require_finite("first_payment", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], real(0.0), real(1.0)));
    const PyValue growth = TRY(require_rate("growth", in[2], real(-1.0), real(1.0)));
    TRY(refuse_unless(TRY(growth < rate),
                      "the discount rate must exceed the growth rate (otherwise the value is infinite)"));
    return outputs({{"present_value", first_payment / (rate - growth)}});
}

// n = -ln(1 - PV r / PMT) / ln(1 + r). Near a zero rate both logarithms would take the
// rounding of 1 + a small number for most of their digits (at 1e-15 the periods came out 10%
// short); each is a log1p of that small number where it is near zero.
PyResult<PyValue> solve_number_of_periods(std::span<const PyValue> in) {
    const PyValue present_value = TRY(require_positive("present_value", in[0]));
    const PyValue payment = TRY(require_positive("payment", in[1]));
    const PyValue rate = TRY(require_rate("rate", in[2], real(0.0), real(1.0)));
    const PyValue due = TRY(require_timing(in[3]));
    const PyValue effective_payment = qor::py::truth_value(due) ? TRY(payment * (1 + rate)) : payment;
    // A payment near the top of the double range grown by one period's interest leaves it;
    // as +inf it would cover any interest and give 0 periods, so it is refused like any
    // other result beyond the double range.
    if (!TRY(isfinite(effective_payment))) return qor::py::overflow_error();
    const PyValue interest = TRY(present_value * rate);
    TRY(refuse_unless(TRY(interest < effective_payment),
                      "the payment does not even cover the interest: the loan is never repaid"));
    // The share of the payment that goes to interest, PV r / PMT, keeps its digits where PV r
    // alone leaves the doubles. Below the smallest normal double, the share is its own
    // logarithm to the last bit, and the periods are PV / PMT times r / ln(1 + r), which do
    // not vanish with it.
    const PyValue interest_share = TRY(product_over(present_value, rate, effective_payment));
    if (interest_share.as_float() < DBL_MIN) {
        return outputs({{"periods", TRY(present_value / effective_payment) * (rate / log1p(rate))}});
    }
    const PyValue log_unpaid = TRY(is_near_zero(interest_share)) ? TRY(log1p(-interest_share)) : TRY(log(1 - interest_share));
    const PyValue log_growth = TRY(is_near_zero(rate)) ? TRY(log1p(rate)) : TRY(log(1 + rate));
    return outputs({{"periods", -log_unpaid / log_growth}});
}

constexpr SolverInput level_annuity_inputs[] = {required("payment"), required("rate"), required("periods"),
                                                optional("timing", "ordinary")};
constexpr SolverInput sinking_fund_inputs[] = {required("future_value"), required("rate"), required("periods"),
                                               optional("timing", "ordinary")};
constexpr SolverInput annuity_rate_inputs[] = {required("present_value"), required("payment"), required("periods"),
                                               optional("timing", "ordinary")};
constexpr SolverInput growing_annuity_inputs[] = {required("first_payment"), required("rate"), required("growth"),
                                                  required("periods")};
constexpr SolverInput perpetuity_inputs[] = {required("payment"), required("rate"), optional("timing", "ordinary")};
constexpr SolverInput growing_perpetuity_inputs[] = {required("first_payment"), required("rate"), required("growth")};
constexpr SolverInput number_of_periods_inputs[] = {required("present_value"), required("payment"), required("rate"),
                                                    optional("timing", "ordinary")};

constexpr ProcedureRow rows[] = {
    {"annuity_rate", annuity_rate_inputs, solve_annuity_rate},
    {"future_value_annuity", level_annuity_inputs, solve_future_value_annuity, nullptr,
     {"the future value", "it grows with the rate over the periods"}},
    {"growing_annuity", growing_annuity_inputs, solve_growing_annuity, nullptr,
     {"the growth over the periods"}},
    {"growing_perpetuity", growing_perpetuity_inputs, solve_growing_perpetuity},
    {"number_of_periods", number_of_periods_inputs, solve_number_of_periods, nullptr,
     {"the payment with one period's interest"}},
    {"perpetuity", perpetuity_inputs, solve_perpetuity},
    {"present_value_annuity", level_annuity_inputs, solve_present_value_annuity, nullptr,
     {"the discount factor over the periods", "a negative rate grows it with every period"}},
    {"sinking_fund", sinking_fund_inputs, solve_sinking_fund, nullptr,
     {"the growth of a payment over the periods"}},
};

}  // namespace

std::span<const ProcedureRow> annuities_rows() { return rows; }

}  // namespace valmora
