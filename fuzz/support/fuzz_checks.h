#pragma once

// What every fuzz target asserts besides "no crash": a broken promise prints what was broken
// and aborts, which libFuzzer reports with the input that caused it, like any crash.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace torvik::fuzz {

[[noreturn]] inline void broken(std::string_view promise, std::string_view detail = {}) {
    std::fprintf(stderr, "broken invariant: %.*s\n", static_cast<int>(promise.size()), promise.data());
    if (!detail.empty()) std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void require(bool holds, std::string_view promise, std::string_view detail = {}) {
    if (!holds) broken(promise, detail);
}

// The outcomes `solve` and the question reader may give.
inline bool is_system_status(std::string_view outcome) {
    for (std::string_view status : {"SOLVED", "NEEDS_INPUT", "INVALID_INPUT", "OUT_OF_SCOPE", "INTERNAL_ERROR",
                                    "AMBIGUOUS", "UNRECOGNIZED_FORMAT"}) {
        if (outcome == status) return true;
    }
    return false;
}

// A JSON number text read as a double: the writer keeps texts like "1e400" as they are, so
// reading it is the only way to see whether a shown value is finite.
inline double number_value(const qor::json::JsonValue& number) {
    return std::strtod(std::string(number.number_text()).c_str(), nullptr);
}

// Every number anywhere inside `value` is finite.
inline bool all_numbers_finite(const qor::json::JsonValue& value) {
    switch (value.kind()) {
        case qor::json::Kind::number:
            return std::isfinite(number_value(value));
        case qor::json::Kind::array:
            for (const auto& item : value.items())
                if (!all_numbers_finite(item)) return false;
            return true;
        case qor::json::Kind::object:
            for (const auto& [key, member] : value.members())
                if (!all_numbers_finite(member)) return false;
            return true;
        default:
            return true;
    }
}

// The text of a string member, or nullptr when the member is absent or not a string.
inline std::optional<std::string_view> string_member(const qor::json::JsonValue& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    const qor::json::JsonValue* member = object.find(key);
    if (member == nullptr || !member->is_string()) return std::nullopt;
    return member->as_string();
}

}  // namespace torvik::fuzz
