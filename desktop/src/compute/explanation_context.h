#pragma once

// An answer's explanation is one of its procedure's templates ("The net present value is
// {out:npv} ...") filled from what the user entered and what was computed. The compute bridge
// builds the context once per computation and shows the first template that fills.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/model_descriptor.h"
#include "json/json.h"

namespace torvik::compute {

// One entered input: its value text as typed (trimmed), its unit text (empty when none) and
// its declared type ("number", "boolean", ...).
struct EnteredInput {
    std::string_view name;
    std::string_view value;
    std::string_view unit;
    std::string_view type;
};

// One computed value of the answer: its symbol, value and unit as the answer object holds them.
struct ComputedValue {
    std::string_view symbol;
    const qor::json::JsonValue& value;
    std::string_view unit;
};

// How an entered value reads in an explanation: a boolean for "true"/"false" of a boolean
// input, a number for a plain decimal or integer text, otherwise the text itself.
qor::json::JsonValue shown_input_value(std::string_view value, std::string_view type);

// {"inputs": {name: {"value", "unit"}}, "outputs": {symbol: {"value", "unit"}}}; a later
// computed value with the same symbol replaces the earlier one's value.
qor::json::JsonValue explanation_context(std::span<const EnteredInput> inputs,
                                         std::span<const ComputedValue> outputs);

// The standard template filled, else the short one; an absent or empty template is not tried.
std::optional<std::string> fill_descriptor_explanation(const data::Explain& templates,
                                                       const qor::json::JsonValue& context);

}  // namespace torvik::compute
