#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "json/map_find.h"

namespace qor::json {
namespace {

TEST(JsonMapFind, GivesTheKeysPositionInInsertionOrder) {
    // A later duplicate replaces the earlier member in place, so "re" stays first.
    const JsonValue complex = *parse_json(R"({"re":1.5,"im":-2,"re":3,"":null})");
    const struct {
        const JsonValue& object;
        std::string key;
        std::optional<std::size_t> position;
    } cases[] = {
        {complex, "re", 0},
        {complex, "im", 1},
        {complex, "", 2},
        {complex, "RE", std::nullopt},  // keys compare byte for byte
        {complex, "r", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(json_map_find(c.object, c.key), c.position) << c.key;
}

TEST(JsonMapFind, AnythingButAnObjectHoldsNoKey) {
    for (const char* text : {"null", "[\"re\"]", "\"re\"", "1", "true", "{}"}) {
        EXPECT_EQ(json_map_find(*parse_json(text), "re"), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace qor::json
