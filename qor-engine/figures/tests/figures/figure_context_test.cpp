/*
 * Checks the helpers that choose what a figure shows and how its answer is worded. These helpers
 * pick the plotted outputs, name the text output, build the one-line answer summary and the inputs
 * sentence, form the slug base, and read the declared input specs. Small builders make OutputValue
 * records holding a symbol, a unit, a meaning and a JSON value. Each test passes these records to
 * one helper and compares the result. The summary tests call plotted_selectors first, because
 * answer_summary takes its selectors.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/figure_context.h"
#include "figures/testing/fixture_pack.h"

namespace qor::figures {
namespace {

using coerce::InputEntry;
using coerce::InputValue;
using json::JsonValue;

// The number keeps the exact text it was given. The unit defaults to empty, and the empty third
// field is the meaning.
OutputValue number_output(std::string symbol, const char* value, std::string unit = "") {
    return {std::move(symbol), std::move(unit), "", JsonValue::number_text(value)};
}

// A text output has no unit and no meaning, so any label taken from it falls back to the symbol.
OutputValue text_output(std::string symbol, std::string text) {
    return {std::move(symbol), "", "", JsonValue::from_string(std::move(text))};
}

// Each number text becomes one array entry, in the given order, so a test can check which entries
// get plotted.
OutputValue list_output(std::string symbol, std::vector<const char*> numbers) {
    json::JsonArray items;
    for (const char* number : numbers) items.push_back(JsonValue::number_text(number));
    return {std::move(symbol), "", "", JsonValue::array(std::move(items))};
}

// Writes each selector as its name, adding the entry index in brackets when it picks one list
// entry, so expectations can be plain strings. For example, name "d" with entry 2 becomes "d[2]".
std::vector<std::string> names(const std::vector<OutputSelector>& selectors) {
    std::vector<std::string> written;
    for (const OutputSelector& selector : selectors) {
        written.push_back(selector.entry ? selector.name + "[" + std::to_string(*selector.entry) + "]" : selector.name);
    }
    return written;
}

// A companion must share the headline's unit and stay within a factor of 25 either way. 2500/100 =
// 25 joins but 4000/100 = 40 does not, and 100/4 = 25 joins but 100/3 does not. The unit "1", an
// empty unit, or a headline of 0 gives no companions. A list primary of five plots its first four
// entries, a list of seven plots none, and a list that is not the primary plots none.
TEST(PlottedSelectors, TheHeadlineWithUpToTwoCompanionsInItsOwnUnit) {
    const struct {
        const char* what;
        std::vector<OutputValue> outputs;
        std::vector<std::string> plotted;
    } cases[] = {
        {"ratio 25 joins, 40 does not, nor another unit",
         {number_output("d", "100", "m"), number_output("far", "4000", "m"), number_output("near", "2500", "m"),
          number_output("cost", "2500", "USD")},
         {"d", "near"}},
        {"small values join by the inverse ratio",
         {number_output("d", "100", "m"), number_output("tiny", "4", "m"), number_output("tinier", "3", "m")},
         {"d", "tiny"}},
        {"at most two companions",
         {number_output("d", "100", "m"), number_output("a", "200", "m"), number_output("b", "300", "m"),
          number_output("c", "400", "m")},
         {"d", "a", "b"}},
        {"no companions in the unit 1",
         {number_output("d", "0.5", "1"), number_output("e", "0.6", "1")},
         {"d"}},
        {"no companions without a unit",
         {number_output("d", "0.5"), number_output("e", "0.6")},
         {"d"}},
        {"no companions beside a headline 0",
         {number_output("d", "0", "m"), number_output("e", "0", "m"), number_output("f", "1", "m")},
         {"d"}},
        {"a text primary gives way to the first number",
         {text_output("d", "accept"), number_output("score", "3")},
         {"score"}},
        {"the primary number leads even when it comes later",
         {number_output("first", "1"), number_output("d", "2")},
         {"d"}},
        {"a list primary plots its first four entries",
         {list_output("d", {"0.1", "0.2", "0.3", "0.4", "0.5"})},
         {"d[0]", "d[1]", "d[2]", "d[3]"}},
        {"a list of two plots both", {list_output("d", {"1", "2"})}, {"d[0]", "d[1]"}},
        {"a list of seven plots nothing", {list_output("d", {"1", "2", "3", "4", "5", "6", "7"})}, {}},
        {"a list that is not the primary plots nothing", {list_output("other", {"1", "2"})}, {}},
    };
    // Every case names "d" as the primary, and the case's what text appears in any failure
    // message.
    for (const auto& c : cases) EXPECT_EQ(names(plotted_selectors(c.outputs, "d")), c.plotted) << c.what;
}

// The answer must be "classification". The exact form, standard form and formula outputs are
// passed over by name, and "decision" is skipped for its empty text. "later" is also short, but it
// comes after the first match.
TEST(TextOutputName, TheFirstShortTextThatIsNotAnExactFormOrAFormula) {
    const std::vector<OutputValue> outputs = {
        number_output("npv", "5"),           text_output("ytm_exact", "0.05"), text_output("standard_form", "x"),
        text_output("formula", "a + b"),     text_output("decision", ""),      text_output("classification", "elastic"),
        text_output("later", "also short"),
    };
    EXPECT_EQ(text_output_name(outputs), "classification");
    EXPECT_EQ(text_output_name(std::vector<OutputValue>{number_output("npv", "5")}), std::nullopt);
    // A false bool has short text, so a flag output on its own is named.
    EXPECT_EQ(text_output_name(std::vector<OutputValue>{{"flag", "", "", JsonValue::from_bool(false)}}), "flag");
}

// -21.0378 is shown as -21.04, and the parts are joined by a semicolon and two spaces. A
// 45-character text primary moves after the number and is cut to 38 characters plus "...". When
// the pair does not fit, the primary stands alone. Only the first other labelled output is ever
// tried, so "irr" is never reached.
TEST(AnswerSummary, ThePrimaryLabelJoinedByOneMoreWhenBothFit) {
    const std::string long_text(45, 'x');
    const struct {
        const char* what;
        std::vector<OutputValue> outputs;
        const char* primary;
        std::string summary;
    } cases[] = {
        {"a lone number", {number_output("npv", "-21.0378")}, "npv", "npv = -21.04"},
        {"a short number joined by the next label",
         {number_output("r_squared", "1"), list_output("coefficients", {"1.25", "1.25", "1.25"})},
         "r_squared",
         "r_squared = 1;  coefficients = [1.25, 1.25, 1.25]"},
        {"a text primary with its number after it",
         {text_output("decision", "accept"), number_output("score", "3")},
         "decision",
         "decision = accept;  score = 3"},
        {"a long text primary puts the number first",
         {text_output("decision", long_text), number_output("score", "3")},
         "decision",
         "score = 3;  decision = " + long_text.substr(0, 38) + "..."},
        {"an unlabelled primary gives the number's label alone",
         {{"odd", "", "", JsonValue::object()}, number_output("score", "3")},
         "odd",
         "score = 3"},
        {"too long together: the primary alone",
         {number_output("npv", "1"), text_output("note", long_text)},
         "npv",
         "npv = 1"},
        {"only the first labelled other output is tried",
         {number_output("npv", "1"), text_output("note", long_text), number_output("irr", "2")},
         "npv",
         "npv = 1"},
    };
    for (const auto& c : cases) {
        const std::vector<OutputSelector> selectors = plotted_selectors(c.outputs, c.primary);
        EXPECT_EQ(answer_summary(c.outputs, c.primary, selectors), c.summary) << c.what;
    }
}

// Here the number comes first, then "decision = " and the text cut with "...". That makes 12 + 11
// + 38 + 3 = 64 characters, which is the limit.
TEST(AnswerSummary, IsCutToSixtyFourCharacters) {
    const std::vector<OutputValue> outputs = {text_output("decision", std::string(48, 'y')), number_output("score", "3")};
    const std::string summary = answer_summary(outputs, "decision", {});
    EXPECT_EQ(summary.size(), 64u);
    EXPECT_TRUE(summary.ends_with("...")) << summary;
}

// Only x1 to x8 are listed. The x2 text shows its first twenty letters and "...", and the spaces
// after them are dropped. A JSON array reads "(list)", and the float 2.0 keeps ".0". The sentence
// starts with a space and ends with a period, and no inputs give an empty string.
TEST(InputsSentence, TheFirstEightInputsWithShortValues) {
    std::vector<InputEntry> inputs;
    for (int i = 1; i <= 10; ++i) inputs.push_back({"x" + std::to_string(i), InputValue::integer(i)});
    inputs[1].value = InputValue::text(std::string(20, 'a') + "     " + std::string(15, 'b'));
    inputs[2].value = InputValue::json(JsonValue::array({}));
    inputs[3].value = InputValue::floating(2.0);
    EXPECT_EQ(inputs_sentence(inputs),
              " Your inputs: x1 = 1, x2 = aaaaaaaaaaaaaaaaaaaa..., x3 = (list), x4 = 2.0, x5 = 5, x6 = 6, x7 = 7, x8 = 8.");
    EXPECT_EQ(inputs_sentence({}), "");
}

TEST(SlugBase, UnderscoresBecomeHyphens) { EXPECT_EQ(slug_base("bond_price"), "bond-price"); }

// The fixture pack's tally entry declares four inputs. The first has a lower bound of 0 and no
// upper bound. The unknown key checked last must give no specs at all.
TEST(InputSpecs, TheDeclaredInputsWithTheirBoundsAndKindUnits) {
    const std::vector<InputSpec> specs = input_specs(testing::fixture_pack(), testing::tally_key);
    ASSERT_EQ(specs.size(), 4u);
    EXPECT_EQ(specs[0].symbol, "count");
    EXPECT_EQ(specs[0].type, "integer");
    EXPECT_TRUE(specs[0].has_min);
    EXPECT_EQ(specs[0].min, 0.0);
    EXPECT_FALSE(specs[0].has_max);
    EXPECT_EQ(specs[0].unit, "1");  // the integer kind is not the plain number kind
    ASSERT_NE(specs[0].declared, nullptr);
    EXPECT_EQ(specs[0].declared->symbol, "count");
    // The second input's unit is empty, unlike the integer "count", and its meaning is carried
    // over word for word.
    EXPECT_EQ(specs[1].symbol, "level");
    EXPECT_EQ(specs[1].unit, "");
    EXPECT_EQ(specs[1].meaning, "level of each item");
    EXPECT_TRUE(input_specs(testing::fixture_pack(), "no_such_key").empty());
}

}  // namespace
}  // namespace qor::figures
