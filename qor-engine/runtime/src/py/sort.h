#pragma once

#include <vector>

#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// Sorts values stably by the runtime's ordering. A comparison that fails counts as "not
// less" and the sort still runs to its end; the last failure is then returned instead of
// the items, so a caller never sees a partly sorted list.
PyResult<std::vector<PyValue>> sort_values(std::vector<PyValue> items);

}  // namespace qor::py
