/*
 * Checks the output helpers. output_value pairs a solve answer with the pack's declared output
 * meanings, or with a relation's symbol. output_number reads a finite number from an output, or
 * from one list entry. json_numbers_to_floats accepts an array only if every item is a finite
 * number. with_input_number and with_input write a value back into copies of the request inputs as
 * text, and variation_is_quantity decides whether a varied value counts as a quantity. Two tests
 * solve the fixture pack's tally procedure to tie these helpers to real answers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/solve.h"
#include "figures/outputs.h"
#include "figures/testing/fixture_pack.h"

namespace qor::figures {
namespace {

using coerce::InputEntry;
using coerce::InputValue;
using json::JsonValue;

// Builds a JSON number from its text, so expected values read exactly as written, such as "7.5".
JsonValue number(const char* text) { return JsonValue::number_text(text); }

// A parse failure is reported in the test and yields a default JsonValue, so the test carries on.
JsonValue parsed(std::string_view text) {
    auto value = json::parse_json(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : JsonValue();
}

TEST(OutputValue, ProcedureOutputsTakeTheirDeclaredMeanings) {
    const pack::ModelPack& pack = testing::fixture_pack();
    engine::SolveAnswer answer =
        engine::solve(pack, testing::tally_key, testing::tally_inputs({.count = 3, .level = 2.5}), std::nullopt);
    ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
    // An answer value that no output declares still comes back after the declared ones, with an
    // empty meaning and its own unit, as outputs[2] shows.
    answer.values.push_back({"extra", number("1"), "m"});  // declared by no output

    const std::vector<OutputValue> outputs = output_value(pack, testing::tally_key, answer);
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].symbol, "total");
    EXPECT_EQ(outputs[0].meaning, "Tally of all items");
    EXPECT_EQ(outputs[0].unit, "");
    // With count 3 and level 2.5 the fixture's total is 7.5.
    EXPECT_EQ(outputs[0].value, number("7.5"));
    EXPECT_EQ(outputs[1].value, JsonValue::from_string("small"));
    EXPECT_EQ(outputs[2].meaning, "");
    EXPECT_EQ(outputs[2].unit, "m");
}

// For a relation, the solved symbol's desc becomes the meaning and the unit comes from the answer.
TEST(OutputValue, ARelationAnswerGivesItsOneValue) {
    pack::ModelPack pack;
    pack::Relation relation;
    relation.key = "motion";
    pack::RelationSymbol distance;
    distance.name = "d";
    distance.desc = "distance covered";
    relation.symbols.push_back(std::move(distance));
    pack.relations.push_back(std::move(relation));

    engine::SolveAnswer answer;
    answer.outcome = "SOLVED";
    answer.value = 12.5;
    answer.solved_for = "d";
    answer.unit = "m";
    std::vector<OutputValue> outputs = output_value(pack, "motion", answer);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].symbol, "d");
    EXPECT_EQ(outputs[0].unit, "m");
    EXPECT_EQ(outputs[0].meaning, "distance covered");
    EXPECT_EQ(outputs[0].value, number("12.5"));

    // A non-finite value becomes JSON null. Without solved_for or a unit, the symbol, unit and
    // meaning all come back empty.
    answer.value = std::numeric_limits<double>::infinity();
    answer.solved_for.reset();
    answer.unit.reset();
    outputs = output_value(pack, "motion", answer);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].symbol, "");
    EXPECT_EQ(outputs[0].unit, "");
    EXPECT_EQ(outputs[0].meaning, "");
    EXPECT_TRUE(outputs[0].value.is_null());

    // With no value at all there is no output.
    answer.value.reset();
    EXPECT_TRUE(output_value(pack, "motion", answer).empty());
}

TEST(OutputNumber, ReadsOnlyFiniteNumbersWhereTheSelectorPoints) {
    const std::vector<OutputValue> outputs = {
        {"npv", "", "", number("-21.04")},
        {"flows", "", "", parsed(R"([-1000, 300, "x", 1e400, 2.50])")},
        {"huge", "", "", number("1e400")},
        {"label", "", "", JsonValue::from_string("12")},
        {"npv", "", "", number("5")},  // a repeat: the first one counts
    };
    // entry picks one item of a list output; nullopt reads the output whole. A string item, 1e400
    // (beyond double range), index 5 of five items, a list read whole and an entry of a plain
    // number each give nullopt.
    const struct {
        const char* name;
        std::optional<std::size_t> entry;
        std::optional<double> number;
    } cases[] = {
        {"npv", std::nullopt, -21.04}, {"flows", 0, -1000.0},         {"flows", 4, 2.5},
        {"flows", 2, std::nullopt},    {"flows", 3, std::nullopt},    {"flows", 5, std::nullopt},
        {"flows", std::nullopt, std::nullopt}, {"npv", 0, std::nullopt}, {"huge", std::nullopt, std::nullopt},
        {"label", std::nullopt, std::nullopt}, {"missing", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // value_or(99) only labels the failure message when no entry is given.
        EXPECT_EQ(output_number(outputs, {c.name, c.entry}), c.number) << c.name << " " << c.entry.value_or(99);
    }
}

// An empty array is accepted as an empty list; one bad item of any kind refuses the whole array.
TEST(JsonNumbersToFloats, EveryItemMustBeAFiniteNumber) {
    const struct {
        const char* array;
        std::optional<std::vector<double>> numbers;
    } cases[] = {
        {"[]", std::vector<double>{}},
        {"[1, -2.5, 3e2, -0]", std::vector<double>{1, -2.5, 300, -0.0}},
        {"[1, \"2\"]", std::nullopt},
        {"[1, null]", std::nullopt},
        {"[1, [2]]", std::nullopt},
        {"[1e400, 1]", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json_numbers_to_floats(parsed(c.array).items()), c.numbers) << c.array;
    }
}

// A Variation that names only the input, with every other member left at its default.
Variation variation_of(std::string name) {
    Variation variation;
    variation.input_name = std::move(name);
    return variation;
}

// Whole numbers round half away from zero (2.5 to 3, -2.5 to -3), NaN is written as 0 and 1e300 is
// clamped to the int64 maximum. A plain number always shows a decimal, as in "2.0".
TEST(WithInputNumber, WritesTheNumberTheWayTheInputIsTyped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Variation plain = variation_of("x");
    Variation with_unit = variation_of("x");
    with_unit.unit = "kg";
    Variation whole = variation_of("x");
    whole.whole_number = true;
    Variation templated = variation_of("x");
    // Characters [2, 4) of the template, "12", are replaced by the rounded number: 7.4 gives AB7CD
    // and 123.5 gives AB124CD.
    templated.template_text = "AB12CD";
    templated.number_start = 2;
    templated.number_end = 4;
    Variation list = variation_of("x");
    // Entry mode 1 replaces numbers[entry_index], here 300, and writes the whole list joined by ",
    // " with one decimal each.
    list.entry_mode = 1;
    list.entry_index = 1;
    list.numbers = {-1000, 300, 400, 500};
    list.whole_number = true;  // an entry of a list is written as a list item all the same
    Variation matrix = variation_of("x");
    matrix.entry_mode = 1;
    matrix.entry_index = 5;
    // Four columns split the six numbers into rows of four, joined by "; " with spaces between
    // entries. Index 5 is the sixth number, in the second row.
    matrix.is_matrix = true;
    matrix.columns = 4;
    matrix.numbers = {1, 2, 3, 4, 5, 6};
    Variation one_column = matrix;
    // With no columns each number is its own row, so index 0 replaces the first of three.
    one_column.columns = 0;
    one_column.numbers = {1, 2, 3};
    one_column.entry_index = 0;

    const struct {
        const char* name;
        const Variation* variation;
        double x;
        const char* text;
    } cases[] = {
        {"plain", &plain, 0.1, "0.1"},
        {"plain whole", &plain, 2.0, "2.0"},
        {"unit", &with_unit, 12.5, "12.5 kg"},
        {"whole up", &whole, 2.5, "3"},
        {"whole down", &whole, -2.5, "-3"},
        {"whole NaN", &whole, nan, "0"},
        {"whole huge", &whole, 1e300, "9223372036854775807"},
        {"template", &templated, 7.4, "AB7CD"},
        {"template", &templated, 123.5, "AB124CD"},
        {"list", &list, 350, "-1000.0, 350.0, 400.0, 500.0"},
        {"matrix", &matrix, 0.5, "1.0 2.0 3.0 4.0; 5.0 0.5"},
        {"matrix, no columns", &one_column, 9, "9.0; 2.0; 3.0"},
    };
    // x appears twice with different kinds: each x entry becomes the same text and y stays a
    // float.
    const std::vector<InputEntry> inputs = {{"x", InputValue::integer(1)},
                                            {"y", InputValue::floating(0.5)},
                                            {"x", InputValue::text("again")}};
    for (const auto& c : cases) {
        const std::vector<InputEntry> changed = with_input_number(inputs, *c.variation, c.x);
        ASSERT_EQ(changed.size(), 3u) << c.name;
        for (const std::size_t i : {0u, 2u}) {
            EXPECT_EQ(changed[i].name, "x");
            ASSERT_EQ(changed[i].value.kind(), InputValue::Kind::text) << c.name;
            EXPECT_EQ(changed[i].value.as_text(), c.text) << c.name;
        }
        EXPECT_EQ(changed[1].name, "y");
        EXPECT_EQ(changed[1].value.as_float(), 0.5);
    }
}

// 19.5 is written as the text "20", and the solve reads it like typed input; the expected 100
// follows from that count.
TEST(WithInputNumber, AWholeNumberWrittenBackSolvesLikeTypedInput) {
    const pack::ModelPack& pack = testing::fixture_pack();
    Variation count = variation_of("count");
    count.whole_number = true;
    const auto inputs = with_input_number(testing::tally_inputs({}), count, 19.5);
    const engine::SolveAnswer answer = engine::solve(pack, testing::tally_key, inputs, std::nullopt);
    ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
    EXPECT_EQ(answer.value, 100.0);
}

// with_input returns a changed copy: every "timing" entry becomes text, whatever its kind, and the
// original vector keeps "ordinary".
TEST(WithInput, SetsEveryEntryOfThatNameToTheText) {
    const std::vector<InputEntry> inputs = {
        {"timing", InputValue::text("ordinary")}, {"rate", InputValue::floating(0.05)}, {"timing", InputValue::integer(1)}};
    const std::vector<InputEntry> copied = with_input(inputs, "timing", "due");
    ASSERT_EQ(copied.size(), 3u);
    EXPECT_EQ(copied[0].value.as_text(), "due");
    EXPECT_EQ(copied[1].value.as_float(), 0.05);
    EXPECT_EQ(copied[2].value.as_text(), "due");
    EXPECT_EQ(inputs[0].value.as_text(), "ordinary");
}

// The nodes include "7" and "12". A whole value in a number or vector input that matches a node
// name is not a quantity. 7.5, 8 (no such node), a text input, an undeclared input and NaN all
// are.
TEST(VariationIsQuantity, OnlyANodeNameInANumberOrVectorInputIsNot) {
    const std::vector<std::string> nodes = {"A", "7", "12"};
    std::vector<InputSpec> specs(3);
    specs[0].symbol = "count";
    specs[0].type = "number";
    specs[1].symbol = "weights";
    specs[1].type = "vector";
    specs[2].symbol = "label";
    specs[2].type = "text";
    const struct {
        const char* input;
        double value;
        bool quantity;
    } cases[] = {
        {"count", 7.0, false},   {"weights", 12.0, false}, {"count", 7.5, true},  {"count", 8.0, true},
        {"label", 7.0, true},    {"undeclared", 7.0, true}, {"count", std::nan(""), true},
    };
    for (const auto& c : cases) {
        Variation variation = variation_of(c.input);
        variation.value = c.value;
        EXPECT_EQ(variation_is_quantity(nodes, specs, variation), c.quantity) << c.input << " " << c.value;
    }
}

}  // namespace
}  // namespace qor::figures
