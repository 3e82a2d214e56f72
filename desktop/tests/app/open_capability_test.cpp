/*
 * Checks what opening a capability page does with the question reading held in the app state. Each
 * test builds a fresh QuietApp, may set state->reading through reading_of, and calls
 * open_capability for model "valmora". It then inspects the page's form values, the job counter,
 * focus_input and reading_page. The table sets a reading of the opened capability against a
 * reading of another capability, and answered readings against unanswered ones. A job of 1 means
 * one computation was queued, and that queued request must equal what the form holds.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/page_actions.h"
#include "support/quiet_app.h"

namespace torvik::app {
namespace {

using testing::QuietApp;

// Every hit gets model "valmora", the model every test here opens pages of.
compute::SearchHit hit(std::string key) {
    compute::SearchHit made;
    made.key = std::move(key);
    made.model = "valmora";
    return made;
}

// Each ReadInput is brace-built as a name, a value and a third, empty string. The needs list
// defaults to empty; when it is given, its first entry is the input the tests expect to be
// focused.
compute::QuestionReading reading_of(std::string key, std::vector<compute::ReadInput> inputs, bool answered,
                                    std::vector<std::string> needs = {}) {
    compute::QuestionReading reading;
    reading.hit = hit(std::move(key));
    reading.inputs = std::move(inputs);
    reading.answered = answered;
    reading.needs = std::move(needs);
    return reading;
}

// Gives the field values in form order, rate before cash_flows for npv, so a table row's expected
// values line up with the inputs.
std::vector<std::string> values_of(const CapabilityPage& page) {
    std::vector<std::string> values;
    for (const compute::FormField& field : page.request.fields) values.push_back(field.value_entry);
    return values;
}

// With no reading, opening shows and computes the worked example (job 1) and leaves reading_page
// unset.
TEST(OpenCapability, WithoutAReadingOpensAndComputesTheWorkedExample) {
    QuietApp quiet;
    open_capability(*quiet.state, "valmora", "npv");
    ASSERT_NE(quiet.capability(), nullptr);
    EXPECT_EQ(quiet.state->job, 1U);
    EXPECT_FALSE(quiet.state->reading_page);
}

TEST(OpenCapability, TheQuestionsValuesReplaceTheWorkedExampleAndDecideTheComputation) {
    const struct {
        const char* what;
        const char* key;  // the page opened
        compute::QuestionReading reading;
        std::vector<std::string> values;  // the form afterwards
        std::uint64_t job;
        std::optional<std::string> focus;
    } cases[] = {
        {"own and answered: computed with the question's values", "npv",
         reading_of("npv", {{"rate", "0.12", ""}, {"cash_flows", "-5, 6", ""}}, true), {"0.12", "-5, 6"}, 1, std::nullopt},
        {"own and answered, an input not given is sent empty", "npv", reading_of("npv", {{"rate", "0.12", ""}}, true),
         {"0.12", ""}, 1, std::nullopt},
        {"own, not answered: filled, not computed, the first needed input focused", "npv",
         reading_of("npv", {{"rate", "0.12", ""}, {"cash_flows", "-5, 6", ""}}, false, {"cash_flows"}),
         {"0.12", "-5, 6"}, 0, "cash_flows"},
        {"own, not answered, nothing needed: the first blank required input focused", "npv",
         reading_of("npv", {{"rate", "0.12", ""}, {"cash_flows", "  ", ""}}, false), {"0.12", "  "}, 0, "cash_flows"},
        {"own, not answered, complete: nothing focused", "npv",
         reading_of("npv", {{"rate", "0.12", ""}, {"cash_flows", "-5, 6", ""}}, false), {"0.12", "-5, 6"}, 0,
         std::nullopt},
        {"another capability given none of its inputs: its worked example computed", "npv",
         reading_of("irr", {{"principal", "5", ""}}, true), {"0.1", "-1000, 300, 400, 500"}, 1, std::nullopt},
        {"another capability given all it requires: computed", "npv",
         reading_of("irr", {{"rate", "0.2", ""}, {"cash_flows", "1, 2", ""}}, false), {"0.2", "1, 2"}, 1,
         std::nullopt},
        {"another capability missing a required input: the missing one focused", "npv",
         reading_of("irr", {{"rate", "0.2", ""}}, true), {"0.2", ""}, 0, "cash_flows"},
    };
    // A fresh QuietApp for each row starts the job counter at 0, so job 1 means this row's open
    // queued exactly one computation. A whitespace-only value counts as blank for focus but is
    // kept as typed, and an input the capability lacks ("principal") makes it fall back to its
    // worked example.
    for (const auto& c : cases) {
        QuietApp quiet;
        quiet.state->reading = c.reading;
        open_capability(*quiet.state, "valmora", c.key);
        const CapabilityPage* page = quiet.capability();
        ASSERT_NE(page, nullptr) << c.what;
        EXPECT_EQ(values_of(*page), c.values) << c.what;
        EXPECT_EQ(quiet.state->job, c.job) << c.what;
        EXPECT_EQ(quiet.state->focus_input, c.focus) << c.what;
        EXPECT_EQ(quiet.state->reading_page, (CapabilityRef{"valmora", c.key})) << c.what;
        if (c.job == 1) {
            EXPECT_EQ(quiet.jobs->front().request, page->request) << c.what;
        }
    }
}

TEST(OpenCapability, AKeyTheModelLacksStillRecordsTheReadingsPage) {
    QuietApp quiet;
    quiet.state->reading = reading_of("npv", {}, true);
    open_capability(*quiet.state, "valmora", "nope");
    EXPECT_EQ(quiet.capability(), nullptr);
    EXPECT_EQ(quiet.state->reading_page, (CapabilityRef{"valmora", "nope"}));
    EXPECT_EQ(quiet.state->job, 0U);
}

}  // namespace
}  // namespace torvik::app
