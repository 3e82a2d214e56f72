#pragma once

#include <cstdint>
#include <optional>

#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// Calls a function value with exactly one argument; its result or error comes back unchanged.
PyResult<PyValue> call_value(const PyValue& function, const PyValue& argument);

// container[key]: strs by character, lists and tuples by index (negative counts from the
// end), dicts by the runtime's equality of keys, re.Match values by group (match_group).
PyResult<PyValue> get_item(const PyValue& container, const PyValue& key);

// container[key] = value, for lists (by index) and dicts (replacing in place or appending).
// Nothing changes when it fails.
PyResult<void> set_item(const PyValue& container, const PyValue& key, PyValue value);

// container[start:stop]: a str gives a str, a tuple a tuple, any other iterable a list.
PyResult<PyValue> get_slice(const PyValue& container, std::optional<std::int64_t> start,
                            std::optional<std::int64_t> stop);

}  // namespace qor::py
