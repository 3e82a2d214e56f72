#pragma once

// What every annuity procedure shares: reading the payment timing, the present value
// and the accumulated value of equal payments, and the objective of the annuity rate search.
// All of them compute with the runtime's operators, so the kinds of the operands (int or
// float) and the order of the steps decide the exact bits of the results.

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

// payment * ((1 - (1 + rate) ** -periods) / rate), or payment * periods when the rate equals
// 0 exactly; times (1 + rate) when `due` is truthy. The first operator that fails ends it
// with its error (an Overflow of the power for a rate near -1 over many periods).
PyResult<PyValue> annuity_present_value(const PyValue& payment, const PyValue& rate, const PyValue& periods,
                                        const PyValue& due);

// payment * (((1 + rate) ** periods - 1) / rate), or payment * periods when the rate equals 0
// exactly; times (1 + rate) when `due` is truthy. With the payment 1.0 it is the annuity's
// future-value factor.
PyResult<PyValue> annuity_future_value_factor(const PyValue& payment, const PyValue& rate, const PyValue& periods,
                                              const PyValue& due);

// A function value of one argument, the rate: the present value of the payments at that
// rate less `present_value`. A present value beyond the double range (an Overflow) counts
// as +inf, so the gap keeps its sign for a bisection; any other error passes through, such
// as the Type error of a call without a rate.
PyValue annuity_rate_gap(PyValue payment, PyValue periods, PyValue due, PyValue present_value);

}  // namespace valmora
