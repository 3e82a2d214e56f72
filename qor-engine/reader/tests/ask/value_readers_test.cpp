/*
 * Tests the readers that pick values out of a question: courtesy trimming, unit reading after a
 * number, number lists in JSON, parenthesised and loose syntax, numeric agreement, and conversion
 * of input values to JSON with exact equality. Most tests are tables of inputs with expected
 * outputs, and stripped() turns a trimmed token range back into text. JSON literals are parsed by
 * a helper that assumes they are valid.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/tokens.h"
#include "ask/value_readers.h"
#include "json/json.h"

namespace {

using qor::ask::QuestionToken;
using qor::ask::TokenRange;
using qor::ask::tokenize_question;
using qor::json::JsonValue;
using qor::coerce::InputValue;

// Dereferences the parse result without a check, so every literal passed here must be valid JSON.
JsonValue json(std::string_view text) { return *qor::json::parse_json(text); }

std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// The kept tokens' texts joined by blanks.
std::string stripped(std::string_view question) {
    // The range is half-open, [start, end), over the token list.
    const std::vector<QuestionToken> tokens = tokenize_question(question);
    const TokenRange range = qor::ask::strip_courtesy(tokens);
    std::string out;
    for (std::size_t i = range.start; i < range.end; ++i) {
        if (!out.empty()) out += ' ';
        out += tokens[i].text;
    }
    return out;
}

TEST(CourtesyWords, PhrasesOffTheFrontAndClosingMarksOffTheEnd) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"what is the NPV", "NPV"},
        {"What's the rate?", "rate"},
        {"What’s the rate?", "rate"},
        {"Please can you compute the rate of return?", "rate of return"},
        {"Could you please tell me the yield", "yield"},
        {"tell the yield", "tell the yield"},
        {"the", "the"},
        {"find", "find"},
        {"find the", "the"},
        {"work out the payback??", "payback"},
        {"rate?!", "rate"},
        {"rate...", "rate"},
        {"a. b? c", "a . b ? c"},
        {"Give me NPV .", "NPV"},
        {"FIND THE NPV", "NPV"},
        {"what are", "what are"},
        {"?", ""},
        {"", ""},
    };
    for (const auto& [question, kept] : cases) EXPECT_EQ(stripped(question), kept) << question;
    const std::vector<QuestionToken> none;
    // An empty token list gives the empty range at zero.
    EXPECT_EQ(qor::ask::strip_courtesy(none), (TokenRange{0, 0}));
}

TEST(UnitAfterNumber, LongestReadablePrefixWrittenWithoutBlanks) {
    // used counts the tokens that make up the unit, e.g. "m/s^2" is m, /, s, ^, 2, five tokens.
    struct Case {
        std::string_view text;
        std::string_view unit;  // empty: none
        std::size_t used;
    };
    const Case cases[] = {
        {"5 kg", "kg", 1},
        {"5 kg of sugar", "kg", 1},
        {"5 m/s^2 now", "m/s^2", 5},
        {"5 m / s", "m", 1},
        {"20 °C", "°C", 2},
        {"5%", "%", 1},
        {"5 % x", "%", 1},
        {"5 = x", "", 0},
        {"5 6 kg", "", 0},
        {"5 [1, 2]", "", 0},
        {"5 /s", "", 0},
        {"5", "", 0},
        {"5 apples", "", 0},
        {"5 kg/", "kg", 1},
        {"5 kg*m/s^2/m", "kg*m/s^2", 7},
    };
    for (const Case& c : cases) {
        const std::vector<QuestionToken> tokens = tokenize_question(c.text);
        // Index 0 is the number; the unit is read from the tokens after it.
        const std::optional<qor::ask::UnitReading> unit = qor::ask::read_unit_tokens(tokens, 0);
        if (c.unit.empty()) {
            EXPECT_FALSE(unit) << c.text;
            continue;
        }
        ASSERT_TRUE(unit) << c.text;
        EXPECT_EQ(unit->text, c.unit) << c.text;
        EXPECT_EQ(unit->tokens_used, c.used) << c.text;
    }
    const std::vector<QuestionToken> celsius = tokenize_question("20 °C");
    const auto reading = qor::ask::read_unit_tokens(celsius, 0);
    ASSERT_TRUE(reading);
    // The Celsius reading carries the offset that turns degrees Celsius into kelvin.
    EXPECT_DOUBLE_EQ(reading->unit.offset, 273.15);
    // A position at or past the end reads nothing.
    EXPECT_FALSE(qor::ask::read_unit_tokens(celsius, 2));
    // Index 2 is the last token of "20", "°", "C", and 7 is past the end; neither gives a reading.
    EXPECT_FALSE(qor::ask::read_unit_tokens(celsius, 7));
}

TEST(NumberLists, JsonParenthesisedAndLooseSyntax) {
    const std::pair<std::string_view, std::string_view> reads[] = {
        {"[1, 2, 3]", "[1,2,3]"},
        {" [1.50 ,-2e3] ", "[1.50,-2e3]"},
        {"(1.5, -2)", "[1.5,-2]"},
        {"[+1, .5, 1e3,]", "[1.0,0.5,1000.0]"},
        {"[ ]", "[]"},
        {"[[1, 2], [3, 4]]", "[[1,2],[3,4]]"},
        {"[[[1]], 2]", "[[[1]],2]"},
        {"[[+1], []]", "[[1.0],[]]"},
        {"(+1)", "[1.0]"},
        {"[1e400]", "[1e400]"},  // JSON keeps the text; numbers_agree refuses it later
    };
    for (const auto& [text, list] : reads) {
        const std::optional<JsonValue> read = qor::ask::parse_number_list(text);
        ASSERT_TRUE(read) << text;
        // JSON syntax keeps number texts as written ("1.50", "-2e3"). The loose forms (a "+", a
        // leading ".", parentheses) come back as doubles written with ".0".
        EXPECT_EQ(qor::json::write_json(*read), list) << text;
    }
    const std::string refused[] = {
        "[[[[1]]]]", "[[[[+1]]]]", "[1, \"a\"]", "[1, null]", "[inf]", "[nan]", "[+1e999]", "[1, 2", "[1 2]", "[,]",
        "[1,,2]", "1, 2", "(1, 2", "{\"a\": 1}", "5", "", "[-]", "[1] x", "[+1] x", repeat("[", 1000) + repeat("]", 1000),
        repeat("[", 2000), "[+" + repeat("1,", 2000) + "1]",
    };
    // Among the refusals, nesting deeper than three arrays fails in both syntaxes, and trailing
    // text after the list also fails.
    for (const std::string& text : refused) EXPECT_FALSE(qor::ask::parse_number_list(text)) << text;

    // At most 2000 items per array, in either syntax.
    const std::string items_2000 = repeat("1,", 1999) + "1";
    // 1999 "1," plus "1" is exactly 2000 items, accepted in both syntaxes.
    EXPECT_TRUE(qor::ask::parse_number_list("[" + items_2000 + "]"));
    EXPECT_TRUE(qor::ask::parse_number_list("[+" + items_2000 + "]"));
    // One more item, 2001, is refused, and so is the same list nested one level down.
    EXPECT_FALSE(qor::ask::parse_number_list("[1," + items_2000 + "]"));
    EXPECT_FALSE(qor::ask::parse_number_list("[[1," + items_2000 + "]]"));

    std::size_t position = 0;
    const std::u32string_view loose = U"[1, [2]] rest";
    ASSERT_TRUE(qor::ask::read_list_syntax(loose, position, 0));
    // Position moves to just after the list: "[1, [2]]" is 8 characters, and " rest" is not read.
    EXPECT_EQ(position, 8u);
    position = 0;
    // With 3 as the third argument, even a two-level list is refused.
    EXPECT_FALSE(qor::ask::read_list_syntax(U"[[1]]", position, 3));
}

TEST(NumberLists, AgreementWithinOnePartInABillion) {
    struct Case {
        std::string_view a, b;
        bool agree;
    };
    const Case cases[] = {
        {"0.1", "0.1000000000001", true},
        {"1", "1.001", false},
        {"0", "0", true},
        {"0", "-0.0", true},
        {"1e-300", "0", false},
        {"1e-320", "0", true},
        {"[1, 2]", "[1, 2.0]", true},
        {"[1, 2]", "[1, 2, 3]", false},
        {"[[1], [2]]", "[[1], [2.0000000000001]]", true},
        {"[[1]]", "[1]", false},
        {"1e400", "1e400", false},
        {"\"1\"", "\"1\"", false},
        {"null", "null", false},
        {"[]", "[]", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qor::ask::numbers_agree(json(c.a), json(c.b)), c.agree) << c.a << " ~ " << c.b;
        // Each pair is checked both ways, so agreement must not depend on argument order.
        EXPECT_EQ(qor::ask::numbers_agree(json(c.b), json(c.a)), c.agree) << c.b << " ~ " << c.a;
    }
}

TEST(InputJson, ConversionAndExactEquality) {
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity and NaN have no JSON number form and become null.
    EXPECT_TRUE(qor::ask::input_value_to_json(InputValue::floating(inf)).is_null());
    EXPECT_TRUE(qor::ask::input_value_to_json(InputValue::floating(std::nan(""))).is_null());
    const JsonValue float_two = qor::ask::input_value_to_json(InputValue::floating(2.0));
    const JsonValue int_two = qor::ask::input_value_to_json(InputValue::integer(2));
    EXPECT_EQ(float_two.number_text(), "2.0");
    EXPECT_EQ(int_two.number_text(), "2");
    // A float keeps its ".0" text while an integer does not, and exact equality tells them apart.
    EXPECT_FALSE(qor::ask::json_values_equal(float_two, int_two));
    EXPECT_EQ(qor::ask::input_value_to_json(InputValue::integer(-7)).number_text(), "-7");
    EXPECT_EQ(qor::ask::input_value_to_json(InputValue::floating(0.1)).number_text(), "0.1");
    EXPECT_EQ(qor::ask::input_value_to_json(InputValue::text("[1, 2]")).as_string(), "[1, 2]");
    EXPECT_TRUE(qor::ask::json_values_equal(qor::ask::input_value_to_json(InputValue::json(json("[1,{\"a\":2}]"))),
                                            json("[1, {\"a\": 2}]")));

    const std::pair<std::string_view, std::string_view> equal[] = {
        {"{\"a\": 1, \"b\": 2}", "{\"b\": 2, \"a\": 1}"}, {"null", "null"}, {"true", "true"}, {"\"x\"", "\"x\""},
        {"[[1], {}]", "[[1], {}]"},
    };
    // Object members compare regardless of key order.
    for (const auto& [a, b] : equal) EXPECT_TRUE(qor::ask::json_values_equal(json(a), json(b))) << a;
    const std::pair<std::string_view, std::string_view> different[] = {
        {"[1, 2]", "[2, 1]"}, {"2", "2.0"}, {"2", "2e0"}, {"true", "false"}, {"0", "false"}, {"null", "0"},
        {"{\"a\": 1}", "{\"a\": 1, \"b\": 2}"}, {"{\"a\": 1}", "{\"b\": 1}"}, {"\"x\"", "\"X\""}, {"[]", "{}"},
    };
    for (const auto& [a, b] : different) {
        EXPECT_FALSE(qor::ask::json_values_equal(json(a), json(b))) << a << " vs " << b;
        // Number text matters, so "2", "2.0" and "2e0" all differ. Each pair is also tried
        // reversed.
        EXPECT_FALSE(qor::ask::json_values_equal(json(b), json(a))) << b << " vs " << a;
    }
}

}  // namespace
