/*
 * Tests reading complex numbers from parsed JSON and writing them as text, with table-driven cases
 * for each.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "figures/complex_text.h"
#include "json/json.h"

namespace qor::figures {
namespace {

// A bare finite number is read as a real value. An object needs both re and im as finite numbers
// and ignores any other keys. Overflowing numbers, string parts, null, booleans, strings and
// arrays give nothing.
TEST(ComplexFromJson, ReadsARealNumberOrAnObjectOfFiniteParts) {
    const struct {
        std::string_view json;
        std::optional<ComplexValue> expected;
    } cases[] = {
        {"2", ComplexValue{2, 0}},
        {"-0.5e1", ComplexValue{-5, 0}},
        {R"({"re": 1, "im": -2})", ComplexValue{1, -2}},
        {R"({"im": 1, "note": "x", "re": 2})", ComplexValue{2, 1}},
        {R"({"re": 1})", std::nullopt},
        {R"({"re": 1, "im": "2"})", std::nullopt},
        {R"({"re": 1, "im": 1e400})", std::nullopt},
        {"1e400", std::nullopt},
        {"null", std::nullopt},
        {"true", std::nullopt},
        {R"("2")", std::nullopt},
        {"[1, 2]", std::nullopt},
    };
    for (const auto& c : cases) {
        const json::ParseResult value = json::parse_json(c.json);
        ASSERT_TRUE(value.has_value()) << c.json;
        EXPECT_EQ(complex_from_json(*value), c.expected) << c.json;
    }
}

// Each part is written to four significant digits. A zero or negative-zero imaginary part is left
// out, while a zero real part is kept.
TEST(ComplexText, WritesBothPartsToFourDigits) {
    const struct {
        double re, im;
        std::string_view expected;
    } cases[] = {
        {1, -2, "1 - 2i"},
        {3, 0, "3"},
        {1, -0.0, "1"},
        {0.5, 1.23456, "0.5 + 1.235i"},
        {-1e-5, 123456, "-1e-05 + 1.235e+05i"},
        {0, -0.25, "0 - 0.25i"},
    };
    for (const auto& c : cases) EXPECT_EQ(complex_text(c.re, c.im), c.expected) << c.expected;
}

}  // namespace
}  // namespace qor::figures
