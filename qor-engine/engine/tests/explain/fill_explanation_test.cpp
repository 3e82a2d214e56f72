/*
 * Checks how explanation templates are turned into reader-facing text. value_text renders a parsed
 * JSON value, json_number_value pulls out a plain number, parse_placeholder reads one placeholder
 * body, and fill_explanation replaces every placeholder in a template with data from a context
 * whose "inputs" and "outputs" sections hold the values. Each test walks a table of cases in a
 * loop and streams the case's JSON or template as the failure message. Expected and actual
 * optionals are both passed through shown before comparing, so a missing result and an empty
 * string print differently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "explain/fill_explanation.h"

namespace qor::explain {
namespace {

// A parse failure is recorded with the offending text, but a default-constructed JsonValue is
// still returned so the remaining cases run.
json::JsonValue parse(std::string_view text) {
    auto parsed = json::parse_json(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed ? *parsed : json::JsonValue();
}

// Quoting the text keeps an empty result ("") visibly apart from no result ("nothing"). Comparing
// these strings instead of the optionals makes a failure print both sides readably.
std::string shown(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "nothing"; }

// A nullopt expectation means value_text gives nothing. That happens for a top-level null and for
// a null anywhere inside an array or object, however deep. Booleans read as yes/no, and object
// members keep their written order. An object with exactly the members re and im, both numbers,
// prints as "re ± |im|i", with the sign taken from im, so -0.0 gives "0 - 0i". Number cases: "-0"
// is an integer and prints "0", while "-0.0" keeps its sign. "1234567.0" has a point, so it gets 6
// significant digits, which gives "1.23457e+06".
TEST(ValueText, WritesEachKindForAReader) {
    const struct {
        std::string_view json;
        std::optional<std::string_view> text;
    } cases[] = {
        {"null", std::nullopt},
        {"true", "yes"},
        {"false", "no"},
        // Integers keep their digits; numbers with a point or an exponent get 6 significant digits.
        {"3", "3"},
        {"-0", "0"},
        {"-12", "-12"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"3.0", "3"},
        {"5.0", "5"},
        {"0.5", "0.5"},
        {"0.05", "0.05"},
        {"0.1234567", "0.123457"},
        {"1e-7", "1e-07"},
        {"1E3", "1000"},
        {"2.5e6", "2.5e+06"},
        {"1234567.0", "1.23457e+06"},
        {"-0.0", "-0"},
        {"1e400", "inf"},
        {R"("")", ""},
        {R"("USD {x}")", "USD {x}"},
        {"[]", "[]"},
        {R"(["a", 2])", "[a, 2]"},
        {"[[1, 2.50], [true]]", "[[1, 2.5], [yes]]"},
        {"[1, null]", std::nullopt},
        {"{}", "{}"},
        {R"({"a": 1})", "{a: 1}"},
        {R"({"b": [1], "a": "x"})", "{b: [1], a: x}"},
        {R"({"a": {"b": null}})", std::nullopt},
        {R"([{"a": null}])", std::nullopt},
        // Complex numbers.
        {R"({"re": 1.5, "im": -2})", "1.5 - 2i"},
        {R"({"re": 2, "im": 0})", "2 + 0i"},
        {R"({"im": 0.25, "re": -1})", "-1 + 0.25i"},
        {R"({"re": 0, "im": -0.0})", "0 - 0i"},
        {R"({"re": 0.1234567, "im": 1e-7})", "0.123457 + 1e-07i"},
        {R"({"re": "x", "im": 1})", std::nullopt},
        {R"({"re": 1, "im": null})", std::nullopt},
        // Only exactly re and im make a complex number.
        {R"({"re": 1})", "{re: 1}"},
        {R"({"re": 1, "im": 2, "unit": "m"})", "{re: 1, im: 2, unit: m}"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> text = value_text(parse(c.json));
        // The string_view expectation is copied into an optional<string> so both sides go through
        // shown.
        const std::optional<std::string> want = c.text ? std::optional<std::string>(*c.text) : std::nullopt;
        EXPECT_EQ(shown(text), shown(want)) << c.json;
    }
}

// Only a JSON number yields a value. A text "1", null, a boolean, an array and even an object
// shaped like a complex number give nothing. "1e400" overflows to infinity, and the 21-digit
// integer reads as the nearest double.
TEST(JsonNumberValue, ReadsNumbersOnly) {
    const struct {
        std::string_view json;
        std::optional<double> value;
    } cases[] = {
        {"0.1", 0.1},          {"-2", -2.0},     {"1e-7", 1e-7},  {"1E+2", 100.0}, {"1e400", INFINITY},
        {"123456789012345678901", 123456789012345678901.0}, {R"("1")", std::nullopt},
        {"null", std::nullopt}, {"true", std::nullopt}, {"[1]", std::nullopt}, {R"({"re": 1})", std::nullopt},
    };
    // EXPECT_EQ on optional<double> compares exactly, and -0.0 compares equal to 0.0. The sign of
    // "-0" is therefore checked separately with signbit below.
    for (const auto& c : cases) EXPECT_EQ(json_number_value(parse(c.json)), c.value) << c.json;
    const std::optional<double> negative_zero = json_number_value(parse("-0"));
    ASSERT_TRUE(negative_zero);
    EXPECT_TRUE(std::signbit(*negative_zero));
}

// The text starts just after an opening brace. The prefix must be exactly lowercase in, out, val
// or unit, followed by a colon. The name must be ASCII letters, digits or underscores and must not
// start with a digit. A '}' must follow the name at once. length counts through that brace:
// "out:present_value} and more}" stops at the first '}', so 3 + 1 + 13 + 1 = 18. Spaces, a hyphen,
// "ä", a second colon or a missing brace all give nothing.
TEST(ParsePlaceholder, ReadsOnlyAWholePlaceholderAtTheStart) {
    const struct {
        std::string_view text;
        std::optional<PlaceholderPrefix> prefix;
        std::string_view name;
        std::size_t length;
    } cases[] = {
        {"in:rate}", PlaceholderPrefix::in, "rate", 8},
        {"out:present_value} and more}", PlaceholderPrefix::out, "present_value", 18},
        {"val:_x9}", PlaceholderPrefix::val, "_x9", 8},
        {"unit:R}", PlaceholderPrefix::unit, "R", 7},
        {"in: rate}", std::nullopt, "", 0},
        {"in:rate }", std::nullopt, "", 0},
        {"in:}", std::nullopt, "", 0},
        {"in:9lives}", std::nullopt, "", 0},
        {"in:rate", std::nullopt, "", 0},
        {"in:rate without a closing brace", std::nullopt, "", 0},
        {"in:rate without a brace until} later", std::nullopt, "", 0},
        {"in:ra-te}", std::nullopt, "", 0},
        {"in:rät}", std::nullopt, "", 0},
        {"in:a:b}", std::nullopt, "", 0},
        {"rate}", std::nullopt, "", 0},
        {"rate} then {in:x}", std::nullopt, "", 0},
        {"other:rate}", std::nullopt, "", 0},
        {"IN:rate}", std::nullopt, "", 0},
        {" in:rate}", std::nullopt, "", 0},
        {"input:rate}", std::nullopt, "", 0},
        {":rate}", std::nullopt, "", 0},
        {"", std::nullopt, "", 0},
    };
    for (const auto& c : cases) {
        const std::optional<Placeholder> got = parse_placeholder(c.text);
        // ASSERT stops the test on a presence mismatch, so *c.prefix is never dereferenced while
        // empty.
        ASSERT_EQ(got.has_value(), c.prefix.has_value()) << c.text;
        if (!got) continue;
        EXPECT_EQ(got->prefix, *c.prefix) << c.text;
        EXPECT_EQ(got->name, c.name) << c.text;
        EXPECT_EQ(got->length, c.length) << c.text;
    }
}

// Each entry is an object with "value" and an optional "unit". The units cover every JSON type:
// text, null, empty text, the numbers 7 and 1, and a list. "blank" and "novalue" lack a usable
// value, and "scalar" and "broken" are not objects. "x" sits in both sections so the val: lookup
// order shows.
constexpr std::string_view annuity_context = R"({
    "inputs": {
        "present_value": {"value": 1000, "unit": "1"},
        "periods": {"value": 12, "unit": "1"},
        "payment": {"value": 88.84878867834166, "unit": "USD"},
        "fee": {"value": 0.05, "unit": "%"},
        "x": {"value": "input x", "unit": "m"},
        "tag": {"value": "t"},
        "plain": {"value": 2, "unit": null},
        "empty_unit": {"value": 2, "unit": ""},
        "odd_unit": {"value": 2, "unit": 7},
        "one_unit": {"value": 2, "unit": 1},
        "list_unit": {"value": 2, "unit": ["m", 2]},
        "blank": {"value": null, "unit": "m"},
        "novalue": {"unit": "m"},
        "scalar": 5
    },
    "outputs": {
        "rate": {"value": 0.0100000001, "unit": "1"},
        "x": {"value": "output x", "unit": "s"},
        "broken": [1]
    }
})";

// Expected behaviour: in: and out: write the value, then a space and the unit, unless the unit is
// "1", the number 1, empty, null or absent. A number unit prints as itself ("2 7"), and a list
// unit prints as compact JSON. Numbers get 6 significant digits, so 88.84878867834166 becomes
// 88.8488 and 0.0100000001 becomes 0.01. val: tries outputs first and then inputs. unit: writes
// the unit alone and fails wherever in: would omit it. For "{{in:fee}}", the first brace does not
// start a placeholder and stays literal, and scanning then resumes at the second brace.
TEST(FillExplanation, FillsEveryPlaceholderOrGivesNothing) {
    const json::JsonValue context = parse(annuity_context);
    const struct {
        std::string_view text;
        std::optional<std::string_view> filled;
    } cases[] = {
        {"The interest rate per period is {out:rate}, equating a present value of {in:present_value} with "
         "{in:periods} payments of {in:payment}.",
         "The interest rate per period is 0.01, equating a present value of 1000 with 12 payments of 88.8488 USD."},
        {"", ""},
        {"No placeholders } at all {", "No placeholders } at all {"},
        {"{in:fee}", "0.05 %"},
        {"{in:tag} {in:plain} {in:empty_unit} {in:one_unit}", "t 2 2 2"},
        {"{in:odd_unit} {in:list_unit}", "2 7 2 [\"m\",2]"},
        {"{val:x} {in:x} {out:x} {unit:x}", "output x s input x m output x s s"},
        {"{val:present_value} in {unit:payment}", "1000 in USD"},
        {"{unit:fee}{unit:list_unit}", "%[\"m\",2]"},
        // Malformed placeholders stay as written; the real one after them still fills.
        {"{in: rate} {rate} {other:rate} {{in:fee}} {in:fee", "{in: rate} {rate} {other:rate} {0.05 %} {in:fee"},
        {"{in:rate without a closing brace {in:fee}", "{in:rate without a closing brace 0.05 %"},
        {"{out:rate}{out:rate}", "0.010.01"},
        // Failures anywhere discard the whole text.
        {"{out:missing}", std::nullopt},
        {"{in:fee} then {out:missing}", std::nullopt},
        {"{out:present_value}", std::nullopt},
        {"{in:rate}", std::nullopt},
        {"{val:missing}", std::nullopt},
        {"{unit:present_value}", std::nullopt},
        {"{unit:empty_unit}", std::nullopt},
        {"{unit:plain}", std::nullopt},
        {"{unit:tag}", std::nullopt},
        {"{unit:one_unit}", std::nullopt},
        {"{unit:rate}", std::nullopt},
        {"{in:blank}", std::nullopt},
        {"{in:novalue}", std::nullopt},
        {"{in:scalar}", std::nullopt},
        // An output that is not an entry fails rather than falling back to the inputs.
        {"{val:broken}", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> want = c.filled ? std::optional<std::string>(*c.filled) : std::nullopt;
        // Any failed placeholder makes the whole result nothing; the text is never partly filled.
        EXPECT_EQ(shown(fill_explanation(c.text, context)), shown(want)) << c.text;
    }
}

// A missing section, or one that is not an object (a list, a text, or a context that is itself
// null or a list), acts as an empty section. Only placeholders that need that section fail, and
// val: then falls back to the other section. A template without valid placeholders comes back
// unchanged, even with an empty context.
TEST(FillExplanation, TreatsMissingOrMalformedSectionsAsEmpty) {
    const struct {
        std::string_view context;
        std::string_view text;
        std::optional<std::string_view> filled;
    } cases[] = {
        {R"({"outputs": {"npv": {"value": 100.0, "unit": "USD"}}})", "NPV {out:npv}.", "NPV 100 USD."},
        {R"({"outputs": {"npv": {"value": 100.0, "unit": "USD"}}})", "NPV {out:npv} at {in:rate}.", std::nullopt},
        {R"({"outputs": {"npv": {"value": 1}}})", "{val:npv} {val:rate}", std::nullopt},
        {R"({"inputs": [1], "outputs": {"npv": {"value": 1}}})", "{out:npv}", "1"},
        {R"({"inputs": [1], "outputs": {"npv": {"value": 1}}})", "{in:npv}", std::nullopt},
        {R"({"inputs": {"rate": {"value": 0.1}}, "outputs": "none"})", "{val:rate}", "0.1"},
        {R"({"inputs": {"rate": {"value": 0.1}}, "outputs": "none"})", "{out:rate}", std::nullopt},
        {R"({})", "Just text.", "Just text."},
        {R"({})", "{in:x}", std::nullopt},
        {R"([])", "Just {text}.", "Just {text}."},
        {R"(null)", "{val:x}", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> want = c.filled ? std::optional<std::string>(*c.filled) : std::nullopt;
        EXPECT_EQ(shown(fill_explanation(c.text, parse(c.context))), shown(want)) << c.context << " " << c.text;
    }
}

}  // namespace
}  // namespace qor::explain
