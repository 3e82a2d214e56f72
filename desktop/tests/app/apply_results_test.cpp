/*
 * Tests apply_results, which takes the compute and redraw messages waiting on the app's channel
 * and applies them to the capability page shown, handing figures to an injected uploader. Each
 * test opens a page with resolve_capability, sends Computed or FiguresRedrawn messages tagged with
 * a job number and the theme they were drawn in, then applies them. Together they check that stale
 * or foreign jobs are dropped, that a redraw does not end the computation, and that figures drawn
 * in the wrong theme are queued for a redraw through start_render.
 */
#include <gtest/gtest.h>

#include "app/apply_results.h"
#include "app/page_actions.h"
#include "compute/desktop_services.h"
#include "views/top_bar.h"
#include "workers/jobs.h"
#include "support/quiet_app.h"

namespace torvik::app {
namespace {

using testing::QuietApp;

// Textures without a GPU: each figure keeps its texts; the uploads are counted.
struct CountingUploader {
    // Held through a shared pointer so the count seen by the test is the same one every copy of
    // the returned lambda bumps.
    std::shared_ptr<int> uploads = std::make_shared<int>(0);
    FigureUploader uploader() const {
        return [uploads = uploads](std::vector<compute::RenderedFigure> figures) {
            // Counted once per call, not per figure, so the tests count batches of figures that
            // reached the page.
            ++*uploads;
            std::vector<FigureTexture> textures;
            for (compute::RenderedFigure& figure : figures) {
                // No texture handle is made; the remaining fields are moved over from the figure
                // so tests can read titles and pixels back.
                textures.push_back({std::nullopt, figure.slug, figure.title, figure.caption, figure.svg, figure.raster});
            }
            return textures;
        };
    }
};

// The request text is what the page later shows as its request_text, which lets a test tell which
// job was applied.
compute::ComputeResult solved(std::string request) {
    compute::ComputeResult result;
    result.outcome = "SOLVED";
    result.solved = true;
    result.request = std::move(request);
    return result;
}

std::vector<compute::RenderedFigure> one_figure(std::string title) {
    // Slug "fig", the given title, an empty caption and no raster.
    return {compute::RenderedFigure{"fig", std::move(title), "", "<svg/>", nullptr}};
}

// Redraws the app starts are kept, to be run (or not) by the test.
std::shared_ptr<std::vector<workers::RenderJob>> keep_redraws(AppState& app) {
    auto redraws = std::make_shared<std::vector<workers::RenderJob>>();
    // Redraw jobs are kept instead of run; returning true tells the app the job was started.
    app.start_render = [redraws](workers::RenderJob job) {
        redraws->push_back(std::move(job));
        return true;
    };
    return redraws;
}

// A truthy send result records a failure; the ASSERT only leaves this helper, so the test itself
// carries on.
void send(AppState& app, workers::ComputeMessage message) { ASSERT_FALSE(app.results_tx.send(std::move(message))); }

TEST(ApplyResults, OnlyTheLatestJobOfTheShownPageIsApplied) {
    QuietApp quiet;
    auto& app = quiet.state;
    CountingUploader counter;
    resolve_capability(*app, "valmora", "npv", true);
    start_computation(*app);  // job 2 supersedes job 1
    // Job 1 is no longer the page's latest job, so this answer must be dropped without an upload.
    send(*app, workers::Computed{solved("old"), one_figure("old"), 1, false});
    send(*app, workers::Computed{solved("new"), one_figure("new"), 2, true});
    apply_results(*app, counter.uploader());
    const CapabilityPage* page = quiet.capability();
    // One upload shows that only job 2's figures were handed to the uploader.
    EXPECT_EQ(*counter.uploads, 1);
    EXPECT_FALSE(page->computing);
    EXPECT_EQ(page->request_text, "new");
    ASSERT_EQ(page->figures.size(), 1U);
    EXPECT_EQ(page->figures[0].title, "new");
    // The theme flag comes from the applied message, true here.
    EXPECT_TRUE(page->figures_dark);
}

TEST(ApplyResults, ARedrawKeepsTheComputationRunning) {
    QuietApp quiet;
    auto& app = quiet.state;
    CountingUploader counter;
    resolve_capability(*app, "valmora", "npv", true);
    // A redraw for the still-running job 1 replaces the figures but sets no result.
    send(*app, workers::FiguresRedrawn{one_figure("redrawn"), 1, true});
    apply_results(*app, counter.uploader());
    const CapabilityPage* page = quiet.capability();
    EXPECT_TRUE(page->computing);
    EXPECT_FALSE(page->result.has_value());
    EXPECT_EQ(page->figures.at(0).title, "redrawn");
    EXPECT_TRUE(page->figures_dark);
}

TEST(ApplyResults, TheStoppedComputationClearsTheFigures) {
    QuietApp quiet;
    auto& app = quiet.state;
    CountingUploader counter;
    resolve_capability(*app, "valmora", "npv", true);
    send(*app, workers::Computed{solved("first"), one_figure("first"), 1, false});
    apply_results(*app, counter.uploader());
    start_computation(*app);
    // Job 2 ends with an error and no figures; the figures left from job 1 must not stay on the
    // page.
    send(*app, workers::Computed{compute::internal_error_result(), {}, 2, false});
    apply_results(*app, counter.uploader());
    const CapabilityPage* page = quiet.capability();
    EXPECT_FALSE(page->computing);
    EXPECT_EQ(page->result->outcome, "INTERNAL_ERROR");
    EXPECT_TRUE(page->figures.empty());
}

TEST(ApplyResults, AMessageReachesOnlyThePageThatStartedItsJob) {
    QuietApp quiet;
    auto& app = quiet.state;
    CountingUploader counter;
    resolve_capability(*app, "valmora", "npv", true);
    // Home while job 1 runs: its answer is dropped.
    app->page = HomePage{};
    send(*app, workers::Computed{solved("late"), {}, 1, false});
    apply_results(*app, counter.uploader());
    // A page opened without computing does not take the answer of the page before it.
    resolve_capability(*app, "valmora", "npv", true);  // job 2
    // The npv page of job 2 is replaced by a page that started no job, so job 2's answer no longer
    // has a page.
    resolve_capability(*app, "valmora", "loan_payment", false);
    send(*app, workers::Computed{solved("npv"), one_figure("npv"), 2, false});
    apply_results(*app, counter.uploader());
    const CapabilityPage* page = quiet.capability();
    EXPECT_EQ(page->key, "loan_payment");
    EXPECT_FALSE(page->result.has_value());
    EXPECT_TRUE(page->figures.empty());
    // Neither dropped answer reached the uploader.
    EXPECT_EQ(*counter.uploads, 0);
}

TEST(ApplyResults, FiguresDrawnInTheOtherThemeAreDrawnAgain) {
    // Both cases run against a dark app: figures drawn light must be redrawn, figures already
    // drawn dark must not.
    for (const bool rendered_dark : {false, true}) {
        QuietApp quiet;
        auto& app = quiet.state;
        const auto redraws = keep_redraws(*app);
        CountingUploader counter;
        resolve_capability(*app, "valmora", "npv", true);
        app->dark = true;  // switched while the worker drew
        send(*app, workers::Computed{solved("npv"), one_figure("npv"), 1, rendered_dark});
        apply_results(*app, counter.uploader());
        ASSERT_EQ(redraws->size(), rendered_dark ? 0U : 1U);
        if (!rendered_dark) {
            // The redraw keeps the job number of the answer it came from, asks for the dark theme
            // and carries the same figures.
            EXPECT_EQ(redraws->front().job, 1U);
            EXPECT_TRUE(redraws->front().dark);
            EXPECT_EQ(redraws->front().figures.at(0).title, "npv");
        }
    }
}

// The race between a theme switch and a running computation, with the program's own figures:
// the switch comes while npv computes in the light theme; the light figures that arrive are
// drawn again in the dark theme, and every figure the page ends with has dark pixels.
TEST(ApplyResults, WithRealFiguresASwitchDuringTheComputationEndsWithEveryFigureInTheThemeShown) {
    QuietApp quiet;
    auto& app = quiet.state;
    const auto redraws = keep_redraws(*app);
    CountingUploader counter;
    resolve_capability(*app, "valmora", "npv", true);
    ASSERT_EQ(quiet.jobs->size(), 1U);
    // The app was created light, so the first job is drawn light.
    ASSERT_FALSE(quiet.jobs->front().dark);

    views::switch_theme(*app, true);  // while computing: nothing to redraw yet
    ASSERT_TRUE(app->dark);
    EXPECT_TRUE(redraws->empty());

    // Runs the real computation on this thread; its answer lands on the app's channel for
    // apply_results.
    workers::compute_job(std::move(quiet.jobs->front()));
    apply_results(*app, counter.uploader());
    ASSERT_EQ(redraws->size(), 1U);
    // Runs the queued redraw the same way, so the second apply_results takes dark figures.
    workers::render_job(std::move(redraws->front()));
    apply_results(*app, counter.uploader());

    const CapabilityPage* page = quiet.capability();
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->figures.empty());
    EXPECT_TRUE(page->figures_dark);
    for (const FigureTexture& figure : page->figures) {
        ASSERT_NE(figure.raster, nullptr) << figure.slug;
        // Each figure's SVG is drawn again in both themes at the window scale to compare against
        // the page's pixels.
        const auto dark = compute::render_svg(figure.svg, true, workers::window_figure_scale);
        const auto light = compute::render_svg(figure.svg, false, workers::window_figure_scale);
        ASSERT_TRUE(dark && light);
        EXPECT_EQ(figure.raster->pixels, dark->pixels) << figure.slug;
        EXPECT_NE(figure.raster->pixels, light->pixels) << figure.slug;
    }
}

}  // namespace
}  // namespace torvik::app
