#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/figure_texts.h"

namespace qor::figures {
namespace {

using json::JsonValue;

std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(ShortTextValue, YesNoAndStringsOfOneToFortyEightCharacters) {
    const std::string accented = repeated("\xC3\xA9", 48);  // 48 characters in 96 bytes
    const struct {
        JsonValue value;
        std::optional<std::string> text;
    } cases[] = {
        {JsonValue::from_bool(true), "yes"},
        {JsonValue::from_bool(false), "no"},
        {JsonValue::from_string("elastic"), "elastic"},
        {JsonValue::from_string(repeated("a", 48)), repeated("a", 48)},
        {JsonValue::from_string(accented), accented},
        {JsonValue::from_string(repeated("a", 49)), std::nullopt},
        {JsonValue::from_string(""), std::nullopt},
        {JsonValue::number_text("5"), std::nullopt},
        {JsonValue(), std::nullopt},
        {JsonValue::array({JsonValue::from_string("a")}), std::nullopt},
        {JsonValue::object(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(short_text_value(c.value), c.text) << json::write_json(c.value);
}

TEST(InputValueText, AsTheUserWouldReadIt) {
    using coerce::InputValue;
    const struct {
        InputValue value;
        std::optional<std::string> text;
    } cases[] = {
        {InputValue::text("-1000, 300"), "-1000, 300"},
        {InputValue::integer(-42), "-42"},
        {InputValue::floating(0.1), "0.1"},
        {InputValue::floating(2.0), "2.0"},
        {InputValue::json(JsonValue::from_bool(true)), "true"},
        {InputValue::json(JsonValue::from_bool(false)), "false"},
        {InputValue::json(JsonValue::from_string("due")), "due"},
        {InputValue::json(JsonValue::number_text("5")), std::nullopt},
        {InputValue::json(JsonValue()), std::nullopt},
        {InputValue::json(JsonValue::array()), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(input_value_text(c.value), c.text) << c.text.value_or("none");
}

TEST(SelectorCaption, MeaningOrNameWithEntryAndUnit) {
    const std::vector<OutputValue> outputs = {
        {"flows", "USD", "cash flow projections", JsonValue()},
        {"npv", "1", "net present value", JsonValue()},
        {"ratio", "", "", JsonValue()},
        {"span", "m", repeated("long meaning ", 5), JsonValue()},
    };
    const struct {
        OutputSelector selector;
        const char* caption;
    } cases[] = {
        {{"flows", 0}, "Cash flow projections, entry 1 (USD)"},
        {{"flows", std::nullopt}, "Cash flow projections (USD)"},
        {{"npv", std::nullopt}, "Net present value"},
        {{"ratio", 2}, "Ratio, entry 3"},
        {{"missing", std::nullopt}, "Missing"},
        {{"span", std::nullopt}, "Long meaning long meaning long meaning long m... (m)"},
    };
    for (const auto& c : cases) EXPECT_EQ(selector_caption(outputs, c.selector), c.caption) << c.selector.name;
}

TEST(TextBeforeParenthesis, DropsOnlyAClosingRemark) {
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"Net present value (NPV)", "Net present value"},
        {"Rate (annual) per period", "Rate (annual) per period"},
        {"a (b) (c)", "a (b)"},
        {"(x)", "(x)"},
        {"Rate(x)", "Rate(x)"},
        {"", ""},
        {" ()", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(text_before_parenthesis(c.text), c.result) << c.text;
}

TEST(Decapitalize, LowersOnlyAnOrdinaryCapitalisedFirstWord) {
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"Present value", "present value"},
        {"Rate", "rate"},
        {"\xC3\x89" "clair cost", "\xC3\xA9" "clair cost"},  // Éclair -> éclair
        {"\xCE\xA3\xCF\x8D\xCE\xBD\xCE\xBF\xCE\xBB\xCE\xBF", "\xCF\x83\xCF\x8D\xCE\xBD\xCE\xBF\xCE\xBB\xCE\xBF"},  // Σύνολο
        {"NPV of the project", "NPV of the project"},
        {"Break-even point", "Break-even point"},
        {"X1 weight", "X1 weight"},
        {"A sample", "A sample"},
        {"O'Neil rate", "O'Neil rate"},
        {"present value", "present value"},
        {"  Present value", "  Present value"},  // the text's own first character is white space
        {"", ""},
        {"   ", "   "},
    };
    for (const auto& c : cases) EXPECT_EQ(decapitalize(c.text), c.result) << c.text;
}

}  // namespace
}  // namespace qor::figures
