#pragma once

#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// The runtime's + - * / and unary minus over every kind, with Python 3's numeric tower:
// bool and int meet as machine integers (overflow promotes to a big int), exact kinds stay
// exact, floats and complexes follow IEEE arithmetic. Each counted operator ticks the
// thread's work limit first.
PyResult<PyValue> op_add(const PyValue& a, const PyValue& b);
PyResult<PyValue> op_sub(const PyValue& a, const PyValue& b);
PyResult<PyValue> op_mul(const PyValue& a, const PyValue& b);
PyResult<PyValue> op_truediv(const PyValue& a, const PyValue& b);
// Not counted against the work limit.
PyResult<PyValue> op_neg(const PyValue& a);

// a += b: a list extended by a list or tuple changes in place (every holder sees it) and is
// returned itself; anything else is a plain `op_add`, leaving `a` unchanged.
PyResult<PyValue> op_iadd(const PyValue& a, const PyValue& b);

// The values in their first-seen order without repeats (by the runtime's equality).
std::vector<PyValue> unique_values(std::vector<PyValue> values);

}  // namespace qor::py
