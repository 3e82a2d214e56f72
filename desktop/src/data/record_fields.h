#pragma once

// How the descriptor's records are matched: an object names its fields in any order, or an
// array lists their values in declared order. Shared by every record of the descriptor so that
// all of them refuse the same faults in the same way.

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <string_view>

#include "json/json.h"

namespace torvik::data::detail {

template <std::size_t N>
using FieldNames = std::array<std::string_view, N>;

// Hands each member of `object` whose key is one of `fields` to `read_field(position, value)`
// and skips the others with their values. Gives which fields were present, or nothing when a
// field occurs twice or `read_field` refuses a value.
template <std::size_t N, typename ReadField>
std::optional<std::bitset<N>> read_object_fields(qor::json::JsonValue& object,
                                                 const FieldNames<N>& fields,
                                                 ReadField&& read_field) {
    std::bitset<N> present;
    for (auto& [key, value] : object.members()) {
        const auto match = std::find(fields.begin(), fields.end(), key);
        if (match == fields.end()) continue;
        const auto position = static_cast<std::size_t>(match - fields.begin());
        if (present.test(position)) return std::nullopt;
        present.set(position);
        if (!read_field(position, value)) return std::nullopt;
    }
    return present;
}

// Reads a record written either way; its first `required` fields must be present. Fields
// left out keep whatever the caller's record already holds, its value for an absent field.
template <std::size_t N, typename ReadField>
bool read_record(qor::json::JsonValue& value, const FieldNames<N>& fields, std::size_t required,
                 ReadField&& read_field) {
    if (value.is_array()) {
        qor::json::JsonArray& items = value.items();
        if (items.size() < required || items.size() > N) return false;
        for (std::size_t position = 0; position < items.size(); ++position) {
            if (!read_field(position, items[position])) return false;
        }
        return true;
    }
    if (!value.is_object()) return false;
    const auto present = read_object_fields(value, fields, read_field);
    if (!present) return false;
    for (std::size_t position = 0; position < required; ++position) {
        if (!present->test(position)) return false;
    }
    return true;
}

}  // namespace torvik::data::detail
