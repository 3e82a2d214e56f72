#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "json/json.h"

namespace qor::json {

// The position of `key` among an object's members, in insertion order; none when the key is
// absent or `object` is not an object. Callers that only ask whether a key is present (the
// "re" and "im" members of a complex number) use this without risking the accessors' throws.
std::optional<std::size_t> json_map_find(const JsonValue& object, std::string_view key) noexcept;

}  // namespace qor::json
