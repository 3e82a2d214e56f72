#pragma once

// A list input validated as `needs_at_least` validates it, without the copy when there is
// nothing to convert. The dispatcher hands every list in as a fresh list of floats; when all
// of them are finite that list is, item for item, the new list the validator would build,
// and the solvers only read it. Copying a long list on every solve costs fresh memory twice
// per answer, which on some machines costs more than the solving.

#include <cstdint>
#include <string_view>

#include "py/result.h"
#include "py/value.h"

namespace valmora {

// `needs_at_least(name, xs, n)`: the same list of floats, or the same message.
qor::py::PyResult<qor::py::PyValue> floats_at_least(std::string_view name, const qor::py::PyValue& xs, std::int64_t n);

}  // namespace valmora
