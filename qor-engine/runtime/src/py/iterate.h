#pragma once

#include <vector>

#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// The items of a value, collected now: the characters of a str (one str each), the items
// of a list, set or tuple, the keys of a dict. Later changes to the value are not seen.
PyResult<std::vector<PyValue>> value_iterate(const PyValue& value);

}  // namespace qor::py
