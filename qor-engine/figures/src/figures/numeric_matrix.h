#pragma once

#include <optional>
#include <vector>

#include "json/json.h"

namespace qor::figures {

// The rows of a JSON value that holds a rectangular table of finite numbers: an array of 1
// to 40 arrays, each of the same 1 to 40 numbers. None for anything else.
std::optional<std::vector<std::vector<double>>> numeric_list_values(const json::JsonValue& value);

}  // namespace qor::figures
