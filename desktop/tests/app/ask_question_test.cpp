/*
 * Tests ask_question, which reads the Ask box text as a question and acts on what it reads. A
 * fully read question opens its capability with the values filled in and starts job 1; a partly
 * read one fills the fields it could and focuses the first missing input without starting a job.
 * An unreadable question leaves the shown page alone and records why, and a blank one changes
 * nothing.
 */
#include <gtest/gtest.h>

#include "app/page_actions.h"
#include "support/quiet_app.h"

namespace torvik::app {
namespace {

using testing::QuietApp;

constexpr const char* npv_question = "Find the net present value with rate = 10%, cash flows = [-1000, 300, 400, 500].";

TEST(AskQuestion, AnAnsweredQuestionOpensItsCapabilityComputedWithItsValues) {
    QuietApp quiet;
    // A stale failure from an earlier question must be cleared by a successful reading.
    quiet.state->not_read = compute::QuestionNotRead{"old", {}};
    // Surrounding spaces and the newline must not stop the question from being read.
    quiet.state->ask = std::string("  ") + npv_question + "\n";
    ask_question(*quiet.state);
    ASSERT_TRUE(quiet.state->reading);
    EXPECT_FALSE(quiet.state->not_read);
    ASSERT_NE(quiet.capability(), nullptr);
    EXPECT_EQ(quiet.capability()->key, "npv");
    // The percentage is entered as a fraction: 10% becomes "0.1".
    EXPECT_EQ(quiet.capability()->request.fields.at(0).value_entry, "0.1");
    EXPECT_EQ(quiet.capability()->request.fields.at(1).value_entry, "[-1000, 300, 400, 500]");
    EXPECT_EQ(quiet.state->job, 1U);
    EXPECT_EQ(quiet.state->reading_page, (CapabilityRef{"valmora", "npv"}));
    EXPECT_EQ(quiet.state->ask, std::string("  ") + npv_question + "\n");  // the box keeps its text
}

TEST(AskQuestion, AnIncompleteQuestionFillsTheFormAndFocusesWhatItNeeds) {
    QuietApp quiet;
    quiet.state->ask = "Find the net present value with rate = 12%.";
    ask_question(*quiet.state);
    ASSERT_NE(quiet.capability(), nullptr);
    EXPECT_EQ(quiet.capability()->key, "npv");
    EXPECT_EQ(quiet.capability()->request.fields.at(0).value_entry, "0.12");
    EXPECT_EQ(quiet.capability()->request.fields.at(1).value_entry, "");
    // Job 0 shows no computation started while a field is still empty.
    EXPECT_EQ(quiet.state->job, 0U);
    EXPECT_EQ(quiet.state->focus_input, "cash_flows");
}

TEST(AskQuestion, AQuestionNoModelReadsLeavesThePageAndSaysWhy) {
    QuietApp quiet;
    resolve_capability(*quiet.state, "valmora", "npv", false);
    // A reading left from before must be cleared when this question fails.
    quiet.state->reading = compute::QuestionReading{};
    quiet.state->ask = "xyzzy plugh";
    ask_question(*quiet.state);
    EXPECT_FALSE(quiet.state->reading);
    ASSERT_TRUE(quiet.state->not_read);
    EXPECT_FALSE(quiet.state->not_read->message.empty());
    ASSERT_NE(quiet.capability(), nullptr);
    EXPECT_EQ(quiet.capability()->key, "npv");
}

TEST(AskQuestion, ABlankQuestionChangesNothing) {
    QuietApp quiet;
    // A tab and the ideographic space U+3000 count as blank along with the ASCII space.
    quiet.state->ask = " \t\u3000";
    ask_question(*quiet.state);
    EXPECT_FALSE(quiet.state->reading);
    EXPECT_FALSE(quiet.state->not_read);
    EXPECT_EQ(quiet.capability(), nullptr);
}

}  // namespace
}  // namespace torvik::app
