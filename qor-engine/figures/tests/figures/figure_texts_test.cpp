/*
 * Checks the helpers that turn values into the words used in captions and labels. Together they
 * cover the short text of a JSON value, an input as typed, a selector's caption, dropping a
 * closing parenthesised remark, and lowering a capitalised first word. They also cover an output's
 * "name = value" label, reading a number with whatever follows it, and label-and-value lines. Each
 * test runs a table of cases through one function and reports the failing input.
 */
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

// The 48 limit counts characters, not bytes, so 48 two-byte "é" characters (96 bytes) pass while
// 49 ASCII letters fail. Empty strings, numbers, null, arrays and objects give nothing.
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

// A float keeps its ".0". JSON bools read "true" and "false" here, not the "yes" and "no" of
// short_text_value. A JSON number, null or array gives nothing.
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
    // A case that expects nothing is reported as "none".
    for (const auto& c : cases) EXPECT_EQ(input_value_text(c.value), c.text) << c.text.value_or("none");
}

// The caption capitalises the meaning, or the symbol when there is no meaning. An entry is shown
// counting from 1, and the unit "1" is hidden. The 65-character meaning is cut to 45 characters
// plus "..." before the unit.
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

// Only a final remark, preceded by a space and by other text, is dropped. "(x)" alone and
// "Rate(x)" stay as they are. " ()" leaves only white space, which is trimmed to nothing.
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

// Only a first word that is one upper-case letter followed by lower-case letters is lowered, and
// this works for multi-byte letters such as É and Σ. Acronyms, hyphenated words, digits, a
// one-letter word, an apostrophe, and leading white space all leave the text unchanged.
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

// Numbers keep four significant digits, so 232.1111 gives 232.1 and 12.345678 gives 12.35. A unit
// is added after a space unless it is "1", and it is never added to text. Lists show at most four
// entries, then ", ...". Mixed or empty lists, an overflowing 1e400 and null give nothing.
TEST(OutputValueLabel, NumbersListsComplexAndShortTexts) {
    const auto numbers = [](std::initializer_list<const char*> texts) {
        json::JsonArray items;
        for (const char* text : texts) items.push_back(JsonValue::number_text(text));
        return JsonValue::array(std::move(items));
    };
    JsonValue complex = JsonValue::object();
    complex.set("re", JsonValue::number_text("1"));
    complex.set("im", JsonValue::number_text("-2"));
    const struct {
        OutputValue output;
        std::optional<std::string> label;
    } cases[] = {
        {{"npv", "", "", JsonValue::number_text("232.1111")}, "npv = 232.1"},
        {{"ratio", "1", "", JsonValue::number_text("12.345678")}, "ratio = 12.35"},
        {{"d", "m", "", JsonValue::number_text("12.5")}, "d = 12.5 m"},
        {{"z", "m", "", complex}, "z = 1 - 2i"},
        {{"weights", "", "", numbers({"0.2", "0.3", "0.5"})}, "weights = [0.2, 0.3, 0.5]"},
        {{"w", "m", "", numbers({"1", "2", "3", "4"})}, "w = [1, 2, 3, 4] m"},
        {{"flows", "", "", numbers({"-1000", "300", "400", "500", "600"})}, "flows = [-1000, 300, 400, 500, ...]"},
        {{"mixed", "", "", JsonValue::array({JsonValue::number_text("1"), JsonValue::from_string("a")})}, std::nullopt},
        {{"none", "", "", JsonValue::array({})}, std::nullopt},
        {{"decision", "m", "", JsonValue::from_string("accept")}, "decision = accept"},
        {{"flag", "", "", JsonValue::from_bool(true)}, "flag = yes"},
        {{"huge", "", "", JsonValue::number_text("1e400")}, std::nullopt},
        {{"nothing", "", "", JsonValue()}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(output_value_label(c.output), c.label) << c.output.symbol;
}

// Surrounding spaces are trimmed, and U+2212 is read as a minus sign. An exponent with no digits
// is left in the rest, so "1e" reads as 1 with "e". A rest that looks like arithmetic, a second
// dot, a double sign, an overflow, or text with no number is refused.
TEST(ParseNumberText, ANumberAtTheStartAndWhatFollowsIt) {
    const struct {
        std::string_view text;
        std::optional<NumberWithRest> read;
    } cases[] = {
        {" \u22123.5e-2 m/s ", NumberWithRest{-0.035, "m/s"}},
        {"12 kg", NumberWithRest{12.0, "kg"}},
        {"2.5%", NumberWithRest{2.5, "%"}},
        {"+7", NumberWithRest{7.0, ""}},
        {"1e", NumberWithRest{1.0, "e"}},
        {"1e+", NumberWithRest{1.0, "e+"}},
        {".5", NumberWithRest{0.5, ""}},
        {"5.", NumberWithRest{5.0, ""}},
        {"3 * 4", std::nullopt},
        {"2 (x)", std::nullopt},
        {"4 ^2", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e400", std::nullopt},
        {"+-5", std::nullopt},
        {"abc", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_number_text(c.text), c.read) << c.text;
}

// A missing number is written as "no answer" instead of a value.
TEST(LabelValueLines, FourSignificantDigitsOrNoAnswer) {
    const std::vector<std::string> labels = {"low", "high"};
    const std::vector<std::optional<double>> numbers = {0.123456, std::nullopt};
    EXPECT_EQ(label_value_lines(labels, numbers), (std::vector<std::string>{"low: 0.1235", "high: no answer"}));
}

}  // namespace
}  // namespace qor::figures
