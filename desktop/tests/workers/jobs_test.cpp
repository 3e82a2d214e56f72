/*
 * Tests the worker jobs compute_job, render_job and warm_up against WorkerServices whose every
 * entry fails the test unless a case replaces it. Each job sends its message through a channel to
 * a test Window and then asks for a repaint. The repaint drains the channel, so at_wake holds only
 * what was sent before the repaint was asked for. The tests check that the result, figures, job
 * number and theme travel unchanged. They also check that exceptions become the internal-error
 * result, that a closed window drops messages but is still woken, and that redraws replace or
 * clear pixels.
 */
#include "workers/jobs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "platform/spawn_thread.h"

namespace torvik::workers {
namespace {

using compute::ComputeResult;
using compute::FigureRaster;
using compute::RenderedFigure;
using namespace std::chrono_literals;

// The window's side of the channel, with a repaint that takes what has arrived when it is
// asked: a message sent after the repaint would be missing from `at_wake`.
class Window {
public:
    Window() = default;
    // Copying is deleted because repaint_ captures `this`: a copy's handle would still drain and
    // count on the original.
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    ResultSender sender() const { return channel_.first; }
    RepaintHandle repaint() const { return repaint_; }
    // Swaps in the receiver of a fresh channel and drops the one the sender feeds; sends on the
    // old channel then come back undelivered.
    void close() { channel_.second = make_channel<ComputeMessage>().second; }

    // How many times a job asked for a repaint.
    int wakes = 0;
    std::vector<ComputeMessage> at_wake;

private:
    std::pair<ResultSender, Receiver<ComputeMessage>> channel_ = make_channel<ComputeMessage>();
    // The repaint callback drains everything queued so far into at_wake, in arrival order.
    RepaintHandle repaint_{[this] {
        ++wakes;
        for (ComputeMessage& message : channel_.second.drain()) at_wake.push_back(std::move(message));
    }};
};

// Services that fail the test when a job calls one it should not.
WorkerServices unexpected_services() {
    // Each entry reports a failure and returns an empty value, so a job that calls a service it
    // should not is caught without crashing.
    return {
        .run_computation = [](const valmora::ModelEntry&, const compute::CapabilityForm&) -> ComputeResult {
            ADD_FAILURE() << "run_computation called";
            return {};
        },
        .figures_for_result = [](const qor::pack::ModelPack& (*)(), std::string_view, bool,
                                 float) -> std::vector<RenderedFigure> {
            ADD_FAILURE() << "figures_for_result called";
            return {};
        },
        .render_svg = [](std::string_view, bool, float) -> std::shared_ptr<const FigureRaster> {
            ADD_FAILURE() << "render_svg called";
            return nullptr;
        },
        .build_model = [] { ADD_FAILURE() << "build_model called"; },
        .search = [](std::string_view, std::size_t) { ADD_FAILURE() << "search called"; },
    };
}

// A form with a single "rate" field of 0.08; compared by equality with what run_computation
// receives.
compute::CapabilityForm npv_form() {
    compute::CapabilityForm form;
    form.key = "npv";
    form.model = "valmora";
    compute::FormField rate;
    rate.name = "rate";
    rate.value_entry = "0.08";
    form.fields.push_back(rate);
    form.target = "npv";
    return form;
}

ComputeResult solved_result() {
    ComputeResult result;
    result.outcome = "SOLVED";
    result.message = "Solved.";
    result.rows.push_back({"npv", "net present value", "12.5", "12.5", "USD"});
    result.headline = "npv = 12.5 USD";
    result.assumptions = {"end of period"};
    result.explanation = "The sum of the discounted flows.";
    result.elapsed_ms = 3.25;
    result.solved = true;
    // The planner is expected to receive exactly this request string, which shows it is fed from
    // the computed result.
    result.request = R"({"key":"npv","inputs":{"rate":"0.08"},"target":"npv"})";
    return result;
}

std::shared_ptr<const FigureRaster> raster_of(std::uint32_t width) {
    // Four bytes per pixel, all set to 9; the width alone tells one raster from another.
    return std::make_shared<const FigureRaster>(FigureRaster{width, 1, std::vector<std::uint8_t>(width * 4, 9)});
}

RenderedFigure figure(std::string slug, std::string svg, std::shared_ptr<const FigureRaster> raster = nullptr) {
    return {slug, slug + " title", slug + " caption", std::move(svg), std::move(raster)};
}

ComputeJob compute_job_for(const Window& window, std::uint64_t job, bool dark) {
    // The job's fields, in order: sender, form, model entry, repaint handle, job number and theme.
    return {window.sender(), npv_form(), &valmora::model_entry, window.repaint(), job, dark};
}

// The one message the window found at its one repaint.
template <class Variant>
const Variant& only_message(const Window& window) {
    // Exactly one repaint and one message are required.
    EXPECT_EQ(window.wakes, 1);
    EXPECT_EQ(window.at_wake.size(), 1U);
    // On a wrong count or kind, a default-built value is returned, so the caller never calls
    // std::get on the wrong alternative, which would throw.
    if (window.at_wake.size() != 1 || !std::holds_alternative<Variant>(window.at_wake.front())) {
        static const Variant none{};
        ADD_FAILURE() << "no single message of the expected kind at the repaint";
        return none;
    }
    return std::get<Variant>(window.at_wake.front());
}

TEST(ComputeJob, ASolvedAnswerTravelsWholeWithItsFiguresInTheJobsTheme) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Window window;
        WorkerServices services = unexpected_services();
        services.run_computation = [](const valmora::ModelEntry& model, const compute::CapabilityForm& form) {
            EXPECT_EQ(&model, &valmora::model_entry);
            EXPECT_EQ(form, npv_form());
            return solved_result();
        };
        services.figures_for_result = [dark](const qor::pack::ModelPack& (*model)(), std::string_view request,
                                             bool figure_dark, float scale) {
            // The planner gets the model entry's pack function, the result's request, the job's
            // theme and a scale of 2.
            EXPECT_EQ(model, valmora::model_entry.pack);
            EXPECT_EQ(request, solved_result().request);
            EXPECT_EQ(figure_dark, dark);
            EXPECT_EQ(scale, 2.0F);
            return std::vector<RenderedFigure>{figure("curve", "<svg/>", raster_of(2)), figure("bars", "<svg/>")};
        };

        // Job 17, in the theme of this loop pass.
        compute_job(compute_job_for(window, 17, dark), services);

        const Computed& computed = only_message<Computed>(window);
        EXPECT_EQ(computed.result, solved_result());
        ASSERT_EQ(computed.figures.size(), 2U);
        EXPECT_EQ(computed.figures[0].slug, "curve");
        EXPECT_EQ(computed.figures[1].slug, "bars");
        // The job number and the theme come back as given, next to the figures in the planner's
        // order.
        EXPECT_EQ(computed.job, 17U);
        EXPECT_EQ(computed.dark, dark);
    }
}

TEST(ComputeJob, AnUnsolvedAnswerTravelsWithoutFiguresAndNeverReachesThePlanner) {
    for (const char* outcome : {"NO_SOLUTION", "NEEDS_INPUT", "INVALID_INPUT", "INTERNAL_ERROR"}) {
        SCOPED_TRACE(outcome);
        ComputeResult unsolved;
        unsolved.outcome = outcome;
        unsolved.message = "No rate gives that value.";
        unsolved.elapsed_ms = 1.5;
        unsolved.request = R"({"key":"npv"})";
        Window window;
        // figures_for_result keeps its failing default, so any of these outcomes reaching the
        // planner fails the test.
        WorkerServices services = unexpected_services();  // the planner fails the test if called
        services.run_computation = [&unsolved](const valmora::ModelEntry&, const compute::CapabilityForm&) {
            return unsolved;
        };

        compute_job(compute_job_for(window, 3, false), services);

        const Computed& computed = only_message<Computed>(window);
        EXPECT_EQ(computed.result, unsolved);
        // An unsolved result arrives unchanged, with an empty figure list.
        EXPECT_TRUE(computed.figures.empty());
        EXPECT_EQ(computed.job, 3U);
    }
}

TEST(ComputeJob, AnExceptionInTheComputationOrThePlannerGivesTheInternalErrorAlone) {
    using Computation = std::function<ComputeResult(const valmora::ModelEntry&, const compute::CapabilityForm&)>;
    using Planner = std::function<std::vector<RenderedFigure>(const qor::pack::ModelPack& (*)(), std::string_view,
                                                              bool, float)>;
    const auto solves = [](const valmora::ModelEntry&, const compute::CapabilityForm&) { return solved_result(); };
    const struct {
        const char* name;
        Computation computation;
        // An empty optional leaves figures_for_result failing, so the planner must not be reached
        // when the computation throws.
        std::optional<Planner> planner;  // none: the planner must not be called
    } cases[] = {
        {"computation throws",
         [](const valmora::ModelEntry&, const compute::CapabilityForm&) -> ComputeResult {
             throw std::overflow_error("int too large to convert to float");
         },
         std::nullopt},
        {"computation throws a non-exception",
         [](const valmora::ModelEntry&, const compute::CapabilityForm&) -> ComputeResult { throw 7; }, std::nullopt},
        // The solved answer is complete when the planner fails, and is dropped all the same.
        {"planner throws", solves,
         [](const qor::pack::ModelPack& (*)(), std::string_view, bool, float) -> std::vector<RenderedFigure> {
             throw std::bad_alloc();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        WorkerServices services = unexpected_services();
        services.run_computation = c.computation;
        if (c.planner) services.figures_for_result = *c.planner;

        compute_job(compute_job_for(window, 9, true), services);

        const Computed& computed = only_message<Computed>(window);
        EXPECT_EQ(computed.result.outcome, "INTERNAL_ERROR");
        EXPECT_EQ(computed.result.message, "This computation stopped unexpectedly. Try other inputs.");
        // The whole result equals internal_error_result(), not only its outcome and message.
        EXPECT_EQ(computed.result, compute::internal_error_result());
        EXPECT_TRUE(computed.figures.empty());
        EXPECT_EQ(computed.job, 9U);
        // The job number and the theme survive the failure.
        EXPECT_TRUE(computed.dark);
    }
}

TEST(ComputeJob, AClosedWindowDropsTheMessageSilentlyAndStillAsksForTheRepaint) {
    Window window;
    // The receiver is dropped before the job runs.
    window.close();
    WorkerServices services = unexpected_services();
    services.run_computation = [](const valmora::ModelEntry&, const compute::CapabilityForm&) {
        ComputeResult unsolved;
        unsolved.outcome = "NO_SOLUTION";
        return unsolved;
    };

    compute_job(compute_job_for(window, 1, false), services);

    // The repaint is still asked for, but the drain finds nothing, since the send came back
    // undelivered.
    EXPECT_EQ(window.wakes, 1);
    EXPECT_TRUE(window.at_wake.empty());
}

TEST(ComputeJob, JobsStartedTogetherEachArriveWithTheirOwnNumber) {
    auto [sender, receiver] = make_channel<ComputeMessage>();
    WorkerServices services = unexpected_services();
    services.run_computation = [](const valmora::ModelEntry&, const compute::CapabilityForm& form) {
        ComputeResult result;
        result.outcome = "NO_SOLUTION";
        result.request = form.key;
        return result;
    };
    for (const std::uint64_t job : {41U, 42U}) {
        // A default RepaintHandle has no window, so these jobs send without waking anyone. Both
        // jobs share one sender.
        ComputeJob work{sender, npv_form(), &valmora::model_entry, RepaintHandle(), job, false};
        ASSERT_TRUE(platform::spawn_detached(
            [work = std::move(work), services]() mutable { compute_job(std::move(work), services); }));
    }

    std::set<std::uint64_t> arrived;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Polls the receiver every millisecond for up to ten seconds. A set insert that reports no
    // insertion means the same job number arrived twice.
    while (arrived.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        for (const ComputeMessage& message : receiver.drain()) {
            ASSERT_TRUE(std::holds_alternative<Computed>(message));
            EXPECT_TRUE(arrived.insert(std::get<Computed>(message).job).second);
        }
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(arrived, (std::set<std::uint64_t>{41, 42}));
}

TEST(RenderJob, EachFigureGetsFreshPixelsOrNoneAndKeepsItsTexts) {
    const auto old_pixels = raster_of(1);
    const auto new_pixels = raster_of(3);
    // Four cases: a document that renders, one the renderer rejects, an empty document and one
    // without old pixels.
    std::vector<RenderedFigure> figures{
        figure("curve", "<svg id='curve'/>", old_pixels),
        figure("broken", "<svg id='broken'/>", old_pixels),
        figure("empty", "", nullptr),
        figure("bars", "<svg id='bars'/>", nullptr),
    };
    const std::vector<RenderedFigure> before = figures;

    Window window;
    WorkerServices services = unexpected_services();
    std::vector<std::string> rendered;
    // Records every document handed to the renderer. It returns null for an empty document or one
    // containing "broken", else the new raster.
    services.render_svg = [&](std::string_view svg, bool dark, float scale) -> std::shared_ptr<const FigureRaster> {
        EXPECT_TRUE(dark);
        EXPECT_EQ(scale, 2.0F);
        rendered.emplace_back(svg);
        if (svg.empty() || svg.find("broken") != std::string_view::npos) return nullptr;
        return new_pixels;
    };

    render_job({window.sender(), std::move(figures), window.repaint(), 5, true}, services);

    // Every figure is rendered again, in order, from its own document.
    EXPECT_EQ(rendered, (std::vector<std::string>{"<svg id='curve'/>", "<svg id='broken'/>", "", "<svg id='bars'/>"}));
    const FiguresRedrawn& redrawn = only_message<FiguresRedrawn>(window);
    EXPECT_EQ(redrawn.job, 5U);
    EXPECT_TRUE(redrawn.dark);
    ASSERT_EQ(redrawn.figures.size(), before.size());
    // A figure the renderer returns null for gets no pixels and does not keep its old ones.
    const std::shared_ptr<const FigureRaster> expected_pixels[] = {new_pixels, nullptr, nullptr, new_pixels};
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].slug);
        EXPECT_EQ(redrawn.figures[i].slug, before[i].slug);
        EXPECT_EQ(redrawn.figures[i].title, before[i].title);
        EXPECT_EQ(redrawn.figures[i].caption, before[i].caption);
        EXPECT_EQ(redrawn.figures[i].svg, before[i].svg);
        EXPECT_EQ(redrawn.figures[i].raster, expected_pixels[i]);
    }
}

TEST(RenderJob, OldPixelsAreReleased) {
    auto old_pixels = raster_of(1);
    // The weak pointer sees whether anything still owns the old raster once the job ends.
    const std::weak_ptr<const FigureRaster> old_seen = old_pixels;
    Window window;
    WorkerServices services = unexpected_services();
    services.render_svg = [](std::string_view, bool, float) { return raster_of(2); };

    render_job({window.sender(), {figure("curve", "<svg/>", std::move(old_pixels))}, window.repaint(), 1, false},
               services);

    // The job was the last owner of the old pixels and kept no copy of them.
    EXPECT_TRUE(old_seen.expired());
    EXPECT_EQ(only_message<FiguresRedrawn>(window).figures.at(0).raster->width, 2U);
}

TEST(RenderJob, AnExceptionWhileRenderingEndsTheJobBeforeItSendsOrWakes) {
    Window window;
    WorkerServices services = unexpected_services();
    services.render_svg = [](std::string_view, bool, float) -> std::shared_ptr<const FigureRaster> {
        throw std::runtime_error("bad document");
    };

    // The exception leaves render_job instead of being turned into a message.
    EXPECT_THROW(render_job({window.sender(), {figure("curve", "<svg/>")}, window.repaint(), 1, false}, services),
                 std::runtime_error);
    EXPECT_EQ(window.wakes, 0);
    // A repaint asked for by hand drains the channel and finds nothing, so the job sent nothing
    // before throwing.
    window.repaint().request();
    EXPECT_TRUE(window.at_wake.empty());
}

TEST(RenderJob, AClosedWindowDropsTheRedrawSilently) {
    Window window;
    window.close();
    WorkerServices services = unexpected_services();
    services.render_svg = [](std::string_view, bool, float) { return raster_of(1); };

    render_job({window.sender(), {figure("curve", "<svg/>")}, window.repaint(), 2, true}, services);

    // The job still asks for a repaint after its send comes back undelivered.
    EXPECT_EQ(window.wakes, 1);
    EXPECT_TRUE(window.at_wake.empty());
}

TEST(WarmUp, BuildsTheModelThenSearchesForEnergyOnce) {
    WorkerServices services = unexpected_services();
    std::vector<std::string> calls;
    services.build_model = [&calls] { calls.emplace_back("build"); };
    services.search = [&calls](std::string_view query, std::size_t limit) {
        calls.push_back("search " + std::string(query) + " " + std::to_string(limit));
    };

    warm_up(services);

    // The model is built first, then one search for "energy" with a limit of 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"build", "search energy 1"}));
}

TEST(WarmUp, RunsOnTheProgramsOwnServices) {
    // Every entry the warm-up calls is filled; building the model and the index must not fail.
    EXPECT_NO_THROW(warm_up(program_services()));
}

}  // namespace
}  // namespace torvik::workers
