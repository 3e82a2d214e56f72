#pragma once

// What every level-payment formula shares: reading the payment timing, the two factors of
// equal payments, and the objective of the annuity rate search. All of them compute with the
// runtime's operators, so the kinds of the operands (int or float) and the order of the
// steps decide the exact bits of the results.

#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

inline constexpr std::string_view timing_message = "timing is 'ordinary' (end of period) or 'due' (beginning of period)";

// The due flag of a timing: the int 1 for "due" (payments at the beginning of each period),
// the int 0 for "ordinary" (at the end). Anything else, other letter case included, is a
// Value error with `timing_message`.
PyResult<PyValue> require_timing(const PyValue& timing);

// 1 - (1 + rate) ** -periods, the share of a loan that `periods` payments repay, and
// (1 + rate) ** periods - 1, the growth of a deposit over `periods`. Where the rate or
// x = periods * log1p(rate) is near zero (below 1e-4 in size), the closed forms would lose
// digits to cancellation or to rounding 1 + rate, so they are computed as -expm1(-x) and
// expm1(x) instead. A power beyond the float range fails with Overflow.
PyResult<PyValue> repaid_share(const PyValue& rate, const PyValue& periods);
PyResult<PyValue> growth_less_one(const PyValue& rate, const PyValue& periods);

// payment * (repaid_share / rate), or payment * periods when 1 + rate * periods equals 1; times
// (1 + rate) when `due` is truthy.
PyResult<PyValue> annuity_present_value(const PyValue& payment, const PyValue& rate, const PyValue& periods,
                                        const PyValue& due);

// payment * (growth_less_one / rate), or payment * periods when 1 + rate * periods equals 1; times
// (1 + rate) when `due` is truthy. With the payment 1.0 it is the annuity's future-value
// factor.
PyResult<PyValue> annuity_future_value_factor(const PyValue& payment, const PyValue& rate, const PyValue& periods,
                                              const PyValue& due);

// A function value of one argument, the rate: the present value of the payments at that
// rate less `present_value`. A present value beyond the double range (an Overflow) counts
// as +inf, so the gap keeps its sign for a bisection; any other error passes through, such
// as the Type error of a call without a rate.
PyValue annuity_rate_gap(PyValue payment, PyValue periods, PyValue due, PyValue present_value);

}  // namespace valmora
