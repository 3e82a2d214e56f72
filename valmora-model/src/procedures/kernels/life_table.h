#pragma once

// A life table given as one-year mortality rates q_0, q_1, ... from the current age, and the
// quantities every actuarial procedure is built from: the validated table, the one-year
// discount factor, the probabilities of surviving whole years and the present values of a
// unit death benefit and of a unit annuity-due. Every step is a runtime operation and every
// sum one exactly rounded sum of its terms in year order, so a solve and its re-solve agree
// bit for bit.

#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// A list or tuple of at least one finite number, each between 0 and 1 inclusive and, for a
// closed table, the last equal to 1 (no one survives past its last age), as a new list of
// floats. The messages come in that order: the count, the first non-finite rate, the range
// (every rate compared first), then the closing rate.
PyResult<PyValue> require_mortality_table(const PyValue& mortality_rates, bool must_close);

// v = 1 / (1 + i) for an annual effective rate -1 < i < 1.
PyResult<PyValue> actuarial_discount_factor(const PyValue& interest_rate);

// [0 p_x = 1.0, 1 p_x, ..., n p_x] for a table of n rates: k p_x is the probability of
// surviving k whole years, each the one before times (1 - q).
PyResult<PyValue> survival_probabilities(const PyValue& q);

// The value of 1 paid at the end of the year of death within `years` years: the sum over
// k < years of v^(k+1) k p_x q_(x+k). `years` is an int (a bool counts as 0 or 1); none or
// fewer give 0.0, more than the table an Index error.
PyResult<PyValue> term_insurance_apv(const PyValue& q, const PyValue& v, const PyValue& years);

// The value of 1 paid at the start of each of `years` years while the life survives: the sum
// over k < years of v^k k p_x. It reads only the survival list, so `years` may reach one past
// the table; beyond that an Index error.
PyResult<PyValue> annuity_due_apv(const PyValue& q, const PyValue& v, const PyValue& years);

}  // namespace valmora
