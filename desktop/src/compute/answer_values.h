#pragma once

// The computed values of a solved answer object, as the explanation and the answer view read
// them: its "values" rows, else its one "value".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/explanation_context.h"
#include "json/json.h"

namespace torvik::compute {

// One row per "values" element (symbol, value, unit; a malformed row gives empty texts and a
// null value); else one row for a present "value", named by the answer's "target", else
// `target`, else "value"; else none. The rows borrow from `answer`.
std::vector<ComputedValue> computed_values(const qor::json::JsonValue& answer, const std::optional<std::string>& target);

// A text member of an object; empty when absent or not a text.
std::string_view text_member(const qor::json::JsonValue& object, std::string_view name);

}  // namespace torvik::compute
