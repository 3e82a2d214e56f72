/*
 * Tests the three steps of a probe comparison. probe_baseline picks from a figure context's
 * outputs up to twelve numbers and up to four short texts to compare, and keeps their base values.
 * probe_record reads a later answer into the same order. probe_response scores a list of records
 * against the baseline as the largest relative change of any number, plus one if any text
 * differed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/probe_response.h"

namespace qor::figures {
namespace {

using json::JsonValue;

// Keeps the value as number text, so a literal beyond double range such as 1e400 can be given;
// unit and meaning stay empty.
OutputValue number_output(std::string symbol, std::string number) {
    return {std::move(symbol), "", "", JsonValue::number_text(std::move(number))};
}

OutputValue text_output(std::string symbol, std::string text) {
    return {std::move(symbol), "", "", JsonValue::from_string(std::move(text))};
}

TEST(ProbeBaseline, ComparesEveryNumericOutputUnlessEntriesArePlotted) {
    FigureContext context;
    context.outputs = {number_output("npv", "100"),
                       text_output("decision", "accept"),
                       {"flows", "", "", JsonValue::array({JsonValue::number_text("1"), JsonValue::number_text("2")})},
                       number_output("big", "1e400"),
                       number_output("irr", "0.1")};
    // A selector without an entry index leaves every output that reads as a finite number
    // compared, in output order; the text, the array and 1e400 fall out.
    context.selectors = {{"npv", std::nullopt}};
    const ProbeBaseline whole = probe_baseline(context);
    EXPECT_EQ(whole.value_selectors, (std::vector<OutputSelector>{{"npv", std::nullopt}, {"irr", std::nullopt}}));
    EXPECT_EQ(whole.base_values, (std::vector<std::optional<double>>{100.0, 0.1}));

    // Once selectors name list entries they are compared exactly as given. Entry 5 of the
    // two-entry list has no base value, so its slot stays empty rather than being dropped.
    context.selectors = {{"flows", 0}, {"flows", 1}, {"flows", 5}};
    const ProbeBaseline entries = probe_baseline(context);
    EXPECT_EQ(entries.value_selectors, context.selectors);
    EXPECT_EQ(entries.base_values, (std::vector<std::optional<double>>{1.0, 2.0, std::nullopt}));
}

TEST(ProbeBaseline, ComparesAtMostTwelveOutputs) {
    FigureContext context;
    // Fourteen numbers, of which only o0 to o11 are kept, in output order.
    for (int i = 0; i < 14; ++i) context.outputs.push_back(number_output("o" + std::to_string(i), "1"));
    const ProbeBaseline baseline = probe_baseline(context);
    ASSERT_EQ(baseline.value_selectors.size(), 12u);
    EXPECT_EQ(baseline.value_selectors.back().name, "o11");
}

TEST(ProbeBaseline, FollowsTheContextsTextThenOtherShortTextsUpToFour) {
    FigureContext context;
    context.outputs = {text_output("a", "x"),
                       text_output("b_exact", "1/3"),
                       {"c", "", "", JsonValue::from_bool(true)},
                       text_output("long", std::string(49, 'z')),
                       text_output("d", "y"),
                       text_output("e", "w"),
                       text_output("f", "v")};
    // The named text comes first. Then a, c (true read as "yes") and e follow in output order.
    // b_exact and the 49-character text are passed over, and f is cut by the limit of four.
    context.text_output = "d";
    const ProbeBaseline baseline = probe_baseline(context);
    EXPECT_EQ(baseline.text_outputs, (std::vector<std::string>{"d", "a", "c", "e"}));
    EXPECT_EQ(baseline.base_texts, (std::vector<std::optional<std::string>>{"y", "x", "yes", "w"}));

    context.text_output = "gone";  // named but not in the answer: followed, with no base text
    EXPECT_EQ(probe_baseline(context).base_texts.front(), std::nullopt);
}

TEST(ProbeResponse, IsTheLargestRelativeChangePlusOneForAChangedText) {
    ProbeBaseline baseline;
    baseline.value_selectors = {{"a", std::nullopt}, {"b", std::nullopt}};
    baseline.base_values = {100.0, std::nullopt};
    baseline.text_outputs = {"t"};
    baseline.base_texts = {"small"};
    // One record holds a value per selector, in baseline order, and one text.
    const auto record = [](std::optional<double> a, std::optional<double> b, std::optional<std::string> t) {
        return ProbeRecord{{a, b}, {std::move(t)}};
    };
    // The expected responses use |new - old| / (|new| + |old|): 100 to 110 gives 10 / 210, and 100
    // to 50 gives 50 / 150. b has no base value, so its 5.0 and 1.0 never count. A changed or
    // absent text adds 1 only once, however many points differ.
    const struct {
        std::string name;
        std::vector<ProbeRecord> records;
        double response;
        std::vector<bool> texts_changed;
    } cases[] = {
        {"100 becomes 110", {record(110.0, 5.0, "small")}, 10.0 / 210.0, {false}},
        {"the largest over the points",
         {record(110.0, 5.0, "small"), record(50.0, 1.0, "small")},
         50.0 / 150.0,
         {false}},
        {"a missing number is skipped", {record(std::nullopt, 5.0, "small")}, 0.0, {false}},
        {"a changed text adds one", {record(110.0, 5.0, "large")}, 1.0 + 10.0 / 210.0, {true}},
        {"once only", {record(100.0, 5.0, "large"), record(100.0, 5.0, "huge")}, 1.0, {true}},
        {"an absent text differs", {record(100.0, 5.0, std::nullopt)}, 1.0, {true}},
        {"no recorded points", {}, 0.0, {false}},
    };
    for (const auto& c : cases) {
        const ProbeResponse response = probe_response(baseline, c.records);
        EXPECT_EQ(response.response, c.response) << c.name;
        EXPECT_EQ(response.texts_changed, c.texts_changed) << c.name;
    }
}

TEST(ProbeResponse, ZeroToZeroIsNoChangeAndHugeNumbersStayComparable) {
    ProbeBaseline baseline;
    baseline.value_selectors = {{"a", std::nullopt}};
    baseline.base_values = {0.0};
    // Zero against zero would divide by zero and counts as no change; 0 to -3 gives 3 / (3 + 0) =
    // 1, the top of the scale.
    EXPECT_EQ(probe_response(baseline, std::vector<ProbeRecord>{{{0.0}, {}}}).response, 0.0);
    EXPECT_EQ(probe_response(baseline, std::vector<ProbeRecord>{{{-3.0}, {}}}).response, 1.0);

    // 1e308 to 1e307 gives 9e307 / 1.1e308, about 0.818, which is what lifts the response above
    // 0.8.
    baseline.base_values = {1e308};
    const ProbeResponse response = probe_response(baseline, std::vector<ProbeRecord>{{{-1e308}, {}}, {{1e307}, {}}});
    EXPECT_GT(response.response, 0.8);  // the opposite sign overflows and is passed over
    EXPECT_LT(response.response, 1.0);
}

TEST(ProbeRecord, ReadsAnAnswerAsTheBaselineDoes) {
    FigureContext context;
    context.outputs = {number_output("total", "60"), text_output("grade", "small")};
    const ProbeBaseline baseline = probe_baseline(context);
    // The answer lists grade before total, yet the record comes out in baseline order, so outputs
    // are matched by symbol, not by position.
    const std::vector<OutputValue> answer = {text_output("grade", "large"), number_output("total", "61")};
    const ProbeRecord record = probe_record(baseline, answer);
    EXPECT_EQ(record.values, (std::vector<std::optional<double>>{61.0}));
    EXPECT_EQ(record.texts, (std::vector<std::optional<std::string>>{"large"}));
}

}  // namespace
}  // namespace qor::figures
