// Annuities and perpetuities: level or growing payments, their present and future values,
// the rate and the number of periods that match them.

#include <cstdint>

#include "procedures/groups.h"
#include "procedures/kernels/annuity_factors.h"
#include "procedures/kernels/near_zero.h"
#include "procedures/kernels/payment_periods.h"
#include "py/subscript.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

// The bisection of the annuity rate halves at most this often; doubles are adjacent long before.
constexpr std::int64_t most_halvings = 200;

PyResult<PyValue> solve_present_value_annuity(std::span<const PyValue> in) {
    const PyValue payment = TRY(require_finite("payment", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], real(-1.0), real(1.0)));
    const PyValue n = TRY(require_period_count("periods", in[2]));
    const PyValue due = TRY(require_timing(in[3]));
    return outputs({{"present_value", annuity_present_value(payment, rate, n, due)}});
}

PyResult<PyValue> solve_future_value_annuity(std::span<const PyValue> in) {
    const PyValue payment = TRY(require_finite("payment", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], real(-1.0), real(1.0)));
    const PyValue n = TRY(require_period_count("periods", in[2]));
    const PyValue due = TRY(require_timing(in[3]));
    return outputs({{"future_value", annuity_future_value_factor(payment, rate, n, due)}});
}

PyResult<PyValue> solve_sinking_fund(std::span<const PyValue> in) {
    const PyValue future_value = TRY(require_positive("future_value", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], real(-1.0), real(1.0)));
    const PyValue n = TRY(require_period_count("periods", in[2]));
    const PyValue due = TRY(require_timing(in[3]));
    return outputs({{"payment", future_value / annuity_future_value_factor(real(1.0), rate, n, due)}});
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

// Payments C, C(1 + g), ... at the end of n periods. Rates within 1e-15 of each other count
// as equal: the general form would divide by a difference that is nothing but rounding. Over
// so many periods that n times the difference reaches 1e-12, the equal-rate value would be
// off by half that, and the form below keeps the difference's digits instead.
// Where the rates are near each other, or the power of their ratio near 1, the general form's
// 1 - ((1 + g) / (1 + r))^n cancels (growth within 1e-10 of the rate lost 0.3% of the value):
// with x = n log1p((g - r) / (1 + r)), the logarithm of that power, it is -expm1(x).
PyResult<PyValue> growing_annuity_value(const PyValue& first_payment, const PyValue& rate, const PyValue& growth,
                                        const PyValue& n) {
    const PyValue difference = TRY(abs(rate - growth));
    if (TRY(difference < 1e-15) && TRY(difference * n < 1e-12)) return first_payment * n / (1 + rate);
    if (const auto x = TRY(small_exponent(TRY((growth - rate) / (1 + rate)), n))) {
        return first_payment / (rate - growth) * -expm1(*x);
    }
    return first_payment / (rate - growth) * (1 - pow((1 + growth) / (1 + rate), n));
}

// The future value grows the present value by (1 + r)^n.
PyResult<PyValue> solve_growing_annuity(std::span<const PyValue> in) {
    const PyValue first_payment = TRY(require_finite("first_payment", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], real(-1.0), real(1.0)));
    const PyValue growth = TRY(require_rate("growth", in[2], real(-1.0), real(1.0)));
    const PyValue n = TRY(require_period_count("periods", in[3]));
    const PyValue present_value = TRY(growing_annuity_value(first_payment, rate, growth, n));
    return outputs({{"present_value", present_value}, {"future_value", present_value * compound_factor(rate, n)}});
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
    const PyValue interest_share = TRY(interest / effective_payment);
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
