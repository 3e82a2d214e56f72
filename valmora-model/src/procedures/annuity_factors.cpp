#include "procedures/annuity_factors.h"

#include <limits>

#include "procedures/validators.h"
#include "py/arithmetic.h"
#include "py/compare.h"
#include "py/function.h"
#include "py/power.h"
#include "py/relational.h"

namespace valmora {

namespace {

using namespace qor::py;

PyValue one() { return PyValue::integer(1); }

// The annuity factor before timing: `periods` itself at a rate of 0 (0.0 and -0.0
// included), which also keeps the division below away from a zero rate. A rate too small to
// change 1 + rate counts as 0 too: the closed form would give 0 / rate there, an annuity
// worth nothing.
template <class ClosedForm>
PyResult<PyValue> level_factor(const PyValue& rate, const PyValue& periods, ClosedForm closed_form) {
    if (value_equal(TRY(op_add(one(), rate)), one())) return periods;
    return closed_form();
}

// Payments at the beginning of each period earn one period more: value * (1 + rate). An
// ordinary annuity still multiplies, by the int 1, so an int value comes back as it would
// from the runtime.
PyResult<PyValue> apply_timing(const PyValue& value, const PyValue& rate, const PyValue& due) {
    if (truth_value(due)) return op_mul(value, TRY(op_add(one(), rate)));
    return op_mul(value, one());
}

}  // namespace

PyResult<PyValue> require_timing(const PyValue& timing) {
    const PyValue choices = make_tuple({make_str("ordinary"), make_str("due")});
    TRY(message_if_false(PyValue::boolean(TRY(op_contains(choices, timing))), make_str(timing_message)));
    return PyValue::integer(value_equal(timing, make_str("due")) ? 1 : 0);
}

PyResult<PyValue> annuity_present_value(const PyValue& payment, const PyValue& rate, const PyValue& periods,
                                        const PyValue& due) {
    const PyValue factor = TRY(level_factor(rate, periods, [&]() -> PyResult<PyValue> {
        const PyValue discount = TRY(op_pow(TRY(op_add(one(), rate)), TRY(op_neg(periods))));
        return op_truediv(TRY(op_sub(one(), discount)), rate);
    }));
    return apply_timing(TRY(op_mul(payment, factor)), rate, due);
}

PyResult<PyValue> annuity_future_value_factor(const PyValue& payment, const PyValue& rate, const PyValue& periods,
                                              const PyValue& due) {
    const PyValue factor = TRY(level_factor(rate, periods, [&]() -> PyResult<PyValue> {
        const PyValue growth = TRY(op_pow(TRY(op_add(one(), rate)), periods));
        return op_truediv(TRY(op_sub(growth, one())), rate);
    }));
    return apply_timing(TRY(op_mul(payment, factor)), rate, due);
}

PyValue annuity_rate_gap(PyValue payment, PyValue periods, PyValue due, PyValue present_value) {
    return make_function([payment = std::move(payment), periods = std::move(periods), due = std::move(due),
                          present_value = std::move(present_value)](std::span<const PyValue> arguments) -> PyResult<PyValue> {
        const PyValue rate = arguments.empty() ? PyValue::none() : arguments.front();
        PyResult<PyValue> gap = annuity_present_value(payment, rate, periods, due);
        if (gap) gap = op_sub(*gap, present_value);
        if (!gap && gap.error().kind == ErrorKind::Overflow) return PyValue::floating(std::numeric_limits<double>::infinity());
        return gap;
    });
}

}  // namespace valmora
