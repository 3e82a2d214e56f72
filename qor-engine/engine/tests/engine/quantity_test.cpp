/*
 * Tests quantity_from_input, which reads an input as a number and a unit under a given default
 * unit. From text it takes the longest leading number and treats whatever follows, trimmed, as the
 * unit, using the default unit when nothing follows. Integer and floating inputs take the default
 * unit, including infinity. JSON arrays and booleans are refused.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/quantity.h"

namespace qor::engine {
namespace {

using coerce::InputValue;

// The number stops at the first character that cannot continue it: "1e" reads 1 with unit "e",
// "1,5" reads 1 with unit ",5", and "3km" needs no space before its unit.
TEST(QuantityFromInput, ReadsANumberAndItsUnit) {
    const struct {
        const char* text;
        double value;
        const char* unit;
    } cases[] = {
        {"12.5 km", 12.5, "km"}, {"  -3e2", -300.0, "m"}, {".5", 0.5, "m"},       {"5.", 5.0, "m"},
        {"1e", 1.0, "e"},        {"2 e5", 2.0, "e5"},     {"+4.0E+2 USD", 400.0, "USD"}, {"3km", 3.0, "km"},
        {"1,5", 1.0, ",5"},      {"\xe3\x80\x80" "7 s ", 7.0, "s"},
    };
    for (const auto& c : cases) {
        const auto quantity = quantity_from_input(InputValue::text(c.text), "m");
        ASSERT_TRUE(quantity) << c.text;
        EXPECT_EQ(quantity->value, c.value) << c.text;
        EXPECT_EQ(quantity->unit, c.unit) << c.text;
    }
    // Text with no digits before any letters, or with only a sign or a point, is refused.
    for (const char* refused : {"", "   ", "+", "-.", "abc", "e5", ".e1", "--1"}) {
        EXPECT_FALSE(quantity_from_input(InputValue::text(refused), "m")) << refused;
    }
}

TEST(QuantityFromInput, NumbersTakeTheDefaultUnit) {
    const auto integer = quantity_from_input(InputValue::integer(7), "m");
    ASSERT_TRUE(integer);
    EXPECT_EQ(integer->value, 7.0);
    EXPECT_EQ(integer->unit, "m");
    const auto infinite = quantity_from_input(InputValue::floating(INFINITY), "s");
    ASSERT_TRUE(infinite);
    EXPECT_EQ(infinite->value, INFINITY);
    EXPECT_FALSE(quantity_from_input(InputValue::json(json::JsonValue::array()), "m"));
    EXPECT_FALSE(quantity_from_input(InputValue::json(json::JsonValue::from_bool(true)), "m"));
}

}  // namespace
}  // namespace qor::engine
