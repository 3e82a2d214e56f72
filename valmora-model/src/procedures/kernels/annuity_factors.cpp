#include "procedures/kernels/annuity_factors.h"

#include <limits>

#include "procedures/kernels/near_zero.h"
#include "py/function.h"
#include "py/objects.h"
#include "py/relational.h"
#include "solving/formula.h"
#include "solving/range_limits.h"

namespace valmora {

using namespace formula;

namespace {

// The factor before timing: `periods` itself when 1 + rate * periods equals 1 (a rate of 0.0,
// -0.0 or one too small to change the factor's first digits over all the periods), which also
// keeps the division away from a zero rate. A rate that only 1 + rate cannot tell from zero
// still counts over 100000 periods, by some 5e-12 of the factor.
template <class Share>
PyResult<PyValue> level_factor(const PyValue& rate, const PyValue& periods, Share share) {
    if (TRY(1 + rate * periods) == 1) return periods;
    return share(rate, periods) / rate;
}

// Payments at the beginning of each period earn one period more: value * (1 + rate). An
// ordinary annuity still multiplies, by the int 1, so an int value comes back as it would
// from the runtime.
PyResult<PyValue> apply_timing(const PyResult<PyValue>& value, const PyValue& rate, const PyValue& due) {
    if (qor::py::truth_value(due)) return value * (1 + rate);
    return value * 1;
}

}  // namespace

PyResult<PyValue> require_timing(const PyValue& timing) {
    const PyValue choices = qor::py::make_tuple({qor::py::make_str("ordinary"), qor::py::make_str("due")});
    TRY(refuse_unless(TRY(qor::py::op_contains(choices, timing)), timing_message));
    return whole(timing == qor::py::make_str("due") ? 1 : 0);
}

PyResult<PyValue> repaid_share(const PyValue& rate, const PyValue& periods) {
    if (const auto x = TRY(small_exponent(rate, periods))) return -expm1(-*x);
    return 1 - pow(1 + rate, -periods);
}

PyResult<PyValue> growth_less_one(const PyValue& rate, const PyValue& periods) {
    if (const auto x = TRY(small_exponent(rate, periods))) return expm1(*x);
    return pow(1 + rate, periods) - 1;
}

PyResult<PyValue> annuity_present_value(const PyValue& payment, const PyValue& rate, const PyValue& periods,
                                        const PyValue& due) {
    return apply_timing(payment * level_factor(rate, periods, repaid_share), rate, due);
}

PyResult<PyValue> annuity_future_value_factor(const PyValue& payment, const PyValue& rate, const PyValue& periods,
                                              const PyValue& due) {
    return apply_timing(payment * level_factor(rate, periods, growth_less_one), rate, due);
}

PyValue annuity_rate_gap(PyValue payment, PyValue periods, PyValue due, PyValue present_value) {
    return qor::py::make_function([payment = std::move(payment), periods = std::move(periods), due = std::move(due),
                                   present_value = std::move(present_value)](
                                      std::span<const PyValue> arguments) -> PyResult<PyValue> {
        const PyValue rate = arguments.empty() ? PyValue::none() : arguments.front();
        PyResult<PyValue> gap = annuity_present_value(payment, rate, periods, due) - present_value;
        if (overflowed(gap)) return real(std::numeric_limits<double>::infinity());
        return gap;
    });
}

}  // namespace valmora
