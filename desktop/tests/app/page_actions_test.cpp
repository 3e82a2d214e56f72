/*
 * Exercises resolve_capability and start_computation against a QuietApp, whose jobs list records
 * every computation handed to the worker. resolve_capability replaces the page with a fresh
 * worked-example CapabilityPage; when its last argument is true, it also numbers and queues a
 * computation of that page. start_computation numbers and queues another job for the page on show.
 * The tests check that the app's job counter, the page's job and the queued jobs' numbers agree.
 */
#include <gtest/gtest.h>

#include "app/page_actions.h"
#include "support/quiet_app.h"

namespace torvik::app {
namespace {

using testing::QuietApp;

TEST(ResolveCapability, OpensTheWorkedExampleAndComputesItOnlyWhenAsked) {
    // Runs once with the last argument false and once with it true: the page is the same either
    // way, and only the job counter, the computing flag and the queue differ.
    for (const bool prefill : {false, true}) {
        QuietApp quiet;
        auto& app = quiet.state;
        resolve_capability(*app, "valmora", "npv", prefill);
        const CapabilityPage* page = quiet.capability();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->key, "npv");
        EXPECT_EQ(page->title, "Net present value");
        EXPECT_EQ(page->topic, "Capital budgeting");
        EXPECT_EQ(page->request.fields.at(0).value_entry, "0.1");
        EXPECT_NE(page->cap, nullptr);
        EXPECT_TRUE(app->scroll_to_top);
        EXPECT_EQ(app->reveal_capability, (CapabilityRef{"valmora", "npv"}));
        EXPECT_EQ(app->job, prefill ? 1U : 0U);
        EXPECT_EQ(page->computing, prefill);
        // The page's job mirrors the app's counter, so it is 0 when nothing was queued.
        EXPECT_EQ(page->job, app->job);
        ASSERT_EQ(quiet.jobs->size(), prefill ? 1U : 0U);
        if (prefill) {
            const workers::ComputeJob& job = quiet.jobs->front();
            EXPECT_EQ(job.job, 1U);
            EXPECT_EQ(job.request, page->request);
            EXPECT_EQ(job.model, page->model);
        }
    }
}

TEST(ResolveCapability, AnotherModelOrAnUnknownKeyChangesNothing) {
    // A model other than valmora, an unknown key, a key in another case and an empty key each
    // leave the ModelPage in place, queue nothing and ask for no scroll.
    for (const auto& [model, key] : {std::pair{"other", "npv"}, {"valmora", "nope"}, {"valmora", "NPV"}, {"valmora", ""}}) {
        QuietApp quiet;
        auto& app = quiet.state;
        app->page = ModelPage{"valmora"};
        resolve_capability(*app, model, key, true);
        EXPECT_TRUE(std::holds_alternative<ModelPage>(app->page)) << model << "/" << key;
        EXPECT_EQ(app->job, 0U);
        EXPECT_FALSE(app->scroll_to_top);
    }
}

TEST(ResolveCapability, OpeningAgainReplacesThePageWithTheWorkedExample) {
    QuietApp quiet;
    auto& app = quiet.state;
    resolve_capability(*app, "valmora", "npv", true);
    quiet.capability()->request.fields.at(0).value_entry = "0.2";
    quiet.capability()->result = compute::internal_error_result();
    app->scroll_to_top = false;
    // Reopening with false still resets the edited 0.2 back to 0.1 and drops the result, yet
    // queues nothing, so the counter stays at 1.
    resolve_capability(*app, "valmora", "npv", false);
    EXPECT_EQ(quiet.capability()->request.fields.at(0).value_entry, "0.1");
    EXPECT_FALSE(quiet.capability()->result.has_value());
    EXPECT_TRUE(app->scroll_to_top);
    EXPECT_EQ(app->job, 1U);
}

TEST(StartComputation, NumbersEveryJobAndDoesNothingWithoutACapabilityPage) {
    QuietApp quiet;
    auto& app = quiet.state;
    // With no capability page shown the call is ignored and no job number is taken.
    start_computation(*app);
    EXPECT_EQ(app->job, 0U);
    resolve_capability(*app, "valmora", "npv", true);
    start_computation(*app);
    ASSERT_EQ(quiet.jobs->size(), 2U);
    EXPECT_EQ(quiet.jobs->at(0).job, 1U);
    // Each job takes the next number, and the page follows the latest one.
    EXPECT_EQ(quiet.jobs->at(1).job, 2U);
    EXPECT_EQ(quiet.capability()->job, 2U);
}

TEST(StartComputation, AWorkerThatCannotStartAnswersWithTheStoppedComputation) {
    // This QuietApp's worker cannot start: job 1 is still numbered, but the page ends up not
    // computing and holds the internal-error result with its fixed message.
    QuietApp quiet(false, true);
    auto& app = quiet.state;
    resolve_capability(*app, "valmora", "npv", true);
    const CapabilityPage* page = quiet.capability();
    EXPECT_EQ(app->job, 1U);
    EXPECT_FALSE(page->computing);
    ASSERT_TRUE(page->result.has_value());
    EXPECT_EQ(page->result->outcome, "INTERNAL_ERROR");
    EXPECT_EQ(page->result->message, "This computation stopped unexpectedly. Try other inputs.");
}

}  // namespace
}  // namespace torvik::app
