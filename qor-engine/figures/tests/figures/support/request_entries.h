#pragma once

// Request inputs written the ways a request or a form gives them, for tests that build
// requests of the fixture pack by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "coerce/input_value.h"
#include "json/json.h"

namespace qor::figures::testing {

inline coerce::InputEntry text_entry(std::string name, std::string text) {
    return {std::move(name), coerce::InputValue::text(std::move(text))};
}

inline coerce::InputEntry integer_entry(std::string name, std::int64_t value) {
    return {std::move(name), coerce::InputValue::integer(value)};
}

// A JSON value from its text, for outputs a test sets by hand.
inline json::JsonValue json_value(std::string_view json_text) {
    const json::ParseResult value = json::parse_json(json_text);
    EXPECT_TRUE(value.has_value()) << json_text;
    return value.value_or(json::JsonValue());
}

// A request input written as JSON text, read the way a request's JSON is read.
inline coerce::InputEntry json_entry(std::string name, std::string_view json_text) {
    return {std::move(name), coerce::json_to_input(json_value(json_text))};
}

}  // namespace qor::figures::testing
