#pragma once

// JSON written in a test's table, read back; a text that does not read fails the test.

#include <gtest/gtest.h>

#include <string_view>

#include "json/json.h"

namespace torvik::testing {

inline qor::json::JsonValue parsed_json(std::string_view text) {
    auto parsed = qor::json::parse_json(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed ? *parsed : qor::json::JsonValue();
}

}  // namespace torvik::testing
