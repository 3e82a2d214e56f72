/*
 * Every reader looks the key up through json_member, so a parent that is not an object behaves
 * like a missing key. Each reader then checks the member's JSON type and falls back to an empty
 * value or the caller's default, never reporting anything.
 */
#include "pack/json_fields.h"

namespace qor::pack {

const json::JsonValue* json_member(const json::JsonValue& object, std::string_view key) {
    return object.is_object() ? object.find(key) : nullptr;
}

std::string json_text(const json::JsonValue& object, std::string_view key) {
    const json::JsonValue* value = json_member(object, key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

std::vector<std::string> json_text_list(const json::JsonValue& object, std::string_view key) {
    std::vector<std::string> texts;
    const json::JsonValue* value = json_member(object, key);
    if (!value || !value->is_array()) return texts;
    for (const json::JsonValue& item : value->items()) {
        if (item.is_string()) texts.emplace_back(item.as_string());
    }
    return texts;
}

bool json_flag(const json::JsonValue& object, std::string_view key, bool otherwise) {
    const json::JsonValue* value = json_member(object, key);
    return value && value->is_bool() ? value->as_bool() : otherwise;
}

}  // namespace qor::pack
