#pragma once

// Texts on their way into the probe's JSON lines. A value typed on the command line may be any
// bytes, and the JSON writer copies a string's bytes as they are, so a text is made well-formed
// UTF-8 first: each byte that does not belong to a well-formed character becomes U+FFFD.

#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace torvik::probe {

std::string well_formed_utf8(std::string_view text);

// The text as a JSON string, made well-formed as above.
qor::json::JsonValue text_json(std::string_view text);

// A 32-bit float as a JSON number of its shortest text; JSON has no infinities or NaN, so
// those are the strings "inf", "-inf" and "NaN".
qor::json::JsonValue f32_json(float value);

// The text as a JSON string, or null when there is none.
qor::json::JsonValue optional_text_json(const std::optional<std::string>& text);

}  // namespace torvik::probe
