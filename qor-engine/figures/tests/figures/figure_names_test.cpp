/*
 * Checks how a varied input is named on an axis, and how outputs are looked up by symbol to get a
 * label or a short text. Builders make Variation values of four kinds: a plain input, one list
 * entry, one matrix entry with a column count, and a whole number found inside a text template.
 * Each is built on the plain form, so it differs only in the fields it sets.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/figure_names.h"
#include "json/json.h"

namespace qor::figures {
namespace {

Variation plain_input(std::string name) {
    Variation variation;
    variation.input_name = std::move(name);
    return variation;
}

// entry_mode 1 marks a single list entry, and the index counts from zero.
Variation list_entry(std::string name, std::size_t index) {
    Variation variation = plain_input(std::move(name));
    variation.entry_mode = 1;
    variation.entry_index = index;
    return variation;
}

// A matrix entry is a list entry plus a column count, used to split the flat index into a row and
// a column.
Variation matrix_entry(std::string name, std::size_t index, std::size_t columns) {
    Variation variation = list_entry(std::move(name), index);
    variation.is_matrix = true;
    variation.columns = columns;
    return variation;
}

// The template holds a number inside its text, so the label names the input, not an entry.
Variation number_in_text(std::string name) {
    Variation variation = plain_input(std::move(name));
    variation.template_text = "plan 12 years";
    variation.whole_number = true;
    return variation;
}

// Labels count from 1. For example, list index 4 shows as [5], and matrix index 5 with 3 columns
// gives row 5/3+1 = 2 and column 5%3+1 = 3.
TEST(CandidateLabel, NamesTheVariedThing) {
    struct Case {
        Variation candidate;
        std::string label;
    };
    const std::vector<Case> cases = {
        {plain_input("rate"), "rate"},
        {list_entry("flows", 0), "flows[1]"},
        {list_entry("flows", 4), "flows[5]"},
        {matrix_entry("m", 5, 3), "m[2,3]"},
        {matrix_entry("m", 0, 3), "m[1,1]"},
        {matrix_entry("m", 2, 0), "m[3,1]"},  // no column count: one number a row
        {number_in_text("plan"), "the number in plan"},
    };
    for (const Case& c : cases) EXPECT_EQ(candidate_label(c.candidate), c.label);
}

// The first letter is upper-cased even when that makes two letters, as "ß" becomes "SS". The unit
// "1" and an empty unit are not shown. A 60-character label is cut to 49 characters plus "..."
// before the unit is added.
TEST(CandidateAxisTitle, CapitalisesCutsAndAddsAShownUnit) {
    struct Case {
        std::string label;
        std::string unit;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"discount rate", "", "Discount rate"},
        {"discount rate", "1", "Discount rate"},
        {"discount rate", "%", "Discount rate (%)"},
        {"years", "yr", "Years (yr)"},
        {"ßeta", "", "SSeta"},
        {std::string(60, 'a'), "m", "A" + std::string(48, 'a') + "... (m)"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        Variation candidate = plain_input("x");
        candidate.label = c.label;
        candidate.shown_unit = c.unit;
        EXPECT_EQ(candidate_axis_title(candidate), c.title) << c.label;
    }
}

// Two outputs share the symbol "decision" so the tests can check that the first one wins. "note"
// is 49 characters long, one past the short-text limit.
std::vector<OutputValue> decision_outputs() {
    return {
        {"npv", "", "net present value", json::JsonValue::number_text("-21.04")},
        {"accept", "", "", json::JsonValue::from_bool(false)},
        {"decision", "", "recommended decision", json::JsonValue::from_string("reject")},
        {"decision", "", "a later one", json::JsonValue::from_string("accept")},
        {"note", "", "", json::JsonValue::from_string(std::string(49, 'x'))},
    };
}

// A symbol with no output, or with an empty meaning, gives back the symbol itself.
TEST(OutputLabel, GivesTheMeaningElseTheName) {
    const std::vector<OutputValue> outputs = decision_outputs();
    EXPECT_EQ(output_label(outputs, "npv"), "net present value");
    EXPECT_EQ(output_label(outputs, "accept"), "accept");
    EXPECT_EQ(output_label(outputs, "decision"), "recommended decision");  // the first of that name
    EXPECT_EQ(output_label(outputs, "missing"), "missing");
    EXPECT_EQ(output_label({}, ""), "");
}

// The bool false reads "no". With no symbol at all, the result is nothing.
TEST(OutputShortText, ReadsTheNamedOutputsShortText) {
    const std::vector<OutputValue> outputs = decision_outputs();
    EXPECT_EQ(output_short_text(outputs, "accept"), std::optional<std::string>("no"));
    EXPECT_EQ(output_short_text(outputs, "decision"), std::optional<std::string>("reject"));
    EXPECT_EQ(output_short_text(outputs, "npv"), std::nullopt);   // a number has no short text
    EXPECT_EQ(output_short_text(outputs, "note"), std::nullopt);  // 49 characters are too long
    EXPECT_EQ(output_short_text(outputs, "missing"), std::nullopt);
    EXPECT_EQ(output_short_text(outputs, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace qor::figures
