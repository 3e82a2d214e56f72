#pragma once

// A procedure's structured example, "solve('key', name=value, ...)", read back as the request
// it stands for.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coerce/input_value.h"

namespace valmora {

// A quoted value is a text, any other a number as written, which the engine reads like a
// typed value.
struct StructuredExample {
    std::string key;
    std::vector<qor::coerce::InputEntry> inputs;
};

inline std::optional<StructuredExample> read_structured_example(std::string_view text) {
    using qor::coerce::InputValue;
    constexpr std::string_view opening = "solve('";
    if (!text.starts_with(opening) || !text.ends_with(")")) return std::nullopt;
    text.remove_prefix(opening.size());
    text.remove_suffix(1);
    const std::size_t key_end = text.find('\'');
    if (key_end == std::string_view::npos) return std::nullopt;
    StructuredExample example{std::string(text.substr(0, key_end)), {}};
    text.remove_prefix(key_end + 1);
    while (!text.empty()) {
        if (!text.starts_with(", ")) return std::nullopt;
        text.remove_prefix(2);
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        std::string name(text.substr(0, equals));
        text.remove_prefix(equals + 1);
        std::size_t end = 0;
        if (text.starts_with('\'')) {
            end = text.find('\'', 1);
            if (end == std::string_view::npos) return std::nullopt;
            example.inputs.push_back({std::move(name), InputValue::text(std::string(text.substr(1, end - 1)))});
            ++end;
        } else {
            end = std::min(text.find(", "), text.size());
            example.inputs.push_back({std::move(name), InputValue::text(std::string(text.substr(0, end)))});
        }
        text.remove_prefix(end);
    }
    return example;
}

}  // namespace valmora
