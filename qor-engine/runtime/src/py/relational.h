#pragma once

#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// a < b and a <= b. Each counts against the work limit. Sets compare as subsets; numbers
// compare with NaN as false; other kinds follow the runtime's ordering and its errors.
// Greater-than is written by swapping the operands.
PyResult<bool> op_lt(const PyValue& a, const PyValue& b);
PyResult<bool> op_le(const PyValue& a, const PyValue& b);

// a is b: the same None or bool, the same small int (-5..256), or the same shared str,
// list, tuple, dict or set. Nothing else is identical, not even a float with itself.
bool op_is(const PyValue& a, const PyValue& b);

// item in container: substring for strs, a key for dicts, an equal item for other iterables.
PyResult<bool> op_contains(const PyValue& container, const PyValue& item);

}  // namespace qor::py
