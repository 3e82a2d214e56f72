#pragma once

// Lenient field readers for the model pack document: a field that is missing or of another
// JSON type reads as empty, so one odd value never stops the catalogue from loading.

#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace qor::pack {

// The member `key` of `object`; nullptr when it is missing or `object` is not an object.
const json::JsonValue* json_member(const json::JsonValue& object, std::string_view key);

// The text at `key`, or an empty text when it is missing or not a text.
std::string json_text(const json::JsonValue& object, std::string_view key);

// The text items of the list at `key` in order, other items skipped; an empty list when
// `key` is missing or not a list.
std::vector<std::string> json_text_list(const json::JsonValue& object, std::string_view key);

// The boolean at `key`, or `otherwise` when it is missing or not a boolean.
bool json_flag(const json::JsonValue& object, std::string_view key, bool otherwise);

}  // namespace qor::pack
