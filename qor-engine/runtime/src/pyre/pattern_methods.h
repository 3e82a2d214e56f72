#pragma once

#include <string_view>

#include "py/method_support.h"
#include "py/result.h"
#include "py/value.h"

namespace qor::py {

// The methods of a compiled pattern: search, match, findall, split and sub.
PyResult<PyValue> call_pattern_method(const PyValue& pattern, std::string_view name, const MethodArguments& arguments);

}  // namespace qor::py
