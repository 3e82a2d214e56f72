#pragma once

// Differences of nearly equal quantities, in forms that keep the digits the plain difference
// would cancel. Each form serves only where the plain one loses digits, so that elsewhere a
// result keeps the bits the plain formula gives.

#include <span>

#include "procedures/kernels/wide_double.h"
#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// e ** x - 1 of a float x. Below 1e-3 in size, e ** x rounded next to 1 has already lost
// about 1.1e-16 / |x| of the result, so expm1(x) gives it instead.
PyResult<PyValue> exp_less_one(const PyValue& x);

// `difference`, two figures' difference as the doubles give it, or `closed_form`, the same
// difference worked out without cancelling, where `difference` is below 1e-3 of `larger` in
// size, of either sign: there the figures agree in most of their digits and the plain
// difference keeps only some 2e-16 x |larger / difference| of itself.
PyResult<PyValue> closed_form_where_small(const PyValue& difference, const PyValue& larger, const PyValue& closed_form);
// The same choice on wide doubles, for steps taken beyond the range of doubles.
WideDouble closed_form_where_small(const WideDouble& difference, const WideDouble& larger, const WideDouble& closed_form);

// The sum of a[i] * b[i] over the shorter of the two spans, rounded once: each product is
// split exactly into its rounded double and the rest (a fused multiply-add), and fsum adds
// all the parts. A total beyond the doubles is fsum's Overflow.
PyResult<PyValue> exactly_rounded_dot(std::span<const double> a, std::span<const double> b);

}  // namespace valmora
